/*
 * Turns list commands into writes on the tasks they target. TaskListCommandTarget decides which
 * tasks a command acts on. The free functions build date-shift requests grouped by their resulting
 * value. TaskListCommandTable checks whether a command is available and dispatches it to the
 * ports. The table calls readTarget_ at each check and at each run instead of holding a target, so
 * isEnabled and invoke each see the selection as it is at that moment. ports_ is a reference the
 * table does not own, so the ports must outlive it.
 */
#include "velmo/task_list_pane/task_list_command_table.h"

#include <algorithm>
#include <unordered_set>

namespace velmo {

TaskList TaskListCommandTarget::targetTasks() const {
  // Selected tasks win over the cursor. The cursor task is used alone only when nothing is
  // selected.
  if (!selectedTasks.empty()) return selectedTasks;
  if (cursorTask) return {cursorTask};
  return {};
}

std::vector<std::string> TaskListCommandTarget::cursorTargetTaskIds() const {
  if (!cursorTask) return {};
  // The cursor acts for the whole selection only when it sits inside that selection. For example,
  // with selection {a,b} and cursor on b the result is {a,b}; with the cursor on c it is {c}.
  if (std::ranges::find(selectedIds, cursorTask->id) != selectedIds.end()) return selectedIds;
  return {cursorTask->id};
}

std::vector<std::string> TaskListCommandTarget::reorderTaskIds() const {
  // Same rule as targetTasks, but in ids: the selection first, then the cursor alone.
  if (!selectedIds.empty()) return selectedIds;
  if (cursorTask) return {cursorTask->id};
  return {};
}

CalendarDay addCalendarDays(CalendarDay day, int days) {
  // Adds whole days through sys_days, so month and year ends roll over. For example, 31 January
  // plus 1 day is 1 February, and negative counts go back.
  return CalendarDay{std::chrono::sys_days{day} + std::chrono::days{days}};
}

namespace {

// Groups ids by an equal new value, groups in the order of first appearance.
template <class Value>
std::vector<std::pair<Value, std::vector<std::string>>> groupByValue(
    const TaskList& tasks, const std::function<std::optional<Value>(const Task&)>& newValue) {
  // Groups are found by linear search, so their order follows each value's first appearance in the
  // task list.
  std::vector<std::pair<Value, std::vector<std::string>>> groups;
  for (const auto& task : tasks) {
    const auto value = newValue(*task);
    // Tasks with no new value are left out entirely, so no request touches them.
    if (!value) continue;
    auto group = std::ranges::find_if(groups, [&](const auto& g) { return g.first == *value; });
    if (group == groups.end()) {
      groups.push_back({*value, {task->id}});
    } else {
      group->second.push_back(task->id);
    }
  }
  return groups;
}

}  // namespace

std::vector<TaskWhenUpdateRequest> shiftedWhenRequests(const TaskList& tasks, int days) {
  std::vector<TaskWhenUpdateRequest> requests;
  const std::function<std::optional<TaskWhenDate>(const Task&)> shifted =
      [days](const Task& task) -> std::optional<TaskWhenDate> {
    // Only dated when values shift. Someday and unset when values give nullopt and are skipped.
    const auto* date = task.when ? std::get_if<TaskWhenDate>(&*task.when) : nullptr;
    if (!date) return std::nullopt;
    // The slot is kept. For example, a morning task on the 3rd shifted by 1 becomes a morning task
    // on the 4th.
    return TaskWhenDate{addCalendarDays(date->date, days), date->slot};
  };
  // Tasks whose shifted values are equal share one request. For example, tasks a and b on the 3rd
  // and task c on the 4th, shifted by 1, give the requests (4th, {a,b}) and (5th, {c}).
  for (auto& [when, ids] : groupByValue(tasks, shifted)) requests.push_back({std::move(ids), when});
  return requests;
}

std::vector<TaskDeadlineUpdateRequest> shiftedDeadlineRequests(const TaskList& tasks, int days) {
  std::vector<TaskDeadlineUpdateRequest> requests;
  const std::function<std::optional<CalendarDay>(const Task&)> shifted =
      [days](const Task& task) -> std::optional<CalendarDay> {
    // Tasks without a deadline are skipped. Shifting never adds a deadline.
    if (!task.deadline) return std::nullopt;
    return addCalendarDays(*task.deadline, days);
  };
  for (auto& [day, ids] : groupByValue(tasks, shifted)) {
    requests.push_back({std::move(ids), TaskFieldSet<CalendarDay>{day}});
  }
  return requests;
}

TaskListCommandTable::TaskListCommandTable(std::function<TaskListCommandTarget()> readTarget,
                                           TaskListCommandPorts& ports, TaskListCommandAvailability availability,
                                           std::function<CalendarDay()> today,
                                           std::function<std::set<TaskWhenSlot>()> enabledSlots)
    : readTarget_(std::move(readTarget)),
      ports_(ports),
      availability_(std::move(availability)),
      today_(std::move(today)),
      enabledSlots_(std::move(enabledSlots)) {}

bool TaskListCommandTable::isEnabled(const TaskListCommand& command) const {
  // Read-only disables every command before the target is even read.
  if (availability_.readOnly) return false;
  const TaskListCommandTarget target = readTarget_();
  // Commands act only while the list has keyboard focus.
  if (!target.hasKeyboardFocus) return false;
  const bool hasTargets = !target.targetTasks().empty();
  return std::visit(
      [&](const auto& c) -> bool {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, DuplicateSelectedTasksCommand>) {
          // Duplicate needs a cursor task and ignores the rest of the selection.
          return target.cursorTask != nullptr;
        } else if constexpr (std::is_same_v<C, DeleteSelectionCommand>) {
          // Delete acts only on selectedIds, never on the cursor alone.
          return availability_.canDelete && !target.selectedIds.empty();
        } else if constexpr (std::is_same_v<C, MoveSelectedTasksCommand>) {
          // Move stays enabled while reorder is blocked if a blocked handler exists, so the key
          // press can reach moveSelected and report why it cannot move.
          return (availability_.canReorder || availability_.onReorderBlocked) && hasTargets;
        } else {
          return hasTargets;
        }
      },
      command);
}

bool TaskListCommandTable::invoke(const TaskListCommand& command) const {
  // invoke checks availability again and reads a fresh target. A false return means nothing ran.
  if (!isEnabled(command)) return false;
  const TaskListCommandTarget target = readTarget_();
  std::visit(
      [&](const auto& c) {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, CompleteSelectedTasksCommand>) {
          // Complete and cancel use the cursor-target rule, while the shifts use targetTasks.
          completeTasks(target.cursorTargetTaskIds());
        } else if constexpr (std::is_same_v<C, CancelSelectedTasksCommand>) {
          cancelTasks(target.cursorTargetTaskIds());
        } else if constexpr (std::is_same_v<C, DuplicateSelectedTasksCommand>) {
          duplicateTask(target.cursorTask->id);
        } else if constexpr (std::is_same_v<C, DeleteSelectionCommand>) {
          deleteTasks(target.selectedIds);
        } else if constexpr (std::is_same_v<C, MoveSelectedTasksCommand>) {
          moveSelected(c);
        } else if constexpr (std::is_same_v<C, ShiftTaskWhenCommand>) {
          shiftWhen(c.days);
        } else if constexpr (std::is_same_v<C, ShiftTaskDeadlineCommand>) {
          shiftDeadline(c.days);
        } else if constexpr (std::is_same_v<C, ApplyTaskWhenPresetCommand>) {
          applyWhenPreset(c.preset);
        }
      },
      command);
  return true;
}

void TaskListCommandTable::moveSelected(const MoveSelectedTasksCommand& command) const {
  // When reorder is blocked, the handler is told if there is one, and nothing moves.
  if (!availability_.canReorder) {
    if (availability_.onReorderBlocked) availability_.onReorderBlocked();
    return;
  }
  const TaskListCommandTarget target = readTarget_();
  const auto ids = target.reorderTaskIds();
  if (ids.empty()) return;
  const std::unordered_set<std::string> moved(ids.begin(), ids.end());
  const auto holdsMoved = [&](const TaskList& tasks) {
    return std::ranges::any_of(tasks, [&](const auto& t) { return moved.contains(t->id); });
  };
  // Without sections, the whole task list is the scope.
  const TaskList* scope = &target.tasks;
  std::optional<std::string> sectionId;
  int sectionsHolding = 0;
  for (const auto& section : target.sections) {
    if (!holdsMoved(section.tasks)) continue;
    if (++sectionsHolding > 1) return;  // a move never spans sections
    // The scope narrows to the one section that holds moved tasks. That section's other tasks
    // become the tasks the block moves past.
    scope = &section.tasks;
    sectionId = section.id;
  }
  std::vector<std::string> moving;
  std::size_t others = 0;
  std::optional<std::size_t> current;
  // current is the first moved task's index among the non-moved tasks, and others counts the tasks
  // the block can pass. For example, in scope [a,X,b,c] moving X, current is 1 and others is 3.
  for (const auto& task : *scope) {
    if (moved.contains(task->id)) {
      if (!current) current = others;
      moving.push_back(task->id);
    } else {
      ++others;
    }
  }
  if (moving.empty()) return;
  std::size_t destination = 0;
  if (command.toEdge) {
    // An edge move goes to the top when delta is below 0, and otherwise to after the last other
    // task.
    destination = command.delta < 0 ? 0 : others;
  } else {
    const auto wanted = static_cast<long long>(*current) + command.delta;
    // A step move adds delta and is clamped to 0..others. With the example above, delta -1 gives
    // 0, and delta +5 clamps to 3.
    destination = static_cast<std::size_t>(std::clamp<long long>(wanted, 0, static_cast<long long>(others)));
  }
  // No event is sent when the block already sits at its destination, for example when moving the
  // top task up.
  if (destination == *current) return;
  // Source and destination sections are the same, because a keyboard move stays inside its
  // section.
  ports_.reorderTasks(TaskReorderEvent{std::move(moving), destination, sectionId, sectionId});
}

void TaskListCommandTable::shiftWhen(int days) const {
  auto requests = shiftedWhenRequests(readTarget_().targetTasks(), days);
  if (!requests.empty()) ports_.updateTasksWhen(std::move(requests));
}

void TaskListCommandTable::shiftDeadline(int days) const {
  auto requests = shiftedDeadlineRequests(readTarget_().targetTasks(), days);
  if (!requests.empty()) ports_.updateTasksDeadline(std::move(requests));
}

void TaskListCommandTable::applyWhenPreset(TaskWhenShortcutPreset preset) const {
  // Presets act on the cursor's targets and do nothing when no cursor task is set.
  const auto ids = readTarget_().cursorTargetTaskIds();
  if (ids.empty()) return;
  switch (preset) {
    case TaskWhenShortcutPreset::today: return whenToday(ids);
    case TaskWhenShortcutPreset::evening: return whenToday(ids, TaskWhenSlot::evening);
    // anytime clears the when, and someday sets the someday marker.
    case TaskWhenShortcutPreset::anytime: return setWhen(ids, std::nullopt);
    case TaskWhenShortcutPreset::someday: return setWhen(ids, TaskWhenSomeday{});
  }
}

void TaskListCommandTable::completeTasks(const std::vector<std::string>& ids) const {
  // Empty id lists never reach the ports, in this helper and in the ones below.
  if (!ids.empty()) ports_.completeTasks(ids);
}
void TaskListCommandTable::cancelTasks(const std::vector<std::string>& ids) const {
  if (!ids.empty()) ports_.cancelTasks(ids);
}
void TaskListCommandTable::reopenTasks(const std::vector<std::string>& ids) const {
  if (!ids.empty()) ports_.reopenTasks(ids);
}
void TaskListCommandTable::deleteTasks(const std::vector<std::string>& ids) const {
  if (!ids.empty()) ports_.deleteTasks(ids);
}
void TaskListCommandTable::duplicateTask(const std::string& id) const { ports_.duplicateTask(id); }
void TaskListCommandTable::removeFromContainer(const std::vector<std::string>& ids) const {
  if (!ids.empty()) ports_.moveTasksToDestination(TaskMovementNone{}, ids);
}

void TaskListCommandTable::setWhen(const std::vector<std::string>& ids, OptionalTaskWhen when) const {
  if (ids.empty()) return;
  ports_.updateTasksWhen({TaskWhenUpdateRequest{ids, std::move(when)}});
}

void TaskListCommandTable::whenToday(const std::vector<std::string>& ids, TaskWhenSlot slot) const {
  // A slot that is not enabled falls back to the whole day, and the day slot is always allowed.
  // For example, evening with only morning enabled gives day.
  if (slot != TaskWhenSlot::day && !enabledSlots_().contains(slot)) slot = TaskWhenSlot::day;
  setWhen(ids, TaskWhenDate{today_(), slot});
}

}  // namespace velmo
