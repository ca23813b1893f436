/*
 * Bridges a TaskListPaneController to QML. reopen looks up the pane source registered under the
 * list name, builds it over the current app context, and wraps it in a controller; changes to the
 * list name, the item list or the shared context all tear the pane down and build it again.
 * refresh copies the rendered sections and the exiting and arriving task ids into cached members,
 * bumps revision_ and emits changed. The getters read the controller's inputs, rendered state and
 * permissions, and the Q_INVOKABLE actions and item-list signals are turned into pane messages or
 * workspace intents. The model passes itself into paneServices, and its port methods at the end
 * answer the pane's clipboard, picker, info and navigation requests.
 */
#include "velmo/task_list_pane_qml/task_list_pane_model.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "velmo/task_list_pane/task_list_row_presentation.h"
#include "velmo/task_list_pane/task_list_workspace_sections.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"

namespace velmo {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

QStringList qsList(const std::vector<std::string>& items) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(items.size()));
  for (const auto& item : items) out.push_back(qs(item));
  return out;
}

std::vector<std::string> stdList(const QStringList& items) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(items.size()));
  for (const auto& item : items) out.push_back(item.toStdString());
  return out;
}

// Shifted glyphs (brace, greater, less) map to the same pane key as their unshifted keys, so a
// binding still works when shift changes the reported key code. Any other key yields nullopt, and
// handleKey then reports the key as unhandled.
std::optional<TaskListKey> paneKeyFor(int key) {
  switch (key) {
    case Qt::Key_D: return TaskListKey::d;
    case Qt::Key_K: return TaskListKey::k;
    case Qt::Key_M: return TaskListKey::m;
    case Qt::Key_S: return TaskListKey::s;
    case Qt::Key_T: return TaskListKey::t;
    case Qt::Key_E: return TaskListKey::e;
    case Qt::Key_R: return TaskListKey::r;
    case Qt::Key_O: return TaskListKey::o;
    case Qt::Key_V: return TaskListKey::v;
    case Qt::Key_Up: return TaskListKey::up;
    case Qt::Key_Down: return TaskListKey::down;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return TaskListKey::bracketLeft;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return TaskListKey::bracketRight;
    case Qt::Key_Period: case Qt::Key_Greater: return TaskListKey::period;
    case Qt::Key_Comma: case Qt::Key_Less: return TaskListKey::comma;
    default: return std::nullopt;
  }
}

const char* pickerName(TaskListPickerKind kind) {
  switch (kind) {
    case TaskListPickerKind::when: return "when";
    case TaskListPickerKind::deadline: return "deadline";
    case TaskListPickerKind::move: return "move";
    case TaskListPickerKind::tags: return "tags";
    case TaskListPickerKind::repeat: return "repeat";
  }
  // Reached only when kind holds a value outside the listed enumerators; the same fallback pattern
  // is used by the two name helpers below.
  return "when";
}

const char* whenKindName(TaskWorkspaceTaskRowWhenKind kind) {
  switch (kind) {
    case TaskWorkspaceTaskRowWhenKind::today: return "today";
    case TaskWorkspaceTaskRowWhenKind::morning: return "morning";
    case TaskWorkspaceTaskRowWhenKind::afternoon: return "afternoon";
    case TaskWorkspaceTaskRowWhenKind::evening: return "evening";
    case TaskWorkspaceTaskRowWhenKind::futureDate: return "date";
  }
  return "today";
}

const char* deadlineToneName(TaskWorkspaceTaskRowDeadlineTone tone) {
  switch (tone) {
    case TaskWorkspaceTaskRowDeadlineTone::neutral: return "neutral";
    case TaskWorkspaceTaskRowDeadlineTone::warning: return "warning";
    case TaskWorkspaceTaskRowDeadlineTone::error: return "error";
  }
  return "neutral";
}

// Recursive: each entry becomes one map whose keys depend on its kind, and submenus are built from
// children the same way. Optional keys such as iconName, trailing and submenu are set only when
// present, so QML can test for their absence. Entry order is kept.
QVariantList menuValues(const std::vector<TaskRowMenuEntry>& entries) {
  QVariantList values;
  for (const auto& entry : entries) {
    QVariantMap value;
    switch (entry.kind) {
      case TaskRowMenuEntry::Kind::separator: value["separator"] = true; break;
      case TaskRowMenuEntry::Kind::header:
        value["header"] = qs(entry.label);
        value["key"] = qs(entry.key);
        break;
      case TaskRowMenuEntry::Kind::item:
        value["key"] = qs(entry.key);
        value["label"] = qs(entry.label);
        if (!entry.icon.empty()) value["iconName"] = qs(entry.icon);
        value["enabled"] = entry.enabled;
        value["destructive"] = entry.destructive;
        if (entry.trailing) value["trailing"] = qs(*entry.trailing);
        if (!entry.children.empty()) value["submenu"] = menuValues(entry.children);
        break;
    }
    values.push_back(value);
  }
  return values;
}

QVariantMap sectionValue(const TaskListPaneSection& section) {
  return {{"id", qs(section.id)},
          {"title", qs(section.title)},
          {"itemIds", qsList(section.itemIds)},
          {"showsHeader", section.showsHeader},
          {"canReorder", section.canReorder},
          {"acceptsMembershipDrop", section.acceptsMembershipDrop},
          {"isSelectable", section.isSelectable}};
}

}  // namespace

// The pane is built by reopen, which runs on a list change or whenever the context hub reports a
// new context, so each pane sits on the latest context.
TaskListPaneModel::TaskListPaneModel(QObject* parent)
    : QObject(parent), localeName_(systemDateLocaleName()) {
  contextChanges_ = TaskListAppContextHub::changes().subscribe([this](const std::shared_ptr<TaskListAppContext>&) {
    reopen();
  });
}

// The subscription is cancelled first so that a late context change cannot call reopen while the
// object is being destroyed; close then drops the watch and the controller, both of whose
// callbacks capture this.
TaskListPaneModel::~TaskListPaneModel() {
  contextChanges_.cancel();
  close();
}

void TaskListPaneModel::setList(const QString& list) {
  // Setting the same name is a no-op, which avoids rebuilding the pane.
  if (list == list_) return;
  list_ = list;
  Q_EMIT listChanged();
  reopen();
}

void TaskListPaneModel::setItemList(ItemListModel* model) {
  if (model == itemList_) return;
  // Null signal and slot arguments remove every connection from the old model to this object,
  // including the ones made by connectItemList.
  if (itemList_) disconnect(itemList_, nullptr, this, nullptr);
  itemList_ = model;
  Q_EMIT itemListChanged();
  connectItemList();
  // The pane keeps the list's controller: it is made again over the new one.
  if (pane_) reopen();
}

// Stored as well as forwarded, so that openSource can apply it to a pane built later.
void TaskListPaneModel::setBranchVisible(bool visible) {
  if (visible == branchVisible_) return;
  branchVisible_ = visible;
  if (pane_) pane_->setBranchVisible(visible);
  Q_EMIT branchVisibleChanged();
}

// If there is no context or no factory registered under the name, refresh runs with no pane, which
// empties sections and the animation lists and emits changed.
void TaskListPaneModel::reopen() {
  close();
  auto context = TaskListAppContextHub::current();
  const auto factory = taskListPaneSource(list_.toStdString());
  if (!context || !factory) {
    refresh();
    return;
  }
  // The change callback reads source_ rather than the local source, because the source is moved
  // into source_ by openSource; the guard covers calls made before the pane is built or after
  // close.
  auto source = (*factory)(*context, [this] {
    if (pane_ && source_) pane_->update(source_->paneInputs());
  });
  openSource(std::move(context), std::move(source));
}

void TaskListPaneModel::openSource(std::shared_ptr<TaskListAppContext> context,
                                   std::unique_ptr<TaskListPaneSource> source) {
  // Dropping any earlier pane first keeps a single controller and a single tags watch alive.
  close();
  context_ = std::move(context);
  source_ = std::move(source);
  // A bound item list lends its controller; without one the pane drives ownList_, which is why
  // setItemList has to rebuild the pane.
  ItemListController& list = itemList_ ? itemList_->controller() : ownList_;
  pane_ = std::make_unique<TaskListPaneController>(context_->paneServices(this, this), list, [this] { refresh(); });
  // Branch visibility is applied before the first update so the first render already honours it.
  pane_->setBranchVisible(branchVisible_);
  pane_->update(source_->paneInputs());
  // The user's tags, for the tag letters.
  tagsWatch_ = context_->services().storage->watch<std::vector<Tag>>(
      [](LocalDataCore& core) -> Observable<std::vector<Tag>> {
        // Without a tags repository the read step throws instead of returning a stream.
        if (!core.tags) throw std::runtime_error("No account is open.");
        return core.tags->watchTags();
      },
      [this](std::shared_ptr<const std::vector<Tag>> tags) {
        if (pane_) pane_->setTags(*tags);
      });
}

void TaskListPaneModel::close() {
  // The watch is cancelled before the pane is reset because its callback uses pane_; context_ goes
  // last since the pane and source were built from its services.
  tagsWatch_.cancel();
  pane_.reset();
  source_.reset();
  context_.reset();
}

// Builds into locals and then moves them in; with no pane all three lists become empty. revision_
// grows by one on each call, so it differs after every refresh.
void TaskListPaneModel::refresh() {
  QVariantList sections;
  QStringList exiting;
  QStringList entering;
  if (pane_) {
    for (const auto& section : paneSectionsOf(pane_->renderedState())) sections.push_back(sectionValue(section));
    for (const auto& id : pane_->exitingTaskIds()) exiting.push_back(qs(id));
    for (const auto& id : pane_->arrivingTaskIds()) entering.push_back(qs(id));
  }
  sections_ = std::move(sections);
  exiting_ = std::move(exiting);
  entering_ = std::move(entering);
  ++revision_;
  Q_EMIT changed();
}

// Loading and error come from the raw inputs, while emptiness is judged on the rendered state.
QString TaskListPaneModel::status() const {
  if (!pane_) return QStringLiteral("unavailable");
  const auto& state = pane_->inputs().state;
  if (std::holds_alternative<TaskListPaneLoading>(state)) return QStringLiteral("loading");
  if (std::holds_alternative<TaskListPaneError>(state)) return QStringLiteral("error");
  const auto rendered = pane_->renderedState();
  const auto* ready = readyOf(rendered);
  if (ready && ready->tasks.empty() && ready->completedTasks.empty() && ready->projects.empty()) {
    // For example, a baseTaskCount of 3 with nothing left after filtering gives filteredEmpty; a
    // missing count or a count of 0 gives empty.
    const bool hiddenByFilters = ready->baseTaskCount && *ready->baseTaskCount > 0;
    return hiddenByFilters ? QStringLiteral("filteredEmpty") : QStringLiteral("empty");
  }
  return QStringLiteral("ready");
}

QString TaskListPaneModel::title() const { return pane_ ? qs(pane_->inputs().config.title) : QString(); }
QString TaskListPaneModel::emptyLabel() const { return pane_ ? qs(pane_->inputs().config.emptyStateLabel) : QString(); }

QString TaskListPaneModel::errorMessage() const {
  if (!pane_) return {};
  const auto* error = std::get_if<TaskListPaneError>(&pane_->inputs().state);
  return error ? qs(error->message) : QString();
}

// With no pane the list reads as read-only and every capability reads as false.
bool TaskListPaneModel::readOnly() const { return !pane_ || pane_->permissions().readOnly; }
bool TaskListPaneModel::canCreate() const { return pane_ && pane_->permissions().canCreate; }
bool TaskListPaneModel::dragEnabled() const { return pane_ && pane_->permissions().canDragTasks; }
QString TaskListPaneModel::editingSectionId() const {
  // An empty string means no section is being edited.
  return pane_ ? qs(pane_->sectionEditing().editingSectionId.value_or("")) : QString();
}

QVariantMap TaskListPaneModel::row(const QString& taskId) const {
  if (!pane_ || !context_) return {};
  // Kept in a local because readyOf returns a pointer into it.
  const auto rendered = pane_->renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return {};
  const std::string id = taskId.toStdString();
  std::shared_ptr<const Task> task;
  // Open tasks are searched before completed ones; within one list the last matching id wins.
  for (const auto* list : {&ready->tasks, &ready->completedTasks}) {
    for (const auto& candidate : *list) {
      if (candidate->id == id) task = candidate;
    }
    if (task) break;
  }
  if (!task) return {};
  // The last argument of taskListRowPresentation is false only for the system Today list.
  const bool todayList = pane_->inputs().config.source == TaskListSource(SystemTaskListSource{SystemTaskListId::today});
  const auto p = taskListRowPresentation(*task, context_->services().today(), localeName_, !todayList);
  QVariantMap value{{"id", taskId},
                    {"title", qs(p.title)},
                    {"completed", p.isCompleted},
                    {"canceled", p.isCanceled},
                    {"notes", p.hasNotes},
                    {"tags", qsList(p.visibleTags)},
                    {"hiddenTagCount", p.hiddenTagCount},
                    {"repeating", p.hasRecurrence},
                    {"attachments", p.hasAttachments}};
  // when, deadline and checklist keys are set only when the presentation has them, so QML can test
  // for their absence.
  if (p.when) {
    value["when"] = qs(p.when->label);
    value["whenKind"] = whenKindName(p.when->kind);
  }
  if (p.deadline) {
    value["deadline"] = qs(p.deadline->label);
    value["deadlineTone"] = deadlineToneName(p.deadline->tone);
  }
  if (p.checklist) value["checklist"] = qs(p.checklist->label);
  return value;
}

void TaskListPaneModel::setCompleted(const QString& taskId, bool completed) {
  // The completion permission is checked here, before the intent reaches the pane.
  if (!pane_ || !pane_->permissions().canCompleteTasks) return;
  raise(TaskWorkspaceTaskCompletionChanged{taskId.toStdString(), completed});
}

bool TaskListPaneModel::handleKey(int key, int modifiers) {
  if (!pane_) return false;
  const auto qtModifiers = Qt::KeyboardModifiers(modifiers);
  const KeyModifiers held{.shift = qtModifiers.testFlag(Qt::ShiftModifier),
                          .control = qtModifiers.testFlag(Qt::ControlModifier),
                          .alt = qtModifiers.testFlag(Qt::AltModifier),
                          .meta = qtModifiers.testFlag(Qt::MetaModifier)};
  // Tag letters are bound before the list's commands.
  if (key >= Qt::Key_A && key <= Qt::Key_Z && pane_->handleTagShortcut(static_cast<char>('A' + (key - Qt::Key_A)), held)) {
    return true;
  }
  const auto paneKey = paneKeyFor(key);
  // apple_ is passed through unchanged.
  return paneKey && pane_->handleKey(*paneKey, held, apple_);
}

QVariantList TaskListPaneModel::menuEntries(const QString& taskId) const {
  // Read-only panes offer no row menu.
  if (!pane_ || pane_->permissions().readOnly) return {};
  return menuValues(pane_->rowMenuEntries(taskId.toStdString()));
}

void TaskListPaneModel::runMenuEntry(const QString& taskId, const QString& key, qreal globalX, qreal globalY,
                                     bool hasPosition) {
  if (!pane_) return;
  TaskListPaneAnchor anchor{taskId.toStdString(), std::nullopt, false};
  // Without a position the anchor carries none, and open later reports a zero point with its flag
  // set to false.
  if (hasPosition) anchor.globalPosition = WorkspacePoint{globalX, globalY};
  pane_->runRowMenuEntry(taskId.toStdString(), key.toStdString(), anchor);
}

void TaskListPaneModel::paste() {
  if (pane_) pane_->handle(TaskListPanePasteRequested{});
}

void TaskListPaneModel::retry() {
  if (source_) source_->retry();
}

void TaskListPaneModel::renameSection(const QString& sectionId, const QString& title) {
  if (pane_) pane_->handle(TaskListPaneProjectSectionRenamed{sectionId.toStdString(), title.toStdString()});
}

void TaskListPaneModel::setSectionEditing(const QString& sectionId, bool editing) {
  if (pane_) pane_->handle(TaskListPaneProjectSectionEditingChanged{sectionId.toStdString(), editing});
}

QVariantList TaskListPaneModel::projects() const {
  QVariantList values;
  // Projects are listed only when the list's config enables a projects block and its inputs are
  // ready; a missing area becomes an empty string.
  if (!pane_ || !pane_->inputs().config.projects) return values;
  const auto* ready = readyOf(pane_->inputs().state);
  if (!ready) return values;
  for (const auto& project : ready->projects) {
    values.push_back(QVariantMap{{"id", qs(project.id)}, {"title", qs(project.title)},
                                 {"areaName", qs(project.areaName.value_or(""))}});
  }
  return values;
}

bool TaskListPaneModel::projectsExpanded() const {
  // The expanded flag is stored per list source through preferenceKey.
  return pane_ && context_ && context_->isProjectsExpanded(preferenceKey(pane_->inputs().config.source));
}

void TaskListPaneModel::toggleProjects() {
  if (!pane_ || !context_) return;
  context_->setProjectsExpanded(!projectsExpanded(), preferenceKey(pane_->inputs().config.source));
  // Emits changed so that bindings read projectsExpanded again.
  refresh();
}

QString TaskListPaneModel::tagState(const QStringList& targetIds, const QString& tagName) const {
  if (!pane_) return QStringLiteral("none");
  // A picker is built afresh from the target ids on each call; partial is tested before applied,
  // so a tag present on only some targets reports partial.
  const auto picker = pane_->rowTagsPicker(stdList(targetIds));
  if (picker.isPartlyApplied(tagName.toStdString())) return QStringLiteral("partial");
  return picker.isApplied(tagName.toStdString()) ? QStringLiteral("applied") : QStringLiteral("none");
}

QStringList TaskListPaneModel::selectedTagNames(const QStringList& targetIds) const {
  return pane_ ? qsList(pane_->rowTagsPicker(stdList(targetIds)).selectedTagNames()) : QStringList();
}

void TaskListPaneModel::toggleTag(const QStringList& targetIds, const QString& tagName) {
  if (pane_) pane_->toggleRowTag(stdList(targetIds), tagName.toStdString());
}

void TaskListPaneModel::clearTags(const QStringList& targetIds) {
  if (pane_) pane_->clearRowTags(stdList(targetIds));
}

void TaskListPaneModel::openProject(const QString& projectId) {
  if (pane_) pane_->handle(TaskListPaneProjectOpened{projectId.toStdString()});
}

void TaskListPaneModel::deleteSection(const QString& sectionId) {
  if (pane_) pane_->handle(TaskListPaneProjectSectionDeleted{sectionId.toStdString()});
}

bool TaskListPaneModel::isProjectSection(const QString& sectionId) const {
  if (!pane_) return false;
  const auto rendered = pane_->renderedState();
  const auto* ready = readyOf(rendered);
  if (!ready) return false;
  const std::string id = sectionId.toStdString();
  return std::ranges::any_of(ready->sections, [&](const TaskSection& section) {
    return section.id == id && section.role == TaskSectionRole::projectSection;
  });
}

bool TaskListPaneModel::canRenameSections() const {
  // Read-only overrides the section permissions.
  return pane_ && !pane_->permissions().readOnly && pane_->permissions().canRenameSections;
}
bool TaskListPaneModel::canDeleteSections() const {
  return pane_ && !pane_->permissions().readOnly && pane_->permissions().canDeleteSections;
}

// Every workspace intent reaches the pane wrapped in TaskListPaneWorkspaceIntent, and is dropped
// when there is no pane.
void TaskListPaneModel::raise(const TaskWorkspaceTaskListIntent& intent) {
  if (pane_) pane_->handle(TaskListPaneWorkspaceIntent{intent});
}

void TaskListPaneModel::connectItemList() {
  if (!itemList_) return;
  auto* model = itemList_.data();
  // An empty id or the flat list's section id both mean no section, so moves inside a flat list
  // carry nullopt.
  const auto sectionOrNone = [](const QString& id) -> std::optional<std::string> {
    if (id.isEmpty() || id == QLatin1String(kFlatTaskSectionId)) return std::nullopt;
    return id.toStdString();
  };
  connect(model, &ItemListModel::selectionReported, this, [this] {
    raise(TaskWorkspaceSelectionChanged{});
  });
  connect(model, &ItemListModel::itemMoved, this,
          [this, sectionOrNone](const QStringList& ids, const QString& sectionId, int index) {
            raise(TaskWorkspaceTaskMoveRequested{stdList(ids), sectionOrNone(sectionId), index});
          });
  connect(model, &ItemListModel::membershipDropped, this,
          [this](const QStringList& ids, const QString& sectionId, const QStringList& sources, int) {
            raise(TaskWorkspaceTaskMembershipDropRequested{stdList(ids), sectionId.toStdString(), stdList(sources), {}});
          });
  connect(model, &ItemListModel::sectionMoved, this, [this](const QString& sectionId, int index) {
    raise(TaskWorkspaceSectionMoveRequested{sectionId.toStdString(), index});
  });
  connect(model, &ItemListModel::sectionActivated, this, [this](const QString& sectionId) {
    raise(TaskWorkspaceSectionActivated{sectionId.toStdString()});
  });
  connect(model, &ItemListModel::itemActivated, this, [this](const QString& id) {
    raise(TaskWorkspaceTaskActivated{id.toStdString()});
  });
  connect(model, &ItemListModel::addItemAfter, this, [this](const QString& id) {
    raise(TaskWorkspaceTaskAddRequested{id.toStdString()});
  });
  connect(model, &ItemListModel::deleteRequested, this, [this](const QStringList& ids) {
    raise(TaskWorkspaceTasksDeleteRequested{stdList(ids)});
  });
  // The two animation signals tell the controller that a row has finished leaving or arriving.
  connect(model, &ItemListModel::exitAnimationCompleted, this, [this](const QString& id) {
    if (pane_) pane_->handle(TaskListPaneTaskExitCompleted{id.toStdString()});
  });
  connect(model, &ItemListModel::entryAnimationCompleted, this, [this](const QString& id) {
    if (pane_) pane_->handle(TaskListPaneTaskArrivalCompleted{id.toStdString()});
  });
}

// -- Ports

ClipboardText TaskListPaneModel::readText() {
  // There are three outcomes: no mime data or no formats gives noData, formats without text give
  // noText, and otherwise the text is returned.
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || data->formats().isEmpty()) return {ClipboardText::Kind::noData, {}};
  if (!data->hasText()) return {ClipboardText::Kind::noText, {}};
  return {ClipboardText::Kind::text, data->text().toStdString()};
}

void TaskListPaneModel::open(TaskListPickerKind kind, const Task& task, const std::vector<std::string>& targetTaskIds,
                             const TaskListPaneAnchor& anchor) {
  // With no position a default point is sent, and the last argument tells QML to ignore the
  // coordinates.
  const auto point = anchor.globalPosition.value_or(WorkspacePoint{});
  Q_EMIT pickerRequested(pickerName(kind), qs(task.id), qsList(targetTaskIds), point.x, point.y,
                         anchor.globalPosition.has_value());
}

void TaskListPaneModel::showInfo(const Task& task) { Q_EMIT infoRequested(qs(task.id)); }

void TaskListPaneModel::navigate(const std::string& location) { Q_EMIT navigationRequested(qs(location)); }

}  // namespace velmo
