/*
 * Converts a task's When value between its in-memory form and its kind, date-text and slot
 * columns, in both directions. mapTaskWhenStorageValue produces the stored columns.
 * mapTaskWhenValue adds a today sort key for dates that have already arrived. The two companion
 * builders copy those columns, plus an update timestamp, into a task or project change.
 */
#include "velmo/tasks/mappers/task_when_mapper.h"

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

OptionalTaskWhen mapTaskWhenStorageRecord(TaskWhenKind whenKind, std::optional<std::string_view> whenOn,
                                          TaskWhenSlot whenSlot) {
  // Anytime gives no When, and so does a date kind whose text is missing or unreadable.
  switch (whenKind) {
    case TaskWhenKind::someday:
      return TaskWhenSomeday{};
    case TaskWhenKind::date:
      if (const auto day = parseDateOnly(whenOn)) return TaskWhenDate{*day, whenSlot};
      return std::nullopt;
    case TaskWhenKind::anytime:
      break;
  }
  return std::nullopt;
}

TaskWhenStorageColumns mapTaskWhenStorageValue(const OptionalTaskWhen& when) {
  if (const auto* date = whenDate(when)) return {TaskWhenKind::date, formatDateOnly(date->date), date->slot};
  // Someday stores no date and uses the day slot as a fixed filler; a value that is neither a date
  // nor someday gets default-built columns.
  if (isSomeday(when)) return {TaskWhenKind::someday, std::nullopt, TaskWhenSlot::day};
  return {};
}

TaskWhenColumns mapTaskWhenValue(const OptionalTaskWhen& when, CalendarDay today,
                                 const std::function<std::string()>& nextSortKey) {
  const TaskWhenStorageColumns stored = mapTaskWhenStorageValue(when);
  TaskWhenColumns columns{stored.whenKind, stored.whenOn, stored.whenSlot, std::nullopt};
  // nextSortKey is called only for a date on or before today, such as today or yesterday, and
  // never for later dates or for someday.
  if (const auto* date = whenDate(when); date && date->date <= today) columns.todaySortKey = nextSortKey();
  return columns;
}

TasksCompanion taskWhenCompanion(const TaskWhenColumns& columns, const std::string& updatedAt) {
  TasksCompanion change;
  change.whenKind = columns.whenKind;
  change.whenOn = columns.whenOn;
  change.whenSlot = columns.whenSlot;
  change.todaySortKey = columns.todaySortKey;
  change.updatedAt = updatedAt;
  return change;
}

ProjectsCompanion projectWhenCompanion(const TaskWhenStorageColumns& when, const std::string& updatedAt) {
  ProjectsCompanion change;
  change.whenKind = when.whenKind;
  change.whenOn = when.whenOn;
  change.whenSlot = when.whenSlot;
  change.updatedAt = updatedAt;
  return change;
}

}  // namespace velmo
