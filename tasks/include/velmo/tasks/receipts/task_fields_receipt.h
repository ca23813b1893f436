#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/receipts/undo_rows.h"

namespace velmo {

// The undoable values of one task, as stored (tags: live tag ids, ascending).
struct TaskFieldValues {
  std::string title;
  std::optional<std::string> notes;
  TaskHomeType homeType = TaskHomeType::inbox;
  std::optional<std::string> areaId;
  std::optional<std::string> projectId;
  std::optional<std::string> sectionId;
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  std::optional<std::string> deadlineOn;
  std::optional<std::string> reminderTime;
  std::optional<std::string> todaySortKey;
  std::string sortKey;
  std::optional<std::string> recurrenceInstanceOn;
  std::vector<std::string> tags;
  std::optional<TaskRecurrenceRule> repeat;

  // The members whose values differ, in declaration order.
  std::vector<TaskUndoField> differencesTo(const TaskFieldValues& other) const;
  bool operator==(const TaskFieldValues&) const = default;
};

struct TaskFieldsChange {
  std::string taskId;
  TaskFieldValues before;
  TaskFieldValues after;
  bool operator==(const TaskFieldsChange&) const = default;
};

struct TaskFieldsReceipt {
  std::vector<TaskFieldsChange> changes;
  std::vector<UndoRowChange<ChecklistUndoField>> checklistChanges;

  bool isEmpty() const { return changes.empty() && checklistChanges.empty(); }
  // Distinct, first seen first: field changes, then the checklist lines' tasks.
  std::vector<std::string> taskIds() const;
  bool operator==(const TaskFieldsReceipt&) const = default;
};

// A project write together with what it changed of its tasks.
struct ProjectUndoReceipt {
  UndoRowReceipt<ProjectUndoField> project;
  TaskStatusReceipt taskStatuses;
  TaskFieldsReceipt taskFields;

  bool isEmpty() const { return project.isEmpty() && taskStatuses.isEmpty() && taskFields.isEmpty(); }
  bool operator==(const ProjectUndoReceipt&) const = default;
};

}  // namespace velmo
