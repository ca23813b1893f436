/*
 * Builds Task values from stored rows in two ways: from a mapped TaskRow plus its loaded children,
 * or straight from a statement row through TaskRecordReader, which finds task columns by name.
 * Both paths fill the same view of borrowed strings and pass it to one converter, which copies
 * texts and parses timestamps, dates, the when and the reminder time. The reader's select list,
 * its column lookup and the TaskColumn enum all follow kTaskColumnNames, so the enum and that
 * array must stay in step. Attachment rows are mapped on their own, with required timestamps.
 */
#include "velmo/tasks/mappers/task_mapper.h"

#include <algorithm>

#include "velmo/base/errors.h"
#include "velmo/tasks/mappers/task_when_mapper.h"

namespace velmo {
namespace {

// The view borrows the string and is valid only while the row lives.
std::optional<std::string_view> view(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return std::string_view(*text);
}

// A rule id that is empty or all blanks counts as no rule.
bool hasRuleId(std::optional<std::string_view> ruleId) {
  return ruleId && ruleId->find_first_not_of(" \t\n\r\f\v") != std::string_view::npos;
}

// The stored values of a tasks row that make its task, read in place.
struct TaskColumnsView {
  // Every view points into the row being read; mapTaskColumns copies what it keeps.
  std::string_view id;
  std::string_view title;
  std::optional<std::string_view> notes;
  TaskStatus status = TaskStatus::active;
  std::optional<std::string_view> completedAt;
  std::optional<std::string_view> canceledAt;
  bool isArchived = false;
  bool isTrashed = false;
  TaskHomeType homeType = TaskHomeType::inbox;
  std::optional<std::string_view> areaId;
  std::optional<std::string_view> projectId;
  std::optional<std::string_view> sectionId;
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string_view> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  std::optional<std::string_view> deadlineOn;
  std::optional<std::string_view> reminderTime;
  std::optional<std::string_view> recurrenceRuleId;
  std::optional<std::string_view> recurrenceInstanceOn;
  std::string_view createdAt;
  std::string_view updatedAt;
};

std::optional<std::string> owned(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

// Everything but the children, which the caller loads.
Task mapTaskColumns(const TaskColumnsView& row) {
  Task task;
  task.id = row.id;
  task.title = row.title;
  task.notes = owned(row.notes);
  task.status = row.status;
  task.isArchived = row.isArchived;
  task.isTrashed = row.isTrashed;
  // A timestamp text neither reader accepts becomes none here rather than an error, createdAt and
  // updatedAt included.
  task.completedAt = parseStorageTimestamp(row.completedAt);
  task.canceledAt = parseStorageTimestamp(row.canceledAt);
  task.createdAt = parseStorageTimestamp(row.createdAt);
  task.updatedAt = parseStorageTimestamp(row.updatedAt);
  task.areaId = owned(row.areaId);
  task.projectId = owned(row.projectId);
  task.sectionId = owned(row.sectionId);
  task.when = mapTaskWhenStorageRecord(row.whenKind, row.whenOn, row.whenSlot);
  task.deadline = parseDateOnly(row.deadlineOn);
  task.recurrenceInstanceOn = parseDateOnly(row.recurrenceInstanceOn);
  task.reminderTime = parseReminderTime(row.reminderTime);
  // Only the presence of a rule id is kept; the rule itself comes from the caller.
  task.hasRecurrence = hasRuleId(row.recurrenceRuleId);
  task.homeType = row.homeType;
  return task;
}

// The columns the reader finds by name, in the order of its positions.
enum class TaskColumn : std::size_t {
  // Each value indexes kTaskColumnNames and positions_, so both lists must keep the same order and
  // length.
  id, title, notes, status, completedAt, canceledAt, archivedAt, homeType, areaId, projectId, sectionId,
  whenKind, whenOn, whenSlot, deadlineOn, reminderTime, recurrenceRuleId, recurrenceInstanceOn, createdAt,
  updatedAt, deletedAt,
};
constexpr std::string_view kTaskColumnNames[] = {
    "id", "title", "notes", "status", "completed_at", "canceled_at", "archived_at", "home_type", "area_id",
    "project_id", "section_id", "when_kind", "when_on", "when_slot", "deadline_on", "reminder_time",
    "recurrence_rule_id", "recurrence_instance_on", "created_at", "updated_at", "deleted_at",
};
// Marks a name missing from the result set; reading it gives none for optional columns and an
// error for required ones.
constexpr std::size_t kMissingColumn = static_cast<std::size_t>(-1);

}  // namespace

Task mapTaskRecord(const TaskRow& row, std::vector<TaskAttachment> attachments,
                   std::vector<ChecklistItem> checklistItems, std::optional<TaskRecurrenceRule> recurrenceRule,
                   std::vector<std::string> tagIds, std::vector<std::string> tags) {
  // archived_at and deleted_at are reduced to flags; their times are not carried into Task.
  Task task = mapTaskColumns(TaskColumnsView{
      .id = row.id,
      .title = row.title,
      .notes = view(row.notes),
      .status = row.status,
      .completedAt = view(row.completedAt),
      .canceledAt = view(row.canceledAt),
      .isArchived = row.archivedAt.has_value(),
      .isTrashed = row.deletedAt.has_value(),
      .homeType = row.homeType,
      .areaId = view(row.areaId),
      .projectId = view(row.projectId),
      .sectionId = view(row.sectionId),
      .whenKind = row.whenKind,
      .whenOn = view(row.whenOn),
      .whenSlot = row.whenSlot,
      .deadlineOn = view(row.deadlineOn),
      .reminderTime = view(row.reminderTime),
      .recurrenceRuleId = view(row.recurrenceRuleId),
      .recurrenceInstanceOn = view(row.recurrenceInstanceOn),
      .createdAt = row.createdAt,
      .updatedAt = row.updatedAt,
  });
  task.tags = std::move(tags);
  task.tagIds = std::move(tagIds);
  task.recurrenceRule = std::move(recurrenceRule);
  task.checklistItems = std::move(checklistItems);
  task.attachments = std::move(attachments);
  return task;
}

// Gives "tasks.id, tasks.title, ..." in kTaskColumnNames order.
std::string TaskRecordReader::selectList() {
  std::string list;
  for (const std::string_view name : kTaskColumnNames) {
    if (!list.empty()) list += ", ";
    list += "tasks.";
    list += name;
  }
  return list;
}

TaskRecordReader::TaskRecordReader(const std::vector<std::string>& columnNames) {
  // Each name is looked up once here, so reading rows needs no name search; a repeated name
  // resolves to its first position.
  for (const std::string_view name : kTaskColumnNames) {
    const auto found = std::find(columnNames.begin(), columnNames.end(), name);
    positions_.push_back(found == columnNames.end() ? kMissingColumn
                                                    : static_cast<std::size_t>(found - columnNames.begin()));
  }
}

namespace {

// The columns of one row read as TaskRow's mapping reads them: text, NULL as
// none, any other value refused (the columns' text affinity stores numbers as
// text, so only a BLOB can arrive here).
class ColumnReader {
 public:
  // Both members are references, so a ColumnReader lives only for one read call.
  ColumnReader(const StatementRow& row, const std::vector<std::size_t>& positions) : row_(row), positions_(positions) {}

  std::optional<std::string_view> optionalText(TaskColumn column) const {
    const std::size_t position = positions_[static_cast<std::size_t>(column)];
    // A column the query did not select reads as NULL.
    if (position == kMissingColumn) return std::nullopt;
    std::optional<std::string_view> text;
    // A false return is reported as the wrong type, naming the column.
    if (!row_[position].readTextOrNull(text)) throw wrongType(column);
    return text;
  }

  std::string_view text(TaskColumn column) const {
    if (auto text = optionalText(column)) return *text;
    // On a required column, a NULL or an unselected column becomes a StateError.
    throw nullInColumn(column);
  }

  // Stored texts only, as the enum columns of a TaskRow are read.
  template <class Enum>
  Enum storageEnum(TaskColumn column) const {
    // The text is required, so a NULL or missing enum column throws before conversion.
    return EnumText<Enum>::ConverterType::fromSql(text(column));
  }

 private:
  static std::string name(TaskColumn column) { return std::string(kTaskColumnNames[static_cast<std::size_t>(column)]); }
  static StateError wrongType(TaskColumn column) {
    return StateError("Column tasks." + name(column) + " holds a value of the wrong type.");
  }
  static StateError nullInColumn(TaskColumn column) {
    return StateError("A NULL value was read from the non-nullable column tasks." + name(column) + ".");
  }

  const StatementRow& row_;
  const std::vector<std::size_t>& positions_;
};

}  // namespace

Task TaskRecordReader::read(const StatementRow& row) const {
  using enum TaskColumn;
  // The designated initializers run top to bottom, so the first failing column throws and later
  // ones are not read.
  const ColumnReader columns(row, positions_);
  return mapTaskColumns(TaskColumnsView{
      .id = columns.text(id),
      .title = columns.text(title),
      .notes = columns.optionalText(notes),
      .status = columns.storageEnum<TaskStatus>(status),
      .completedAt = columns.optionalText(completedAt),
      .canceledAt = columns.optionalText(canceledAt),
      .isArchived = columns.optionalText(archivedAt).has_value(),
      .isTrashed = columns.optionalText(deletedAt).has_value(),
      .homeType = columns.storageEnum<TaskHomeType>(homeType),
      .areaId = columns.optionalText(areaId),
      .projectId = columns.optionalText(projectId),
      .sectionId = columns.optionalText(sectionId),
      .whenKind = columns.storageEnum<TaskWhenKind>(whenKind),
      .whenOn = columns.optionalText(whenOn),
      .whenSlot = columns.storageEnum<TaskWhenSlot>(whenSlot),
      .deadlineOn = columns.optionalText(deadlineOn),
      .reminderTime = columns.optionalText(reminderTime),
      .recurrenceRuleId = columns.optionalText(recurrenceRuleId),
      .recurrenceInstanceOn = columns.optionalText(recurrenceInstanceOn),
      .createdAt = columns.text(createdAt),
      .updatedAt = columns.text(updatedAt),
  });
}

std::optional<std::string> TaskRecordReader::recurrenceRuleId(const StatementRow& row) const {
  const ColumnReader columns(row, positions_);
  // Copied out so it outlives the statement row.
  return owned(columns.optionalText(TaskColumn::recurrenceRuleId));
}

TaskAttachment mapTaskAttachmentRecord(const TaskAttachmentRow& row) {
  // Unlike task rows, attachment times are required and throw FormatError when unreadable; only
  // deletedAt may be missing.
  return TaskAttachment{
      .id = row.id,
      .taskId = row.taskId,
      .userId = row.userId,
      .filename = row.filename,
      .mimeType = row.mimeType,
      .byteSize = row.byteSize,
      .sha256 = row.checksumSha256,
      .remoteState = row.remoteState,
      .createdAt = parseStorageTimestampUtcRequired(row.createdAt),
      .updatedAt = parseStorageTimestampUtcRequired(row.updatedAt),
      .accessScopeId = row.accessScopeId,
      .deletedAt = parseStorageTimestampUtc(view(row.deletedAt)),
  };
}

}  // namespace velmo
