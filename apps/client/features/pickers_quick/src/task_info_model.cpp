/*
 * Backs a task information sheet. It holds one task, either read by id through PickerData or
 * handed in directly, and turns it into a title, a location with its icon, grouped label/value
 * rows and a copy text. setTaskId starts an asynchronous read and guards its answer with a shared
 * generation counter, so only the newest request, answered while this object still exists, lands;
 * setTask bumps the same counter and so voids any read in flight. Each setter that alters what is
 * shown emits changed(), and state() derives "loading", "ready" or "missing" from the optional
 * task and the loading flag.
 */
#include "velmo/pickers_quick/task_info_model.h"

#include <QClipboard>
#include <QGuiApplication>

#include "velmo/pickers_quick/picker_data.h"
#include "velmo/pickers_quick/picker_values.h"

namespace velmo {

namespace {

// Every row is a map with exactly the keys "label" and "value", both strings, which the sections
// below nest under "rows".
QVariantMap row(const QString& label, const std::string& value) {
  return {{QStringLiteral("label"), label}, {QStringLiteral("value"), toQString(value)}};
}

}  // namespace

TaskInfoModel::TaskInfoModel(QObject* parent)
    : QObject(parent),
      today_(QDate::currentDate()),
      confirmation_(std::make_unique<CopiedConfirmation>(scheduler_, [this] { Q_EMIT copiedChanged(); })) {}

TaskInfoModel::~TaskInfoModel() = default;

void TaskInfoModel::setTaskId(const QString& id) {
  // An unchanged id returns early, so re-binding the same id neither restarts the read nor flashes
  // the loading state.
  if (id == taskId_) return;
  taskId_ = id;
  // The old task is dropped and loading set before the read starts, so views see "loading" rather
  // than the previous task under the new id.
  task_.reset();
  loading_ = true;
  const int generation = ++*generation_;
  Q_EMIT changed();
  // A later id, or the sheet's end, makes this answer stale.
  PickerData::instance().readTask(toStdString(id), [this, generation, alive = std::weak_ptr<int>(generation_)](
                                                       std::optional<Task> task) {
    const auto current = alive.lock();
    // A failed lock means the model and its counter are gone; a mismatch means a later call bumped
    // the counter. E.g. setTaskId("a") captures 1, setTaskId("b") makes it 2, and a's late answer
    // sees 2 ≠ 1 and is dropped.
    if (!current || *current != generation) return;
    loading_ = false;
    // An empty answer leaves task_ empty with loading off, so state() turns to "missing".
    task_ = std::move(task);
    Q_EMIT changed();
  });
}

void TaskInfoModel::setTask(std::optional<Task> task) {
  // Bumping the generation here makes any read still pending from setTaskId fail its check when it
  // answers.
  ++*generation_;
  loading_ = false;
  task_ = std::move(task);
  // taskId_ follows the given task, so a later setTaskId with that same id is treated as
  // unchanged.
  taskId_ = task_ ? toQString(task_->id) : QString();
  Q_EMIT changed();
}

void TaskInfoModel::setToday(const QDate& today) {
  // Invalid dates are refused so the relative date texts always have a real day to compare
  // against.
  if (today == today_ || !today.isValid()) return;
  today_ = today;
  Q_EMIT changed();
}

QString TaskInfoModel::state() const {
  if (task_) return QStringLiteral("ready");
  return loading_ ? QStringLiteral("loading") : QStringLiteral("missing");
}

QString TaskInfoModel::title() const { return task_ ? toQString(task_->title) : QString(); }

QString TaskInfoModel::location() const {
  if (!task_) return {};
  return toQString(formatTaskInfoLocation(*task_, PickerData::instance().lineageOf(*task_)));
}

QString TaskInfoModel::locationIcon() const {
  if (!task_) return {};
  // A project wins over an area; a task with neither counts as being in the inbox.
  if (task_->projectId) return QStringLiteral("project");
  return task_->areaId ? QStringLiteral("area") : QStringLiteral("inbox");
}

QVariantList TaskInfoModel::sections() const {
  if (!task_) return {};
  const Task& task = *task_;
  // If today_ cannot be converted, a default CalendarDay is used rather than giving up on the
  // rows.
  const CalendarDay today = fromQDate(today_).value_or(CalendarDay{});
  const std::string& locale = pickerLocale();
  QVariantList history{row(QStringLiteral("Created"), formatTaskInfoDateTime(task.createdAt, today, locale)),
                       row(QStringLiteral("Modified"), formatTaskInfoDateTime(task.updatedAt, today, locale))};
  // At most one closing row appears, and only when both the status and its matching timestamp
  // agree.
  if (task.status == TaskStatus::completed && task.completedAt) {
    history.append(row(QStringLiteral("Completed"), formatTaskInfoDateTime(task.completedAt, today, locale)));
  } else if (task.status == TaskStatus::canceled && task.canceledAt) {
    history.append(row(QStringLiteral("Canceled"), formatTaskInfoDateTime(task.canceledAt, today, locale)));
  }
  QVariantList timing{
      row(QStringLiteral("When"), formatTaskInfoWhen(task.when, today, task.reminderTime.has_value(), locale))};
  if (const auto deadline = formatTaskInfoDeadline(task.deadline, today, locale)) {
    timing.append(row(QStringLiteral("Deadline"), *deadline));
  }
  if (const auto repeats = formatTaskInfoRecurrence(task.recurrenceRule, locale, std::nullopt)) {
    timing.append(row(QStringLiteral("Repeats"), *repeats));
  }
  QVariantList content;
  if (const auto checklist = formatTaskInfoChecklist(task.checklistItems)) {
    content.append(row(QStringLiteral("Checklist"), *checklist));
  }
  if (const auto attachments = formatTaskInfoAttachments(task.attachments)) {
    content.append(row(QStringLiteral("Attachments"), *attachments));
  }
  if (!task.tags.empty()) {
    std::string tags;
    // Tags are joined with two spaces, each prefixed with "#": "Errands" and "Work" give "#Errands
    // #Work".
    for (const std::string& name : task.tags) tags += (tags.empty() ? "#" : "  #") + name;
    content.append(row(QStringLiteral("Tags"), tags));
  }
  // The notes' text is never shown, only that they exist; notes made of whitespace alone count as
  // none.
  if (task.notes && !QString::fromStdString(*task.notes).trimmed().isEmpty()) {
    content.append(row(QStringLiteral("Notes"), "Included"));
  }
  QVariantList sections{QVariantMap{{QStringLiteral("title"), QStringLiteral("HISTORY")}, {QStringLiteral("rows"), history}},
                        QVariantMap{{QStringLiteral("title"), QStringLiteral("TIMING & COMMITMENTS")},
                                    {QStringLiteral("rows"), timing}}};
  // History and timing are always returned for a task, while the content section is added only
  // when it has at least one row.
  if (!content.isEmpty()) {
    sections.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("CONTENT & ASSETS")},
                                {QStringLiteral("rows"), content}});
  }
  return sections;
}

QString TaskInfoModel::copyText() const {
  if (!task_) return {};
  return toQString(buildTaskDetailsCopyText(*task_, PickerData::instance().lineageOf(*task_), pickerLocale(),
                                            fromQDate(today_).value_or(CalendarDay{}), std::nullopt));
}

QString TaskInfoModel::copyLabel() const { return toQString(confirmation_->buttonLabel()); }

void TaskInfoModel::copy() {
  // Without a task nothing is copied and no confirmation runs; with one, the confirmation runs
  // even when no clipboard is available.
  if (!task_) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(copyText());
  confirmation_->copied();
}

}  // namespace velmo
