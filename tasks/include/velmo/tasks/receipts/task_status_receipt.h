#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/enums/storage_enums.h"
#include "velmo/tasks/receipts/undo_rows.h"

namespace velmo {

// A task's finish state as stored.
struct TaskFinishFields {
  TaskStatus status = TaskStatus::active;
  std::optional<std::string> completedAt;
  std::optional<std::string> canceledAt;
  std::optional<std::string> archivedAt;
  std::string updatedAt;

  // Equal finish, whatever the change time.
  bool sameFinish(const TaskFinishFields& other) const {
    return status == other.status && completedAt == other.completedAt && canceledAt == other.canceledAt &&
           archivedAt == other.archivedAt;
  }
  bool operator==(const TaskFinishFields&) const = default;
};

struct ProjectFinishFields {
  ProjectStatus status = ProjectStatus::active;
  std::optional<std::string> completedAt;
  std::optional<std::string> canceledAt;
  std::string updatedAt;
  bool operator==(const ProjectFinishFields&) const = default;
};

struct ProjectFinishChange {
  std::string projectId;
  ProjectFinishFields before;
  ProjectFinishFields after;
  bool operator==(const ProjectFinishChange&) const = default;
};

// One task's finish change, and its project's when the same write changed it
// (reopening a task of a finished project reopens the project).
struct TaskStatusChange {
  std::string taskId;
  TaskFinishFields before;
  TaskFinishFields after;
  std::optional<ProjectFinishChange> project;
  bool operator==(const TaskStatusChange&) const = default;
};

// The task row's columns a repeat cycle touches, as stored.
struct TaskCycleTaskValues {
  TaskStatus status = TaskStatus::active;
  std::optional<std::string> completedAt;
  std::optional<std::string> canceledAt;
  std::optional<std::string> archivedAt;
  TaskWhenKind whenKind = TaskWhenKind::anytime;
  std::optional<std::string> whenOn;
  TaskWhenSlot whenSlot = TaskWhenSlot::day;
  std::optional<std::string> todaySortKey;
  std::optional<std::string> deadlineOn;
  std::optional<std::string> reminderTime;
  std::optional<std::string> recurrenceInstanceOn;
  std::optional<std::string> recurrenceRuleId;

  bool sameAs(const TaskCycleTaskValues& other) const { return *this == other; }
  bool operator==(const TaskCycleTaskValues&) const = default;
};

// The occurrence row of a cycle, as stored.
struct TaskCycleOccurrence {
  std::string recurrenceRuleId;
  std::string taskId;
  std::string occurrenceOn;
  TaskRecurrenceOccurrenceStatus status = TaskRecurrenceOccurrenceStatus::completed;
  std::string handledAt;

  bool sameAs(const TaskCycleOccurrence& other) const { return *this == other; }
  bool operator==(const TaskCycleOccurrence&) const = default;
};

// What one repeat cycle touches, read at one moment.
struct TaskCycleState {
  std::optional<TaskCycleTaskValues> taskValues;  // none: the task row is missing
  std::optional<bool> ruleIsActive;               // none: the rule row is missing
  UndoRowSnapshots<ChecklistUndoField> checklist;
  std::optional<TaskCycleOccurrence> occurrence;
  bool operator==(const TaskCycleState&) const = default;
};

// One advance of a repeating task to its next cycle.
struct TaskCycleReceipt {
  std::string taskId;
  std::string ruleId;
  std::string occurrenceId;
  TaskCycleState before;
  TaskCycleState after;

  std::vector<UndoRowChange<ChecklistUndoField>> checklistChanges() const {
    return diffUndoRows(before.checklist, after.checklist);
  }
  bool operator==(const TaskCycleReceipt&) const = default;
};

struct TaskStatusReceipt {
  std::vector<TaskStatusChange> changes;
  std::vector<TaskCycleReceipt> cycles;

  bool isEmpty() const { return changes.empty() && cycles.empty(); }
  // Status changes first, then cycles; a task may appear twice.
  std::vector<std::string> taskIds() const;
  bool operator==(const TaskStatusReceipt&) const = default;
};

// The five tables whose rows go to Recently Deleted, in the order every walk
// over them takes.
enum class TrashItemKind { task, project, projectSection, area, smartList };

// "TrashItemKind.task".
std::string toString(TrashItemKind kind);

// One row moved to, or restorable from, Recently Deleted.
struct TrashItem {
  TrashItemKind kind = TrashItemKind::task;
  std::string id;
  std::optional<std::string> deletedAt;    // as the row holds it, when known
  std::optional<std::string> fingerprint;  // tasks only: the row when the item was made

  // The kind's name, ":" and the id ("task:42"); lists of items match by it.
  std::string key() const;
  bool operator==(const TrashItem&) const = default;
};

// The rows one move to Recently Deleted stamped with one group id.
struct TrashGroupReceipt {
  std::string trashGroupId;
  std::vector<TrashItem> items;

  std::vector<std::string> taskIds() const;
  bool operator==(const TrashGroupReceipt&) const = default;
};

}  // namespace velmo
