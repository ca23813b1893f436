#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"
#include "velmo/tasks/requests/task_movement_destination.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

// What a list command acts on, read afresh for every test and every run.
struct TaskListCommandTarget {
  std::shared_ptr<const Task> cursorTask;  // only when the cursor row is also selected
  TaskList selectedTasks;                  // the selected rows, in row order
  std::vector<std::string> selectedIds;    // the selection as the list holds it
  TaskList tasks;                          // the open rows in display order
  std::vector<TaskSection> sections;       // empty for a flat list
  bool hasKeyboardFocus = false;

  // The selected rows, else the cursor task alone.
  TaskList targetTasks() const;
  // The whole selection when it holds the cursor task, else the cursor task alone.
  std::vector<std::string> cursorTargetTaskIds() const;
  // The selection, else the cursor task.
  std::vector<std::string> reorderTaskIds() const;
};

enum class TaskWhenShortcutPreset { today, evening, anytime, someday };

struct CompleteSelectedTasksCommand {};
struct CancelSelectedTasksCommand {};
struct DuplicateSelectedTasksCommand {};
struct DeleteSelectionCommand {};
struct MoveSelectedTasksCommand {
  int delta = 1;
  bool toEdge = false;
};
struct ShiftTaskWhenCommand {
  int days = 1;
};
struct ShiftTaskDeadlineCommand {
  int days = 1;
};
struct ApplyTaskWhenPresetCommand {
  TaskWhenShortcutPreset preset = TaskWhenShortcutPreset::today;
};

// The list's editing commands.
using TaskListCommand =
    std::variant<ApplyTaskWhenPresetCommand, ShiftTaskWhenCommand, ShiftTaskDeadlineCommand, CompleteSelectedTasksCommand,
                 CancelSelectedTasksCommand, DuplicateSelectedTasksCommand, DeleteSelectionCommand,
                 MoveSelectedTasksCommand>;

// Where the commands write; the pane implements it over its write intents.
class TaskListCommandPorts {
 public:
  virtual ~TaskListCommandPorts() = default;
  virtual void reorderTasks(const TaskReorderEvent& event) = 0;
  virtual void deleteTasks(const std::vector<std::string>& ids) = 0;
  virtual void duplicateTask(const std::string& id) = 0;
  virtual void cancelTasks(const std::vector<std::string>& ids) = 0;
  virtual void completeTasks(const std::vector<std::string>& ids) = 0;
  virtual void reopenTasks(const std::vector<std::string>& ids) = 0;
  virtual void updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests) = 0;
  virtual void updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests) = 0;
  virtual void moveTasksToDestination(const TaskMovementDestination& destination,
                                      const std::vector<std::string>& ids) = 0;
};

struct TaskListCommandAvailability {
  bool readOnly = false;
  bool canReorder = false;
  bool canDelete = false;
  std::function<void()> onReorderBlocked;  // only while the view's sorting blocks reordering
};

// The list's commands over a fresh target each time. Keeps no state.
class TaskListCommandTable {
 public:
  TaskListCommandTable(std::function<TaskListCommandTarget()> readTarget, TaskListCommandPorts& ports,
                       TaskListCommandAvailability availability, std::function<CalendarDay()> today,
                       std::function<std::set<TaskWhenSlot>()> enabledSlots);

  bool isEnabled(const TaskListCommand& command) const;
  // Runs the command when it is enabled; true when it was.
  bool invoke(const TaskListCommand& command) const;

  void moveSelected(const MoveSelectedTasksCommand& command) const;
  void shiftWhen(int days) const;
  void shiftDeadline(int days) const;
  void applyWhenPreset(TaskWhenShortcutPreset preset) const;

  void completeTasks(const std::vector<std::string>& ids) const;
  void cancelTasks(const std::vector<std::string>& ids) const;
  void reopenTasks(const std::vector<std::string>& ids) const;
  void deleteTasks(const std::vector<std::string>& ids) const;
  void duplicateTask(const std::string& id) const;
  void removeFromContainer(const std::vector<std::string>& ids) const;
  // None: anytime.
  void setWhen(const std::vector<std::string>& ids, OptionalTaskWhen when) const;
  // Today in the slot, folded to the day slot when the slot is switched off.
  void whenToday(const std::vector<std::string>& ids, TaskWhenSlot slot = TaskWhenSlot::day) const;

 private:
  std::function<TaskListCommandTarget()> readTarget_;
  TaskListCommandPorts& ports_;
  TaskListCommandAvailability availability_;
  std::function<CalendarDay()> today_;
  std::function<std::set<TaskWhenSlot>()> enabledSlots_;
};

// Calendar-day arithmetic: never through a time of day.
CalendarDay addCalendarDays(CalendarDay day, int days);
// One request per new value, in the order of first appearance.
std::vector<TaskWhenUpdateRequest> shiftedWhenRequests(const TaskList& tasks, int days);
std::vector<TaskDeadlineUpdateRequest> shiftedDeadlineRequests(const TaskList& tasks, int days);

}  // namespace velmo
