/*
 * Applies task drag events to in-memory list snapshots for preview, and derives the order to
 * persist from them. A reorder event moves a block of tasks to an insert index, either in a flat
 * list or into a destination section. A membership drop appends tasks to another section.
 * orderedTaskIdsAfterVisibleReorder maps a reorder of the visible subset back onto the full id
 * order, and the remaining helpers pick a source section and decide whether a drop is accepted.
 */
#include "velmo/task_list_shared/models/task_list/task_reorder_events.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace velmo {

namespace {

// Formats ids as "[a, b]" for the toString output.
std::string joined(const std::vector<std::string>& ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? ", " : "") + ids[i];
  return text + "]";
}

std::unordered_set<std::string> idSet(const std::vector<std::string>& ids) { return {ids.begin(), ids.end()}; }

using TaskPtr = std::shared_ptr<const Task>;

}  // namespace

TaskReorderEvent TaskReorderEvent::withDestinationInsertIndex(std::size_t index) const {
  TaskReorderEvent copy = *this;
  copy.destinationInsertIndex = index;
  return copy;
}

// Missing section ids print as null.
std::string toString(const TaskReorderEvent& e) {
  return "TaskReorderEvent(taskIds: " + joined(e.taskIds) +
         ", destinationInsertIndex: " + std::to_string(e.destinationInsertIndex) +
         ", sourceSectionId: " + e.sourceSectionId.value_or("null") +
         ", destinationSectionId: " + e.destinationSectionId.value_or("null") + ")";
}

std::string toString(const TaskSectionReorderEvent& e) {
  return "TaskSectionReorderEvent(sectionId: " + e.sectionId +
         ", destinationInsertIndex: " + std::to_string(e.destinationInsertIndex) + ")";
}

std::ostream& operator<<(std::ostream& out, const TaskReorderEvent& event) { return out << toString(event); }

// The moved tasks keep their list order, not the event's id order, and are inserted at the clamped
// index among the remaining tasks. For example, [A,B,C,D] moving {B,D} to index 1 gives remaining
// [A,C] and result [A,B,D,C]. Returns the input unchanged when no id matches.
TaskList applyTaskReorderEvent(const TaskReorderEvent& event, const TaskList& tasks) {
  if (tasks.empty() || event.taskIds.empty()) return tasks;
  const auto moving = idSet(event.taskIds);
  TaskList moved;
  TaskList remaining;
  for (const auto& task : tasks) (moving.contains(task->id) ? moved : remaining).push_back(task);
  if (moved.empty()) return tasks;
  // An index past the end appends the block.
  const auto index = static_cast<std::ptrdiff_t>(std::min(event.destinationInsertIndex, remaining.size()));
  TaskList result(remaining.begin(), remaining.begin() + index);
  result.insert(result.end(), moved.begin(), moved.end());
  result.insert(result.end(), remaining.begin() + index, remaining.end());
  return result;
}

// Unlike the flat case, the block follows the event's id order, ids not found are skipped, and the
// insert index counts only tasks kept in the destination. Moved tasks are removed from every
// section. An absent or unknown destination leaves the sections unchanged.
std::vector<TaskSection> applyTaskReorderEventToSections(const TaskReorderEvent& event,
                                                         const std::vector<TaskSection>& sections) {
  if (!event.destinationSectionId) return sections;
  const auto destination = std::ranges::find(sections, *event.destinationSectionId, &TaskSection::id);
  if (destination == sections.end()) return sections;
  const auto moving = idSet(event.taskIds);
  std::unordered_map<std::string, TaskPtr> movedById;
  for (const auto& section : sections) {
    for (const auto& task : section.tasks) {
      if (moving.contains(task->id)) movedById[task->id] = task;
    }
  }
  TaskList block;
  for (const auto& id : event.taskIds) {
    if (auto found = movedById.find(id); found != movedById.end()) block.push_back(found->second);
  }
  std::vector<TaskSection> result;
  result.reserve(sections.size());
  for (const auto& section : sections) {
    TaskList kept;
    for (const auto& task : section.tasks) {
      if (!moving.contains(task->id)) kept.push_back(task);
    }
    // Comparing addresses picks the exact section that find returned.
    if (&section == &*destination) {
      const auto index = static_cast<std::ptrdiff_t>(std::min(event.destinationInsertIndex, kept.size()));
      kept.insert(kept.begin() + index, block.begin(), block.end());
    }
    result.push_back(section.withTasks(std::move(kept)));
  }
  return result;
}

// A flat pane is reordered directly; a sectioned pane reorders its sections and rebuilds the flat
// task list from them.
TaskListPaneReady applyTaskReorderPreview(const TaskReorderEvent& event, const TaskListPaneReady& ready) {
  if (event.taskIds.empty()) return ready;
  TaskListPaneReady result = ready;
  if (ready.sections.empty()) {
    result.tasks = applyTaskReorderEvent(event, ready.tasks);
  } else {
    result.sections = applyTaskReorderEventToSections(event, ready.sections);
    result.tasks = tasksOfSections(result.sections);
  }
  return result;
}

// Previews a drop that appends tasks to the end of the destination section. Returns the state
// unchanged when it is not ready or not sectioned, when every dragged task already sits outside
// the listed source sections (the drop already applied), or when no dragged task is found. The
// result is forced into sectioned mode.
TaskListPaneState applyTaskSectionMembershipPreview(const TaskSectionMembershipDropEvent& event,
                                                    const TaskListPaneState& state) {
  const auto* ready = readyOf(state);
  if (!ready || ready->sections.empty() || event.taskIds.empty()) return state;
  std::unordered_map<std::string, std::pair<std::string, TaskPtr>> holderById;
  for (const auto& section : ready->sections) {
    for (const auto& task : section.tasks) holderById[task->id] = {section.id, task};
  }
  if (!event.sourceSectionIds.empty()) {
    const auto sources = idSet(event.sourceSectionIds);
    const bool alreadyMoved = std::ranges::all_of(event.taskIds, [&](const std::string& id) {
      const auto found = holderById.find(id);
      return found != holderById.end() && !sources.contains(found->second.first);
    });
    if (alreadyMoved) return state;
  }
  const auto destination = std::ranges::find(ready->sections, event.destinationSectionId, &TaskSection::id);
  if (destination == ready->sections.end()) return state;
  TaskList moved;
  for (const auto& id : event.taskIds) {
    if (auto found = holderById.find(id); found != holderById.end()) moved.push_back(found->second.second);
  }
  if (moved.empty()) return state;
  const auto dropped = idSet(event.taskIds);
  TaskListPaneReady result = *ready;
  result.sections.clear();
  for (const auto& section : ready->sections) {
    TaskList kept;
    for (const auto& task : section.tasks) {
      if (!dropped.contains(task->id)) kept.push_back(task);
    }
    if (&section == &*destination) kept.insert(kept.end(), moved.begin(), moved.end());
    result.sections.push_back(section.withTasks(std::move(kept)));
  }
  result.tasks = tasksOfSections(result.sections);
  result.bodyMode = TaskListBodyMode::sectioned;
  return result;
}

// Reorders only the visible tasks that are also in the full list, writing them back into the slots
// they already held. With full [A,X,B,C] and visible [A,B,C], moving C to index 0 gives the
// preview [C,A,B] and the result [C,X,A,B]. Falls back to the full order if a visible id repeats,
// none is shown, or the preview lost one.
std::vector<std::string> orderedTaskIdsAfterVisibleReorder(const TaskReorderEvent& event,
                                                           const std::vector<std::string>& fullTaskIds,
                                                           const TaskListPaneReady& visible) {
  const std::unordered_set<std::string_view> full(fullTaskIds.begin(), fullTaskIds.end());
  std::unordered_set<std::string_view> shown;
  shown.reserve(visible.tasks.size());
  for (const auto& task : visible.tasks) {
    if (full.contains(task->id) && !shown.insert(task->id).second) return fullTaskIds;
  }
  if (shown.empty()) return fullTaskIds;
  const auto preview = applyTaskReorderPreview(event, visible);
  std::vector<std::string_view> reordered;
  reordered.reserve(shown.size());
  for (const auto& task : preview.tasks) {
    if (shown.contains(task->id)) reordered.push_back(task->id);
  }
  // Taken from the shown ids, so equal in length means equal as sets.
  if (reordered.size() != shown.size()) return fullTaskIds;
  std::vector<std::string> result;
  result.reserve(fullTaskIds.size());
  auto next = reordered.begin();
  for (const auto& id : fullTaskIds) result.emplace_back(shown.contains(id) ? *next++ : std::string_view(id));
  return result;
}

// Returns the section that holds the first task id, otherwise the first section.
std::string sourceSectionIdForMovedTasks(const std::vector<std::string>& taskIds,
                                         const std::vector<TaskSection>& sections) {
  if (!taskIds.empty()) {
    for (const auto& section : sections) {
      if (std::ranges::any_of(section.tasks, [&](const TaskPtr& task) { return task->id == taskIds.front(); })) {
        return section.id;
      }
    }
  }
  return sections.front().id;
}

// Accepts only when the destination exists and accepts membership drops, every dragged id is in
// some section, and at least one of them is in a different section. Dropping only tasks that are
// already in the destination is rejected.
bool canAcceptTaskSectionMembershipDrop(const std::string& destinationSectionId,
                                        const std::vector<TaskSection>& sections,
                                        const std::vector<std::string>& taskIds) {
  if (taskIds.empty()) return false;
  const auto destination = std::ranges::find(sections, destinationSectionId, &TaskSection::id);
  if (destination == sections.end() || !destination->acceptsMembershipDrop) return false;
  std::unordered_map<std::string, std::string> sectionById;
  for (const auto& section : sections) {
    for (const auto& task : section.tasks) sectionById[task->id] = section.id;
  }
  bool anyElsewhere = false;
  for (const auto& id : taskIds) {
    const auto found = sectionById.find(id);
    if (found == sectionById.end()) return false;
    anyElsewhere = anyElsewhere || found->second != destinationSectionId;
  }
  return anyElsewhere;
}

}  // namespace velmo
