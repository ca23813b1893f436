/*
 * Renders task model values as text and works out the local moment when a task's reminder fires.
 * Small helpers print an absent optional as null, a boolean as true or false, and a vector as a
 * bracketed list separated by commas. toString(Task) chains these helpers over every field in a
 * fixed order. operator<< streams that same text.
 */
#include "velmo/tasks/models/task.h"

#include <ostream>

namespace velmo {
namespace {

// An absent value prints as null. A present instant or day goes through the storage or date-only
// formatter.
std::string text(const std::optional<std::string>& value) { return value ? *value : "null"; }
std::string text(const std::optional<Instant>& value) { return value ? formatStorageTimestamp(*value) : "null"; }
std::string text(const std::optional<CalendarDay>& value) { return value ? formatDateOnly(*value) : "null"; }
std::string text(bool value) { return value ? "true" : "false"; }

// Puts ", " between items inside brackets: {"a", "b"} gives "[a, b]", and an empty vector gives
// "[]".
std::string list(const std::vector<std::string>& values) {
  std::string joined = "[";
  for (std::size_t i = 0; i < values.size(); ++i) joined += (i ? ", " : "") + values[i];
  return joined + "]";
}

// Converts each element with the toString overload found for T, then joins the results with list.
template <class T>
std::string listOf(const std::vector<T>& values) {
  std::vector<std::string> texts;
  for (const auto& value : values) texts.push_back(toString(value));
  return list(texts);
}

}  // namespace

// A moment exists only when the task has both a reminder time and a dated when. A someday or
// missing when gives nullopt. Otherwise the result is local midnight of that day plus the
// reminder's hours and minutes.
std::optional<LocalDateTime> Task::reminderMoment() const {
  const auto* date = whenDate(when);
  if (!reminderTime || !date) return std::nullopt;
  // duration_cast truncates, so a reminder of 9 h 30 min contributes only 9 h here, and the
  // minutes are added from minuteOfHour.
  const auto wholeHours = std::chrono::duration_cast<std::chrono::hours>(*reminderTime);
  return LocalDateTime{std::chrono::local_days{date->date}} + wholeHours + std::chrono::minutes{minuteOfHour(*reminderTime)};
}

std::string toString(const ChecklistItem& item) {
  return "ChecklistItem(id: " + item.id + ", title: " + item.title + ", isCompleted: " + text(item.isCompleted) +
         ", isDeleted: " + text(item.isDeleted) + ")";
}

std::string toString(const TaskAttachment& a) {
  return "TaskAttachment(id: " + a.id + ", taskId: " + a.taskId + ", userId: " + a.userId + ", filename: " +
         a.filename + ", mimeType: " + a.mimeType + ", byteSize: " + std::to_string(a.byteSize) + ", sha256: " +
         a.sha256 + ", remoteState: " + toString(a.remoteState) + ", createdAt: " + formatStorageTimestamp(a.createdAt) +
         ", updatedAt: " + formatStorageTimestamp(a.updatedAt) + ", accessScopeId: " + a.accessScopeId +
         ", deletedAt: " + text(a.deletedAt) + ")";
}

// Plain string lists go through list. Nested checklist items and attachments go through listOf,
// which embeds their own toString text.
std::string toString(const Task& t) {
  return "Task(id: " + t.id + ", title: " + t.title + ", notes: " + text(t.notes) + ", status: " + toString(t.status) +
         ", isArchived: " + text(t.isArchived) + ", isTrashed: " + text(t.isTrashed) +
         ", completedAt: " + text(t.completedAt) + ", canceledAt: " + text(t.canceledAt) +
         ", createdAt: " + text(t.createdAt) + ", updatedAt: " + text(t.updatedAt) + ", tags: " + list(t.tags) +
         ", tagIds: " + list(t.tagIds) + ", areaId: " + text(t.areaId) + ", projectId: " + text(t.projectId) +
         ", sectionId: " + text(t.sectionId) + ", when: " + toString(t.when) + ", deadline: " + text(t.deadline) +
         ", recurrenceInstanceOn: " + text(t.recurrenceInstanceOn) +
         ", recurrenceRule: " + (t.recurrenceRule ? toString(*t.recurrenceRule) : "null") +
         ", reminderTime: " + (t.reminderTime ? *formatReminderTime(*t.reminderTime) : "null") +
         ", hasRecurrence: " + text(t.hasRecurrence) + ", checklistItems: " + listOf(t.checklistItems) +
         ", attachments: " + listOf(t.attachments) + ", homeType: " + toString(t.homeType) + ")";
}

std::ostream& operator<<(std::ostream& out, const Task& task) { return out << toString(task); }

}  // namespace velmo
