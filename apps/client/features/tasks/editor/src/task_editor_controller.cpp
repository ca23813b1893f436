/*
 * Drives the editor's single TaskEditorState: it opens create and edit sessions, holds the draft,
 * runs title recognition, and turns a dismissal into a storage write. Every change copies state_,
 * edits the copy and hands it to setState, which notifies listeners only when the value differs.
 * Storage work runs through editor_storage::run. Callbacks hold a weak pointer and act only if
 * their session is still current, which they check by sessionGeneration_ or by session id.
 * catalog_, kept up to date by watchCatalog, feeds both the parser's context and destination
 * resolution. installedEdit_ records the task as it was opened, so an edit writes only the fields
 * that changed.
 */
#include "velmo/task_editor/task_editor_controller.h"

#include "task_editor_storage.h"
#include "velmo/task_editor/task_editor_checklist.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/title_parser/task_input_token_spans.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// The label of the step recorded for each successful create.
constexpr const char* kNewTaskStepLabel = "New Task";

// Converts each item's UTF-8 title to UTF-16 for the parser's name lists, keeping catalogue order.
std::vector<std::u16string> utf16Titles(const auto& items) {
  std::vector<std::u16string> names;
  for (const auto& item : items) names.push_back(fromUtf8(item.title));
  return names;
}

// A stream that never delivers, for a core without the repository.
template <class T>
Observable<T> silent() {
  return Observable<T>([](Observer<T>) { return Subscription(); });
}

// A list takes the editor's creates only when its creation config allows it and its source maps to
// a creatable source.
bool canCreateIn(const TaskListConfig& config) {
  return config.creation.canCreate && asCreatable(config.source).has_value();
}

using EditAnswer = std::pair<TaskFieldsReceipt, Task>;

// The storage job of an edit: a title's destination resolves against the
// catalogue as it stands; a sent checklist keeps the lines stored meanwhile.
auto editJob(TaskDetailUpdateRequest prepared, std::vector<TaskChecklistUpsertItem> installedChecklist,
             const TaskEditRequest& edited) {
  // The job captures copies so it can run after the caller returns. From the edited request it
  // keeps only the destination name and whether a home was picked by hand.
  return [prepared = std::move(prepared), installedChecklist = std::move(installedChecklist),
          destinationName = edited.destinationName,
          hasExplicitDestination = edited.destination.has_value()](LocalDataCore& core)
             -> editor_storage::Answer<EditAnswer> {
    auto update = prepared;
    // Without a home picked by hand, the typed destination name is resolved inside the job against
    // the catalogue read at write time. Whatever taskEditorDestinationNamed returns, possibly
    // none, replaces the prepared destination.
    if (!hasExplicitDestination) {
      update.destination = taskEditorDestinationNamed(editor_storage::readCatalog(core), destinationName);
    }
    // The stored task is read only when a checklist is being sent. If that read fails or finds no
    // task, the checklist goes out as prepared.
    if (update.checklist) {
      if (auto stored = core.tasks->readTaskById(update.taskId); stored && *stored) {
        update.checklist = withLinesAddedMeanwhile(*update.checklist, **stored, installedChecklist);
      }
    }
    auto receipt = core.tasks->updateTaskDetails(update);
    if (!receipt) return std::unexpected(receipt.error());
    // The task is read back after the write so the answer carries its stored state. A missing task
    // turns a successful write into a not-found failure.
    auto task = core.tasks->readTaskById(update.taskId);
    if (!task || !*task) return std::unexpected(TaskFailure(TaskNotFoundFailure{"task", update.taskId}));
    return EditAnswer{std::move(*receipt), std::move(**task)};
  };
}

}  // namespace

// The controller is always built inside a shared_ptr, because its callbacks and subscriptions take
// weak_from_this and setState takes shared_from_this.
std::shared_ptr<TaskEditorController> TaskEditorController::create(Services services) {
  return std::shared_ptr<TaskEditorController>(new TaskEditorController(std::move(services)));
}

// Services sit behind a shared pointer to const. Storage callbacks copy that pointer, so recording
// still works after the controller is gone.
TaskEditorController::TaskEditorController(Services services)
    : services_(std::make_shared<const Services>(std::move(services))) {}

// -- State and listeners --------------------------------------------------

Subscription TaskEditorController::listen(Listener listener) {
  // Each listener gets a new id. The returned Subscription erases it through a weak pointer, so
  // ending it after the controller is destroyed does nothing.
  const int id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return Subscription([weak = weak_from_this(), id] {
    if (auto self = weak.lock()) self->listeners_.erase(id);
  });
}

void TaskEditorController::setState(TaskEditorState next) {
  // An equal state notifies nobody, so setters may call setState without checking for change
  // first.
  if (next == state_) return;
  TaskEditorState previous = std::exchange(state_, std::move(next));
  // Holding self keeps the controller alive while listeners run, even if a listener drops the last
  // outside reference.
  auto self = shared_from_this();
  // Iterating over a copy lets listeners subscribe or unsubscribe during notification. The
  // contains check skips a listener that an earlier one removed. Each listener receives the
  // previous state and the new one.
  for (const auto& [id, listener] : std::map(listeners_)) {
    if (listeners_.contains(id)) listener(previous, state_);
  }
}

// -- Names ------------------------------------------------------------------

void TaskEditorController::setCatalog(TaskEditorCatalog catalog) { catalog_ = std::move(catalog); }

// Four watches each replace their own part of catalog_ when a new value arrives. The returned
// Subscription ends all four together.
Subscription TaskEditorController::watchCatalog() {
  auto& storage = *services_->storage;
  auto subscriptions = std::make_shared<std::vector<Subscription>>();
  const auto weak = weak_from_this();
  // Wraps a setter into a watch callback that writes into catalog_ only while the controller still
  // lives.
  const auto update = [weak](auto apply) {
    return [weak, apply](auto value) {
      if (auto self = weak.lock()) apply(self->catalog_, *value);
    };
  };
  subscriptions->push_back(storage.watch<std::vector<Project>>(
      [](LocalDataCore& core) {
        // A core without that repository gets a stream that never delivers, so that part of the
        // catalogue keeps its current value.
        return core.projects ? core.projects->watchActiveProjects() : silent<std::vector<Project>>();
      },
      update([](TaskEditorCatalog& c, const std::vector<Project>& v) { c.projects = v; })));
  subscriptions->push_back(storage.watch<std::vector<Area>>(
      [](LocalDataCore& core) {
        return core.areas ? core.areas->watchActiveAreas() : silent<std::vector<Area>>();
      },
      update([](TaskEditorCatalog& c, const std::vector<Area>& v) { c.areas = v; })));
  subscriptions->push_back(storage.watch<std::vector<ProjectSection>>(
      [](LocalDataCore& core) {
        return core.projectSections ? core.projectSections->watchAllProjectSections()
                                    : silent<std::vector<ProjectSection>>();
      },
      update([](TaskEditorCatalog& c, const std::vector<ProjectSection>& v) { c.sections = v; })));
  subscriptions->push_back(storage.watch<std::vector<Tag>>(
      [](LocalDataCore& core) { return core.tags ? core.tags->watchTags() : silent<std::vector<Tag>>(); },
      update([](TaskEditorCatalog& c, const std::vector<Tag>& tags) {
        // Only tag names are kept, rebuilt from scratch on each delivery.
        c.tagNames.clear();
        for (const auto& tag : tags) c.tagNames.push_back(tag.name);
      })));
  // Clearing the shared vector destroys the four stored subscriptions.
  return Subscription([subscriptions] { subscriptions->clear(); });
}

// The context is rebuilt from catalog_ on every call, so each parse sees the catalogue as it
// stands.
TaskParserContext TaskEditorController::naturalLanguageContext() const {
  TaskParserContext context;
  // Relative durations ("in 2 hours") count from now; day words keep the local day.
  context.referenceTime = services_->clock();
  context.activeProjectNames = utf16Titles(catalog_.projects);
  context.activeAreaNames = utf16Titles(catalog_.areas);
  for (const auto& name : catalog_.tagNames) context.activeTagNames.push_back(fromUtf8(name));
  // Archived and trashed sections are not offered to the parser as names.
  for (const auto& section : catalog_.sections) {
    if (!section.isArchived && !section.isTrashed) context.activeSectionNames.push_back(fromUtf8(section.title));
  }
  return context;
}

// -- Sessions ---------------------------------------------------------------

void TaskEditorController::beginSession(TaskEditorSession session, int nextSessionId) {
  // Bumping the generation makes answers from the previous session's storage jobs ignore
  // themselves.
  ++sessionGeneration_;
  // The draft and its origins are kept here; callers install or clear a draft separately.
  auto next = state_;
  next.session = std::move(session);
  next.operation = TaskEditorOperationIdle{};
  next.nextSessionId = nextSessionId;
  next.closing.reset();
  next.isSwitchingEdit = false;
  next.editHydrationFailed = false;
  setState(std::move(next));
}

void TaskEditorController::installDraft(TaskEditorDraft draft, const TaskEditorSession& session) {
  // An installed draft always starts clean; only later edits set isDirty.
  draft.isDirty = false;
  auto next = state_;
  // The visible rows come from the draft's content. Origins, locks, recognised tag names and the
  // installed edit of any earlier draft are dropped, so the new draft has no recognition history.
  next.visibleFields = taskEditorVisibleFieldsForDraft(draft);
  next.draft = std::move(draft);
  next.draftSession = session;
  next.metadataOrigins.clear();
  next.lockedMetadata.clear();
  recognisedTagNames_.clear();
  installedEdit_.reset();
  setState(std::move(next));
}

void TaskEditorController::installCreateDraft(const TaskEditorSessionCreate& session) {
  const auto& context = session.createContext;
  // The draft takes the session's default When and deadline, and a home built from the default
  // section and the session's source.
  installDraft(createTaskEditorDraftForCreate(context.deadline,
                                              taskEditorTaskHomeDraftForCreate(context.sectionId, session.source),
                                              context.when),
               session);
}

void TaskEditorController::installHydratedEdit(const TaskEditorSessionEdit& session, const Task& task) {
  // The stored title's phrases are not recognised again.
  auto draft = ignoreTaskEditorTitleTokens(parser_, naturalLanguageContext(), createTaskEditorDraftForTask(task));
  installDraft(draft, session);
  // This must come after installDraft, which resets installedEdit_. It is built from the same
  // draft, with its ignored tokens, so it is the baseline taskDetailUpdateRequestFor compares
  // against.
  installedEdit_ = buildTaskEditRequest(draft, session.taskId);
  auto next = state_;
  next.isSwitchingEdit = false;
  next.editHydrationFailed = false;
  setState(std::move(next));
}

void TaskEditorController::clearDraft() {
  auto next = state_;
  next.draft.reset();
  next.draftSession.reset();
  next.visibleFields.clear();
  next.metadataOrigins.clear();
  next.lockedMetadata.clear();
  recognisedTagNames_.clear();
  installedEdit_.reset();
  setState(std::move(next));
}

void TaskEditorController::requestTitleFocus() {
  auto next = state_;
  ++next.titleFocusRequests;
  setState(std::move(next));
}

TaskEditorCreateOutcome TaskEditorController::requestCreate(const TaskListConfig& config,
                                                            const TaskEditorCreateDefaults& defaults) {
  // A create request during the closing animation cancels the closing and keeps the same session
  // and draft.
  if (state_.closing && !isClosed(state_.session)) {
    cancelClosing();
    return TaskEditorCreateOutcome::reopened;
  }
  // An open session, or a list that cannot create, leaves everything as it is.
  if (!isClosed(state_.session)) return TaskEditorCreateOutcome::ignored;
  if (!canCreateIn(config)) return TaskEditorCreateOutcome::ignored;
  openCreate(config, defaults);
  return TaskEditorCreateOutcome::opened;
}

void TaskEditorController::openCreate(const TaskListConfig& config, const TaskEditorCreateDefaults& defaults) {
  if (!canCreateIn(config)) return;
  // The session takes nextSessionId and advances it by one, so session ids grow and are never
  // reused. isCommitCurrent and the submit callbacks rely on that.
  const int id = state_.nextSessionId;
  // The new task's id is minted up front from the clock, and the write uses the same id.
  TaskEditorSessionCreate session{
      .id = id,
      .source = *asCreatable(config.source),
      .taskId = newAppId(services_->clock()),
      .afterTaskId = defaults.afterTaskId,
      .createContext = taskEditorCreationDefaults(config.creation, services_->today(),
                                                  defaults.whenSlot.value_or(TaskWhenSlot::day), defaults.deadline,
                                                  defaults.sectionId),
  };
  beginSession(session, id + 1);
  installCreateDraft(session);
}

void TaskEditorController::cancelClosing() {
  if (!state_.closing) return;
  ++closingGeneration_;
  auto next = state_;
  next.closing.reset();
  setState(std::move(next));
}

void TaskEditorController::openEdit(const TaskListSource& source, const std::string& taskId) {
  // The kind of the draft on screen is read before beginSession replaces the session.
  const bool draftIsEdit = state_.draft && state_.draftSession &&
                           std::holds_alternative<TaskEditorSessionEdit>(*state_.draftSession);
  const bool draftIsCreate = state_.draft && state_.draftSession &&
                             std::holds_alternative<TaskEditorSessionCreate>(*state_.draftSession);

  // A titled create draft is created first, as its dismissal would; the task
  // opens once it stands. A failed create keeps its draft and message.
  if (draftIsCreate && !state_.closing && taskEditorTitleHasValue(*state_.draft)) {
    // The create runs without animation and closes on success. The callback opens the other task
    // only if the editor then stands closed, so a failed create stays open instead.
    dismiss(false, true, [weak = weak_from_this(), source, taskId](const TaskEditorDismissResult&) {
      auto self = weak.lock();
      if (!self || !isClosed(self->state_.session)) return;
      self->openEdit(source, taskId);
    });
    return;
  }

  // A task the list can supply installs at once; otherwise it is read from storage below.
  const auto found = services_->findTask ? services_->findTask(source, taskId) : std::nullopt;
  // The previous draft's session is captured before beginSession replaces it, because the save of
  // a dirty edit needs it.
  const auto previousDraftSession = state_.draftSession;
  const int id = state_.nextSessionId;
  const TaskEditorSessionEdit session{id, source, taskId};
  beginSession(session, id + 1);

  // A dirty edit draft is saved before the switch. isSwitchingEdit blocks dismiss and cancel
  // meanwhile, and the fresh generation lets only this switch's callbacks act.
  if (draftIsEdit && state_.draft->isDirty) {
    const auto generation = ++sessionGeneration_;
    auto next = state_;
    next.isSwitchingEdit = true;
    setState(std::move(next));
    saveAndSwitchEdit(session, generation, *previousDraftSession);
    return;
  }
  if (found) {
    installHydratedEdit(session, *found);
    return;
  }
  // The previous edit draft stays on screen while the task loads; any other draft is cleared.
  beginEditHydration(session, ++sessionGeneration_, draftIsEdit);
}

void TaskEditorController::saveAndSwitchEdit(const TaskEditorSessionEdit& nextSession, std::uint64_t generation,
                                             TaskEditorSession previous) {
  // The last parse runs on the old draft, which also writes its applied phrases into the draft on
  // screen.
  const auto decision = resolveDismissFor(previous);
  const auto* submit = std::get_if<TaskEditorDismissSubmitEdit>(&decision);
  // proceed opens the next task only if the switch is still current. It installs the task from the
  // list when it can, else it reads it.
  const auto proceed = [weak = weak_from_this(), nextSession, generation] {
    auto self = weak.lock();
    if (!self || !self->isCurrentEditSwitch(nextSession, generation)) return;
    const auto found = self->services_->findTask ? self->services_->findTask(nextSession.source, nextSession.taskId)
                                                 : std::nullopt;
    if (found) {
      self->installHydratedEdit(nextSession, *found);
    } else {
      self->beginEditHydration(nextSession, generation, true);
    }
  };
  // With no edit to submit, no baseline, or no field changed, the switch goes ahead without a
  // write.
  if (!submit || !installedEdit_) return proceed();
  const auto update = taskDetailUpdateRequestFor(submit->request, *installedEdit_,
                                                 submit->request.destination);
  if (!update) return proceed();

  const auto failedRequest = submit->request;
  auto services = services_;
  editor_storage::run<EditAnswer>(
      *services->storage,
      editJob(*update, installedEdit_->checklistItems, submit->request),
      [weak = weak_from_this(), services, proceed, generation, nextSession, previous,
       failedRequest](editor_storage::Answer<EditAnswer> answer) {
        // On success the step is recorded before the currency check, so it stands even if the
        // switch was overtaken.
        if (answer) {
          services->recorder->recordTaskFields(answer->first, services->recorder->taskEditStepLabel(answer->first));
          return proceed();
        }
        // A failed save abandons the switch: the changed task stays open
        // with its message, and the other task does not open.
        auto self = weak.lock();
        if (!self || !self->isCurrentEditSwitch(nextSession, generation)) return;
        // The previous session comes back with its draft untouched. The generation bump makes any
        // later answer for this switch stale.
        ++self->sessionGeneration_;
        auto next = self->state_;
        next.session = previous;
        next.isSwitchingEdit = false;
        next.operation = TaskEditorOperationFailed{taskWriteFailureMessage(answer.error()), failedRequest};
        self->setState(std::move(next));
      });
}

// An answer belongs to the current switch only when no session began since, meaning the generation
// matches, and the open session is that same edit.
bool TaskEditorController::isCurrentEditSwitch(const TaskEditorSessionEdit& session, std::uint64_t generation) const {
  if (generation != sessionGeneration_) return false;
  const auto* edit = std::get_if<TaskEditorSessionEdit>(&state_.session);
  return edit && *edit == session;
}

void TaskEditorController::beginEditHydration(const TaskEditorSessionEdit& session, std::uint64_t generation,
                                              bool keepDraft) {
  auto next = state_;
  // keepDraft leaves the old draft showing under isSwitchingEdit while the task loads.
  next.isSwitchingEdit = keepDraft;
  next.editHydrationFailed = false;
  setState(std::move(next));
  if (!keepDraft) clearDraft();
  hydrateEditDraft(session, generation);
}

void TaskEditorController::hydrateEditDraft(const TaskEditorSessionEdit& session, std::uint64_t generation) {
  // One task read by its id: the list holds the same task when it holds it.
  editor_storage::run<std::optional<Task>>(
      *services_->storage,
      [id = session.taskId](LocalDataCore& core) { return core.tasks->readTaskById(id); },
      [weak = weak_from_this(), session, generation](editor_storage::Answer<std::optional<Task>> answer) {
        auto self = weak.lock();
        if (!self || !self->isCurrentEditSwitch(session, generation)) return;
        // A failed read, a missing task or a trashed task ends in the hydration error state. From
        // there retryEditHydration can read again.
        if (!answer || !*answer || (*answer)->isTrashed) return self->finishEditHydrationWithError();
        self->installHydratedEdit(session, **answer);
      });
}

void TaskEditorController::finishEditHydrationWithError() {
  clearDraft();
  auto next = state_;
  next.isSwitchingEdit = false;
  next.editHydrationFailed = true;
  setState(std::move(next));
}

void TaskEditorController::retryEditHydration() {
  const auto* edit = std::get_if<TaskEditorSessionEdit>(&state_.session);
  // This acts only on an edit session whose hydration failed. The fresh generation discards any
  // earlier read still running.
  if (!edit || !state_.editHydrationFailed) return;
  const auto session = *edit;
  auto next = state_;
  next.editHydrationFailed = false;
  setState(std::move(next));
  hydrateEditDraft(session, ++sessionGeneration_);
}

TaskEditorNewTaskOutcome TaskEditorController::newTask(const std::optional<TaskEditorVisibleList>& visible) {
  if (isClosed(state_.session)) {
    // With the editor closed, a new task needs a visible list that can create. It opens with only
    // that list's section default.
    if (!visible || !canCreateIn(visible->config)) return TaskEditorNewTaskOutcome::needsCreatableList;
    openCreate(visible->config, TaskEditorCreateDefaults{.sectionId = visible->defaults.sectionId});
    return TaskEditorNewTaskOutcome::opened;
  }
  if (!state_.closing) {
    // An open editor keeps its draft and only asks for title focus, first cancelling a pending
    // closing if there is one.
    requestTitleFocus();
    return TaskEditorNewTaskOutcome::focusedDraft;
  }
  cancelClosing();
  requestTitleFocus();
  return TaskEditorNewTaskOutcome::reopened;
}

void TaskEditorController::close() {
  // The id is taken before closing so TaskEditorSessionClosed records which session ended.
  // isCommitCurrent compares against that id.
  const auto id = sessionIdOf(state_.session);
  ++sessionGeneration_;
  clearDraft();
  auto next = state_;
  next.session = TaskEditorSessionClosed{id};
  next.operation = TaskEditorOperationIdle{};
  next.closing.reset();
  next.isSwitchingEdit = false;
  next.editHydrationFailed = false;
  setState(std::move(next));
}

void TaskEditorController::closingFinished() {
  if (!state_.closing) return;
  // The closing animation has ended. The editor closes only if the session being closed is still
  // the open one; otherwise the closing mark is just dropped.
  if (sessionIdOf(state_.session) == state_.closing->sessionId) return close();
  cancelClosing();
}

void TaskEditorController::beginClosing(const TaskEditorSession& session) {
  // A pending closing wins, and a session without an id is never marked as closing.
  if (state_.closing) return;
  const auto id = sessionIdOf(session);
  if (!id) return;
  auto next = state_;
  next.closing = TaskEditorClosing{*id};
  setState(std::move(next));
}

void TaskEditorController::taskInList(const TaskListSource& source, const std::string& taskId,
                                      std::function<void(std::optional<Task>)> done) {
  editor_storage::run<std::optional<Task>>(
      *services_->storage,
      [source, taskId, today = services_->today()](LocalDataCore& core) -> editor_storage::Answer<std::optional<Task>> {
        // The task is looked up as the list shows it on today's date. A failed read reaches done
        // as none.
        return editor_storage::taskInList(core, source, taskId, today);
      },
      [done = std::move(done)](editor_storage::Answer<std::optional<Task>> answer) {
        if (done) done(answer ? *answer : std::nullopt);
      });
}

TaskEditorAddToListOutcome TaskEditorController::addToList(const TaskEditorVisibleList& list) {
  const auto* create = std::get_if<TaskEditorSessionCreate>(&state_.session);
  const auto source = taskEditorAddToListSource(state_.session, list.config);
  // A move needs an open create session with a draft, no closing, no submit in progress, and a
  // list that gives an add-to-list source.
  if (!create || !state_.draft || state_.closing || !source ||
      std::holds_alternative<TaskEditorOperationSubmitting>(state_.operation)) {
    return TaskEditorAddToListOutcome::ignored;
  }
  const auto context =
      taskEditorCreationDefaults(list.config.creation, services_->today(), TaskWhenSlot::day, std::nullopt,
                                 list.defaults.sectionId);
  auto next = state_;
  auto& draft = *next.draft;
  const auto hasOrigin = [&](TaskInputTokenKind kind) { return next.metadataOrigins.contains(kind); };
  const auto clearKind = [&](TaskInputTokenKind kind) {
    clearTaskEditorKind(draft, kind);
    next.metadataOrigins.erase(kind);
    next.lockedMetadata.erase(kind);
    next.visibleFields.erase(taskEditorFieldOf(kind));
  };
  // Moving to the Inbox clears the When. A list with a default When replaces it but keeps the
  // reminder. Otherwise a When is cleared unless an origin, by hand or by phrase, is recorded for
  // it. The deadline below follows the same rules.
  if (std::holds_alternative<InboxTaskListSource>(*source)) {
    clearKind(TaskInputTokenKind::when);
  } else if (context.when) {
    const auto reminder = draft.reminderTime;
    clearKind(TaskInputTokenKind::when);
    draft.when = context.when;
    // The reminder is put back because clearing the When kind also clears its reminder.
    draft.reminderTime = reminder;
    next.visibleFields.insert(TaskEditorOptionalField::when);
  } else if (!hasOrigin(TaskInputTokenKind::when)) {
    clearKind(TaskInputTokenKind::when);
  }
  if (context.deadline) {
    clearKind(TaskInputTokenKind::deadline);
    draft.deadline = context.deadline;
    next.visibleFields.insert(TaskEditorOptionalField::deadline);
  } else if (!hasOrigin(TaskInputTokenKind::deadline)) {
    clearKind(TaskInputTokenKind::deadline);
  }
  const auto home = taskEditorTaskHomeDraftForCreate(context.sectionId, *source);
  const bool typedHome = draft.naturalLanguageDestinationName || draft.naturalLanguageSectionName;
  const bool toNone = std::holds_alternative<TaskMovementNone>(home.destination);
  // The list's home replaces the draft's unless the title typed a destination or section, or
  // unless the new home is none while the user already selected one.
  if (!typedHome && (!toNone || !draft.taskHome.isSelected)) draft.taskHome = home;
  // A repeat shows in the When row, so the row stays visible while a rule exists.
  if (draft.recurrenceRule) next.visibleFields.insert(TaskEditorOptionalField::when);
  draft.isDirty = true;

  // The session keeps its id and task id. The afterTaskId anchor is dropped, and createContext
  // becomes the new list's defaults.
  const TaskEditorSessionCreate moved{create->id, *source, create->taskId, std::nullopt, context};
  next.session = moved;
  next.draftSession = moved;
  ++next.titleFocusRequests;
  setState(std::move(next));
  return TaskEditorAddToListOutcome::applied;
}

void TaskEditorController::noteCreatedTaskHidden() {
  auto next = state_;
  ++next.hiddenCreateNotices;
  setState(std::move(next));
}

// -- Draft edits --------------------------------------------------------------

void TaskEditorController::updateDraft(const std::function<void(TaskEditorDraft&)>& change, bool dirty) {
  if (!state_.draft) return;
  auto next = state_;
  // The change is applied to a copy. The draft turns dirty only when dirty is requested and the
  // result differs, so a change that alters nothing leaves it clean.
  change(*next.draft);
  if (dirty && *next.draft != *state_.draft) next.draft->isDirty = true;
  setState(std::move(next));
}

void TaskEditorController::setTitle(const std::u16string& title) {
  if (!state_.draft || state_.draft->title == title) return;
  updateDraft([&](TaskEditorDraft& draft) {
    // The ignored tokens are remapped onto the new title while the old title is still in the
    // draft, so a dismissed phrase stays dismissed as text around it changes.
    draft.ignoredNaturalLanguageTokens = remapTaskInputTokenSpans(title, draft.ignoredNaturalLanguageTokens, draft.title);
    draft.title = title;
  });
}

std::optional<ParsedTaskIntent> TaskEditorController::syncNaturalLanguageFromTitle() {
  if (!state_.draft) return std::nullopt;
  // The parse skips the ignored tokens. The intent is returned so the caller can show the
  // recognised phrases.
  auto intent = parser_.parse(state_.draft->title, naturalLanguageContext(), state_.draft->ignoredNaturalLanguageTokens);
  installRecognition(syncTaskEditorNaturalLanguage(*state_.draft, intent, state_.metadataOrigins,
                                                   state_.visibleFields, recognisedTagNames_));
  return intent;
}

void TaskEditorController::installRecognition(TaskEditorNaturalLanguageResult result) {
  // recognisedTagNames_ lives outside the published state. The next sync needs it to remove only
  // the tags it added.
  recognisedTagNames_ = std::move(result.recognisedTagNames);
  auto next = state_;
  next.draft = std::move(result.draft);
  next.metadataOrigins = std::move(result.metadataOrigins);
  next.visibleFields = std::move(result.visibleFields);
  setState(std::move(next));
}

void TaskEditorController::clearNaturalLanguageFields() {
  if (!state_.draft) return;
  installRecognition(clearTaskEditorNaturalLanguageFields(*state_.draft, state_.metadataOrigins, state_.visibleFields,
                                                         recognisedTagNames_));
}

void TaskEditorController::setNotes(const std::string& notes) {
  updateDraft([&](TaskEditorDraft& draft) { draft.notes = notes; });
}

void TaskEditorController::markMetadataManual(TaskInputTokenKind kind) {
  if (!state_.draft) return;
  auto next = state_;
  // Live recognition leaves a hand-set kind alone. Unlike lockPickedByHand, this adds no lock, so
  // the last parse at dismissal may still write it.
  next.metadataOrigins[kind] = TaskEditorMetadataOrigin::manual;
  setState(std::move(next));
}

void TaskEditorController::setWhen(OptionalTaskWhen when, std::optional<TaskReminderTimeOfDay> reminderTime) {
  if (!state_.draft) return;
  updateDraft([&](TaskEditorDraft& draft) {
    draft.when = std::move(when);
    // A reminder is kept only with a dated When; otherwise it is dropped.
    draft.reminderTime = whenDate(draft.when) ? reminderTime : std::nullopt;
  });
  lockPickedByHand(TaskInputTokenKind::when);
}

void TaskEditorController::setDeadline(std::optional<CalendarDay> deadline) {
  if (!state_.draft) return;
  updateDraft([&](TaskEditorDraft& draft) { draft.deadline = deadline; });
  lockPickedByHand(TaskInputTokenKind::deadline);
}

void TaskEditorController::lockPickedByHand(TaskInputTokenKind kind) {
  // Neither the live recognition nor the last parse at dismissal changes it now.
  auto next = state_;
  // Marking the origin as manual stops live sync, the lock stops the dismissal's parse, and the
  // row is shown.
  next.metadataOrigins[kind] = TaskEditorMetadataOrigin::manual;
  next.lockedMetadata.insert(kind);
  next.visibleFields.insert(taskEditorFieldOf(kind));
  setState(std::move(next));
}

void TaskEditorController::setRecurrenceRule(std::optional<TaskRecurrenceRule> rule) {
  if (!state_.draft) return;
  // Setting a repeat locks the recurrence kind. Clearing it removes the lock, so a phrase may set
  // it again. Its origin is not touched.
  const bool set = rule.has_value();
  updateDraft([&](TaskEditorDraft& draft) { draft.recurrenceRule = std::move(rule); });
  auto next = state_;
  if (set) {
    next.lockedMetadata.insert(TaskInputTokenKind::recurrence);
  } else {
    next.lockedMetadata.erase(TaskInputTokenKind::recurrence);
  }
  setState(std::move(next));
}

void TaskEditorController::setTaskHome(TaskEditorTaskHomeDraft home) {
  updateDraft([&](TaskEditorDraft& draft) { draft.taskHome = std::move(home); });
}

void TaskEditorController::setAttachments(std::vector<TaskAttachmentDraft> attachments) {
  updateDraft([&](TaskEditorDraft& draft) { draft.attachments = std::move(attachments); });
}

void TaskEditorController::setTags(std::vector<std::string> tags) {
  updateDraft([&](TaskEditorDraft& draft) { draft.tags = std::move(tags); });
}

void TaskEditorController::addTag(const std::string& name) {
  // A name equal to an existing tag, ignoring case, is not added again.
  if (!state_.draft || containsTagName(state_.draft->tags, name)) return;
  auto tags = state_.draft->tags;
  tags.push_back(name);
  setTags(std::move(tags));
  showField(TaskEditorOptionalField::tags);
}

std::optional<std::string> TaskEditorController::removeLastTag() {
  if (!state_.draft || state_.draft->tags.empty()) return std::nullopt;
  auto tags = state_.draft->tags;
  std::string removed = tags.back();
  tags.pop_back();
  // The removed name is also forgotten as recognised, ignoring case, so a later sync does not take
  // it back or count it as its own.
  std::erase_if(recognisedTagNames_, [&](const std::string& n) { return containsTagName({removed}, n); });
  setTags(std::move(tags));
  return removed;
}

void TaskEditorController::clearMetadata(TaskInputTokenKind kind, const std::optional<ParsedTaskIntent>& intent) {
  if (!state_.draft) return;
  const auto origin = state_.metadataOrigins.find(kind);
  // Only for a kind a phrase filled, that phrase's tokens of the kind join the ignored tokens, so
  // the next sync does not fill it again. Clearing a hand-set value ignores nothing.
  if (intent && origin != state_.metadataOrigins.end() && origin->second == TaskEditorMetadataOrigin::naturalLanguage) {
    updateDraft([&](TaskEditorDraft& draft) {
      for (const auto& token : intent->tokens) {
        if (token.kind == kind && std::ranges::find(draft.ignoredNaturalLanguageTokens, token) == draft.ignoredNaturalLanguageTokens.end()) {
          draft.ignoredNaturalLanguageTokens.push_back(token);
        }
      }
    });
  }
  updateDraft([&](TaskEditorDraft& draft) { clearTaskEditorKind(draft, kind); });
  auto next = state_;
  // The kind loses its origin and lock, so a new phrase or a later pick may set it afresh.
  next.metadataOrigins.erase(kind);
  next.lockedMetadata.erase(kind);
  // A repeat shares the When's row: clearing it leaves the row.
  if (kind != TaskInputTokenKind::recurrence) next.visibleFields.erase(taskEditorFieldOf(kind));
  setState(std::move(next));
}

void TaskEditorController::dismissNaturalLanguageToken(const TaskInputToken& token) {
  if (!state_.draft) return;
  // A token already ignored is not added twice. The sync that follows takes back what the phrase
  // had filled.
  if (std::ranges::find(state_.draft->ignoredNaturalLanguageTokens, token) == state_.draft->ignoredNaturalLanguageTokens.end()) {
    updateDraft([&](TaskEditorDraft& draft) { draft.ignoredNaturalLanguageTokens.push_back(token); });
  }
  syncNaturalLanguageFromTitle();
}

void TaskEditorController::showField(TaskEditorOptionalField field) {
  if (state_.visibleFields.contains(field)) return;
  auto next = state_;
  next.visibleFields.insert(field);
  setState(std::move(next));
}

void TaskEditorController::hideField(TaskEditorOptionalField field) {
  if (!state_.visibleFields.contains(field)) return;
  auto next = state_;
  next.visibleFields.erase(field);
  setState(std::move(next));
}

// -- Checklist --------------------------------------------------------------

std::string TaskEditorController::addChecklistRow(const std::optional<std::string>& afterLocalId, std::string title) {
  // The local id is minted before the insert and returned, so callers can focus the row or chain
  // inserts.
  std::string localId = newTaskEditorChecklistRowLocalId();
  updateDraft([&](TaskEditorDraft& draft) {
    TaskEditorChecklistRow row{localId, std::nullopt, std::move(title), false, false};
    auto& rows = draft.checklistItems;
    auto at = rows.end();
    // The row goes right after the row with that local id. It goes at the end when no id is given
    // or none matches.
    if (afterLocalId) {
      at = std::ranges::find(rows, *afterLocalId, &TaskEditorChecklistRow::localId);
      if (at != rows.end()) ++at;
    }
    rows.insert(at, std::move(row));
  });
  return localId;
}

std::optional<std::string> TaskEditorController::insertChecklistRowsAfter(const std::string& localId,
                                                                          const std::vector<std::string>& titles) {
  if (titles.empty()) return std::nullopt;
  std::string after = localId;
  // Each title goes after the row inserted before it, so pasted lines keep their order. The
  // returned id is the last row's.
  for (const auto& title : titles) after = addChecklistRow(after, title);
  return after;
}

void TaskEditorController::removeChecklistRow(const std::string& localId) {
  updateDraft([&](TaskEditorDraft& draft) {
    auto& rows = draft.checklistItems;
    // A row that was never stored is removed outright. A stored row is only marked deleted so the
    // save can delete it.
    std::erase_if(rows, [&](const auto& row) { return row.localId == localId && !row.id; });
    for (auto& row : rows) {
      if (row.localId == localId) row.isDeleted = true;
    }
  });
}

void TaskEditorController::moveChecklistRow(std::size_t from, std::size_t to) {
  if (!state_.draft) return;
  auto moved = moveTaskEditorChecklistRow(from, state_.draft->checklistItems, to);
  if (!moved) return;
  updateDraft([&](TaskEditorDraft& draft) { draft.checklistItems = std::move(*moved); });
}

void TaskEditorController::updateChecklistRow(const std::string& localId,
                                              const std::function<void(TaskEditorChecklistRow&)>& update) {
  updateDraft([&](TaskEditorDraft& draft) {
    for (auto& row : draft.checklistItems) {
      if (row.localId == localId) update(row);
    }
  });
}

void TaskEditorController::setChecklistRowTitle(const std::string& localId, const std::string& title) {
  updateChecklistRow(localId, [&](TaskEditorChecklistRow& row) { row.title = title; });
}

void TaskEditorController::setChecklistRowCompleted(const std::string& localId, bool completed) {
  updateChecklistRow(localId, [&](TaskEditorChecklistRow& row) { row.isCompleted = completed; });
}

void TaskEditorController::hideUnusedChecklistRows() {
  // Passing false keeps the draft clean, since dropping unused rows is not an edit.
  updateDraft([](TaskEditorDraft& draft) { draft.checklistItems = hideUnusedTaskEditorChecklistRows(draft.checklistItems); },
              false);
  // When no renderable row remains, the checklist row is hidden as well.
  if (state_.draft && !taskEditorHasRenderableChecklistItems(*state_.draft)) {
    hideField(TaskEditorOptionalField::checklist);
  }
}

void TaskEditorController::revealChecklist() {
  if (!state_.draft) return;
  // Revealing an empty checklist adds a blank row to type into.
  if (!taskEditorHasRenderableChecklistItems(*state_.draft)) addChecklistRow();
  showField(TaskEditorOptionalField::checklist);
}

// -- Dismiss, submit, cancel ----------------------------------------------------

TaskEditorDismissDecision TaskEditorController::resolveDismissFor(const TaskEditorSession& session) {
  std::optional<ParsedTaskIntent> intent;
  if (state_.draft) {
    // The last parse writes its values into the draft, except locked kinds, and state_ is updated
    // so the decision is made on the draft now shown.
    auto applied =
        applyTaskEditorNaturalLanguageIntent(parser_, naturalLanguageContext(), *state_.draft, state_.lockedMetadata);
    intent = std::move(applied.intent);
    auto next = state_;
    next.draft = std::move(applied.draft);
    setState(std::move(next));
  }
  return resolveTaskEditorDismiss(std::move(intent), state_.draft, session);
}

void TaskEditorController::dismiss(bool animate, bool closeAfterSuccess,
                                   std::function<void(TaskEditorDismissResult)> done) {
  const auto answer = [done](TaskEditorDismissResult result) {
    if (done) done(std::move(result));
  };
  // During a switch or a submit, dismissal does nothing and answers an empty result.
  if (state_.isSwitchingEdit || std::holds_alternative<TaskEditorOperationSubmitting>(state_.operation)) {
    return answer({});
  }
  // An edit whose draft never loaded closes without a write.
  if (std::holds_alternative<TaskEditorSessionEdit>(state_.session) && !state_.draft) {
    close();
    return answer({});
  }
  const auto session = state_.session;
  auto decision = resolveDismissFor(session);
  const auto weak = weak_from_this();
  if (auto* edit = std::get_if<TaskEditorDismissSubmitEdit>(&decision)) {
    const int id = *sessionIdOf(session);
    submitEdit(std::move(edit->request), animate, [weak, id, answer, intent = edit->intent](bool) {
      auto self = weak.lock();
      if (!self) return answer({});
      // isCommitCurrent is true only when the editor closed this very session and no failure is
      // pending.
      answer({std::nullopt, self->isCommitCurrent(id), intent});
    });
    return;
  }
  if (auto* create = std::get_if<TaskEditorDismissSubmitCreate>(&decision)) {
    const int id = *sessionIdOf(session);
    submitCreate(std::move(create->request), animate, closeAfterSuccess,
                 [weak, id, answer, closeAfterSuccess, intent = create->intent](std::optional<Task> task) {
                   auto self = weak.lock();
                   if (!self) return answer({});
                   // With add-and-continue, a created task counts as current even though a new
                   // session opened. Otherwise it is current on the same terms as an edit.
                   const bool current = (task && !closeAfterSuccess) || self->isCommitCurrent(id);
                   answer({std::move(task), current, intent});
                 });
    return;
  }
  if (std::holds_alternative<TaskEditorDismissCloseEmpty>(decision)) {
    // An empty draft closes, either marked for the closing animation that closingFinished
    // completes or at once.
    if (animate) {
      beginClosing(session);
    } else {
      close();
    }
  }
  answer({});
}

void TaskEditorController::submitEdit(TaskEditRequest request, bool animate, std::function<void(bool)> done) {
  const auto* edit = std::get_if<TaskEditorSessionEdit>(&state_.session);
  // An open edit session and no submit in progress are required; otherwise done gets false at
  // once.
  if (!edit || std::holds_alternative<TaskEditorOperationSubmitting>(state_.operation)) return done(false);
  const int id = edit->id;
  // Without installedEdit_ there is no baseline, so no update is built and the session finishes
  // without a write.
  const auto update = installedEdit_ ? taskDetailUpdateRequestFor(request, *installedEdit_, request.destination)
                                     : std::nullopt;
  if (!update) {
    // Nothing differs from the task as opened: no write, no undo step.
    finishSubmittedSession(id, animate);
    return done(true);
  }
  auto next = state_;
  // The submitting state blocks dismiss, cancel, addToList and another submit until the answer
  // arrives.
  next.operation = TaskEditorOperationSubmitting{};
  setState(std::move(next));

  auto services = services_;
  editor_storage::run<EditAnswer>(
      *services->storage,
      editJob(*update, installedEdit_->checklistItems, request),
      [weak = weak_from_this(), services, id, animate, request, done](
          editor_storage::Answer<EditAnswer> answer) {
        if (answer) {
          // The step stands whatever the editor did meanwhile.
          services->recorder->recordTaskFields(answer->first, services->recorder->taskEditStepLabel(answer->first));
        }
        auto self = weak.lock();
        if (!self) return done(false);
        const auto* current = std::get_if<TaskEditorSessionEdit>(&self->state_.session);
        // If another session opened meanwhile, only done hears the result. The editor's state is
        // left alone.
        if (!current || current->id != id) return done(answer.has_value());
        if (answer) {
          self->finishSubmittedSession(id, animate);
        } else {
          auto failed = self->state_;
          // A failure keeps the session and draft open and stores the message with the request
          // that failed.
          failed.operation = TaskEditorOperationFailed{taskWriteFailureMessage(answer.error()), request};
          self->setState(std::move(failed));
        }
        done(answer.has_value());
      });
}

void TaskEditorController::submitCreate(TaskCreateRequest request, bool animate, bool closeAfterSuccess,
                                        std::function<void(std::optional<Task>)> done) {
  const auto* create = std::get_if<TaskEditorSessionCreate>(&state_.session);
  // Same guard as an edit: this needs an open create session and no submit in progress.
  if (!create || std::holds_alternative<TaskEditorOperationSubmitting>(state_.operation)) return done(std::nullopt);
  const auto session = *create;
  auto next = state_;
  next.operation = TaskEditorOperationSubmitting{};
  setState(std::move(next));

  auto services = services_;
  // The session's anchor goes into the request, so the new task is placed after that task.
  const auto written = request.withAfterTaskId(session.afterTaskId);
  editor_storage::run<TaskCreateReceipt>(
      *services->storage,
      [written](LocalDataCore& core) -> editor_storage::Answer<TaskCreateReceipt> {
        // Typed names resolve once, against the catalogue as it stands, before the write.
        const auto filed = taskCreateRequestWithResolvedDestination(editor_storage::readCatalog(core), written);
        auto mapped = taskRepositoryCreateRequestFor(filed);
        if (!mapped) return std::unexpected(mapped.error());
        return core.tasks->createTaskWithReceipt(*mapped);
      },
      [weak = weak_from_this(), services, session, animate, closeAfterSuccess, request,
       done](editor_storage::Answer<TaskCreateReceipt> answer) {
        // A successful write records its step first, whether or not the editor still exists or
        // still shows this session.
        if (answer) services->recorder->recordActive(answer->trashItems, kNewTaskStepLabel);
        auto self = weak.lock();
        if (!self) return done(std::nullopt);
        const auto* current = std::get_if<TaskEditorSessionCreate>(&self->state_.session);
        // An answer for a session that is no longer open gives done none, even when the write
        // succeeded.
        if (!current || current->id != session.id) return done(std::nullopt);
        if (!answer) {
          auto failed = self->state_;
          failed.operation = TaskEditorOperationFailed{taskWriteFailureMessage(answer.error()), request};
          self->setState(std::move(failed));
          return done(std::nullopt);
        }
        std::optional<Task> task;
        // The first task in the receipt is taken as the created one.
        if (!answer->tasks.empty()) task = answer->tasks.front();
        if (closeAfterSuccess) {
          self->finishSubmittedSession(session.id, animate);
          return done(task);
        }
        // Add and continue: a fresh draft in the same list, after the new task.
        TaskEditorSessionCreate continued{
            .id = self->state_.nextSessionId,
            .source = session.source,
            .taskId = newAppId(services->clock()),
            .afterTaskId = task ? std::optional(task->id) : session.afterTaskId,
            .createContext = session.createContext,
        };
        auto continuing = self->state_;
        continuing.session = continued;
        continuing.operation = TaskEditorOperationIdle{};
        continuing.nextSessionId = continued.id + 1;
        continuing.closing.reset();
        self->setState(std::move(continuing));
        // The draft is installed after the session changes, so it is bound to the continued
        // session.
        self->installCreateDraft(continued);
        done(task);
      });
}

void TaskEditorController::finishSubmittedSession(int sessionId, bool animate) {
  auto next = state_;
  next.session = TaskEditorSessionClosed{sessionId};
  next.operation = TaskEditorOperationIdle{};
  // With animation, the draft stays on screen, clean, under a closing mark until closingFinished.
  // Without it, the draft is cleared at once.
  if (animate) {
    if (next.draft) next.draft->isDirty = false;
    next.closing = TaskEditorClosing{sessionId};
    setState(std::move(next));
    return;
  }
  next.closing.reset();
  setState(std::move(next));
  clearDraft();
}

bool TaskEditorController::isCommitCurrent(int sessionId) const {
  // A pending failure means the editor does not stand where a write left it.
  if (std::holds_alternative<TaskEditorOperationFailed>(state_.operation)) return false;
  const auto* closed = std::get_if<TaskEditorSessionClosed>(&state_.session);
  return closed && closed->id == sessionId;
}

void TaskEditorController::cancel(bool animate) {
  // Cancel does nothing during a switch or a submit, or when the editor is already closed. It
  // discards the draft without a write.
  if (state_.isSwitchingEdit || isClosed(state_.session) ||
      std::holds_alternative<TaskEditorOperationSubmitting>(state_.operation)) {
    return;
  }
  if (std::holds_alternative<TaskEditorSessionEdit>(state_.session) && !state_.draft) return close();
  // Staged files belong to the attachments work; nothing is written here.
  if (animate) {
    beginClosing(state_.session);
  } else {
    close();
  }
}

}  // namespace velmo
