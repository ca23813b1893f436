/*
 * Keeps optimistic layout changes on screen until the stored data catches up. The changes are a
 * task move, a section move, a drop into a section, and tasks removed from view. Each pending
 * layout replays itself on a pane state through apply and reports through isShownBy whether that
 * state already shows it. Moves capture the ids of the destination's neighbours when captured, so
 * a replay lands beside the same neighbours even if indexes shift. PendingTaskLayouts applies its
 * holds in insertion order and drops them through reconcile and settle once they are written or
 * shown.
 */
#include "velmo/task_list_shared/models/task_list/pending_task_layouts.h"

#include <algorithm>
#include <unordered_set>

namespace velmo {

namespace {

using TaskPtr = std::shared_ptr<const Task>;

// The destination is the flat task list when the pane has no sections or the event names no
// section. An unknown section gives an empty list.
std::vector<std::string> destinationIds(const TaskReorderEvent& event, const TaskListPaneReady& ready) {
  if (ready.sections.empty() || !event.destinationSectionId) return taskIdsOf(ready.tasks);
  const auto section = std::ranges::find(ready.sections, *event.destinationSectionId, &TaskSection::id);
  return section == ready.sections.end() ? std::vector<std::string>{} : taskIdsOf(section->tasks);
}

// Leaves out the moving tasks, so insert indexes count only the rows that stay.
std::vector<std::string> remainingDestinationIds(const TaskReorderEvent& event, const TaskListPaneReady& ready) {
  const std::unordered_set<std::string> moving(event.taskIds.begin(), event.taskIds.end());
  auto ids = destinationIds(event, ready);
  std::erase_if(ids, [&](const std::string& id) { return moving.contains(id); });
  return ids;
}

// Returns the ids on either side of the clamped index. Example: for remaining A,B,C, index 1 gives
// (A,B) and index 5 gives (C, none).
template <class Ids>
std::pair<std::optional<std::string>, std::optional<std::string>> neighboursAt(const Ids& remaining, std::size_t index) {
  const auto i = std::min(index, remaining.size());
  return {i > 0 ? std::optional<std::string>(remaining[i - 1]) : std::nullopt,
          i < remaining.size() ? std::optional<std::string>(remaining[i]) : std::nullopt};
}

// Where a held move goes now: before its former follower, after its former
// predecessor, else at its index.
std::size_t insertionIndex(const std::vector<std::string>& remaining, const std::optional<std::string>& beforeId,
                           const std::optional<std::string>& afterId, std::size_t index) {
  // Example: the captured neighbours were A and B, and remaining is now X,A,Y,B. B is at 3, so the
  // move goes at 3. If B were gone, A at 1 would give 2.
  if (afterId) {
    if (auto found = std::ranges::find(remaining, *afterId); found != remaining.end()) {
      return static_cast<std::size_t>(found - remaining.begin());
    }
  }
  if (beforeId) {
    if (auto found = std::ranges::find(remaining, *beforeId); found != remaining.end()) {
      return static_cast<std::size_t>(found - remaining.begin()) + 1;
    }
  }
  return std::min(index, remaining.size());
}

std::vector<std::string> sectionIds(const TaskListPaneReady& ready) {
  std::vector<std::string> ids;
  for (const auto& section : ready.sections) ids.push_back(section.id);
  return ids;
}

}  // namespace

// Without ready state both neighbours stay unset, and apply falls back to the event's index.
PendingTaskReorder PendingTaskReorder::capture(const TaskReorderEvent& event, const TaskListPaneState& state) {
  PendingTaskReorder reorder{event, std::nullopt, std::nullopt};
  if (const auto* ready = readyOf(state)) {
    std::tie(reorder.beforeId, reorder.afterId) =
        neighboursAt(remainingDestinationIds(event, *ready), event.destinationInsertIndex);
  }
  return reorder;
}

// Recomputes the index against the current remaining destination, then replays the move through
// applyTaskReorderPreview.
TaskListPaneState PendingTaskReorder::apply(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return state;
  const auto index = insertionIndex(remainingDestinationIds(event, *ready), beforeId, afterId, event.destinationInsertIndex);
  return applyTaskReorderPreview(event.withDestinationInsertIndex(index), *ready);
}

// True only when all of these hold: no section other than the named destination holds a moving
// task; the moving tasks form one contiguous block in event order in the destination; the captured
// predecessor lies somewhere before the block; and the captured follower lies somewhere after it.
bool PendingTaskReorder::isShownBy(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return false;
  const std::unordered_set<std::string> moving(event.taskIds.begin(), event.taskIds.end());
  for (const auto& section : ready->sections) {
    if (event.destinationSectionId && section.id == *event.destinationSectionId) continue;
    if (std::ranges::any_of(section.tasks, [&](const TaskPtr& t) { return moving.contains(t->id); })) return false;
  }
  const auto ids = destinationIds(event, *ready);
  const auto first = std::ranges::find_if(ids, [&](const std::string& id) { return moving.contains(id); });
  if (first == ids.end()) return false;
  const auto a = static_cast<std::size_t>(first - ids.begin());
  // The size check keeps std::equal from reading past the end of ids.
  if (ids.size() - a < event.taskIds.size() ||
      !std::equal(event.taskIds.begin(), event.taskIds.end(), ids.begin() + static_cast<std::ptrdiff_t>(a))) {
    return false;
  }
  if (beforeId && std::find(ids.begin(), first, *beforeId) == first) return false;
  const auto blockEnd = first + static_cast<std::ptrdiff_t>(event.taskIds.size());
  if (afterId && std::find(blockEnd, ids.end(), *afterId) == ids.end()) return false;
  return true;
}

PendingProjectSectionReorder PendingProjectSectionReorder::capture(const TaskSectionReorderEvent& event,
                                                                   const TaskListPaneState& state) {
  PendingProjectSectionReorder reorder{event, std::nullopt, std::nullopt};
  if (const auto* ready = readyOf(state)) {
    // Neighbours are taken among the sections other than the moved one.
    auto others = sectionIds(*ready);
    std::erase(others, event.sectionId);
    std::tie(reorder.beforeId, reorder.afterId) = neighboursAt(others, event.destinationInsertIndex);
  }
  return reorder;
}

// Returns the state unchanged if the moved section is gone. Otherwise it reinserts the section at
// the recomputed index and rebuilds the flat task list from the sections.
TaskListPaneState PendingProjectSectionReorder::apply(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return state;
  const auto moved = std::ranges::find(ready->sections, event.sectionId, &TaskSection::id);
  if (moved == ready->sections.end()) return state;
  std::vector<TaskSection> others;
  for (const auto& section : ready->sections) {
    if (section.id != event.sectionId) others.push_back(section);
  }
  std::vector<std::string> otherIds;
  for (const auto& section : others) otherIds.push_back(section.id);
  const auto index = insertionIndex(otherIds, beforeId, afterId, event.destinationInsertIndex);
  others.insert(others.begin() + static_cast<std::ptrdiff_t>(index), *moved);
  TaskListPaneReady result = *ready;
  result.sections = std::move(others);
  result.tasks = tasksOfSections(result.sections);
  return result;
}

// Shown once the section exists with its captured neighbours somewhere before and after it.
bool PendingProjectSectionReorder::isShownBy(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return false;
  const auto ids = sectionIds(*ready);
  const auto moved = std::ranges::find(ids, event.sectionId);
  if (moved == ids.end()) return false;
  if (beforeId && std::find(ids.begin(), moved, *beforeId) == moved) return false;
  if (afterId && std::find(moved + 1, ids.end(), *afterId) == ids.end()) return false;
  return true;
}

TaskListPaneState PendingMembershipDrop::apply(const TaskListPaneState& state) const {
  return applyTaskSectionMembershipPreview(event, state);
}

// Shown when the destination section holds every dropped task. Other sections are not checked.
bool PendingMembershipDrop::isShownBy(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return false;
  const auto section = std::ranges::find(ready->sections, event.destinationSectionId, &TaskSection::id);
  if (section == ready->sections.end()) return false;
  const auto ids = taskIdsOf(section->tasks);
  const std::unordered_set<std::string> held(ids.begin(), ids.end());
  return std::ranges::all_of(event.taskIds, [&](const std::string& id) { return held.contains(id); });
}

// Hides the ids from the flat list and from every section.
TaskListPaneState PendingDepartedTasks::apply(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return state;
  auto without = [&](const TaskList& tasks) {
    TaskList kept;
    for (const auto& task : tasks) {
      if (!taskIds.contains(task->id)) kept.push_back(task);
    }
    return kept;
  };
  TaskListPaneReady result = *ready;
  result.tasks = without(ready->tasks);
  for (auto& section : result.sections) section = section.withTasks(without(section.tasks));
  return result;
}

bool PendingDepartedTasks::isShownBy(const TaskListPaneState& state) const {
  const auto* ready = readyOf(state);
  if (!ready) return false;
  auto holdsNone = [&](const TaskList& tasks) {
    return std::ranges::none_of(tasks, [&](const TaskPtr& t) { return taskIds.contains(t->id); });
  };
  return holdsNone(ready->tasks) &&
         std::ranges::all_of(ready->sections, [&](const TaskSection& s) { return holdsNone(s.tasks); });
}

namespace {

TaskListPaneState applyLayout(const PendingTaskLayout& layout, const TaskListPaneState& state) {
  return std::visit([&](const auto& l) { return l.apply(state); }, layout);
}

bool layoutShownBy(const PendingTaskLayout& layout, const TaskListPaneState& state) {
  return std::visit([&](const auto& l) { return l.isShownBy(state); }, layout);
}

}  // namespace

// Holds are shared pointers, so the returned HoldRef still identifies its hold in settle after
// others are erased.
PendingTaskLayouts::HoldRef PendingTaskLayouts::add(PendingTaskLayout layout) {
  auto hold = std::make_shared<PendingTaskLayoutHold>(PendingTaskLayoutHold{std::move(layout)});
  holds_.push_back(hold);
  return hold;
}

PendingTaskLayouts::HoldRef PendingTaskLayouts::holdReorder(const TaskReorderEvent& event,
                                                            const TaskListPaneState& rendered) {
  return add(PendingTaskReorder::capture(event, rendered));
}

PendingTaskLayouts::HoldRef PendingTaskLayouts::holdProjectSectionReorder(const TaskSectionReorderEvent& event,
                                                                          const TaskListPaneState& rendered) {
  return add(PendingProjectSectionReorder::capture(event, rendered));
}

PendingTaskLayouts::HoldRef PendingTaskLayouts::holdMembershipDrop(const TaskSectionMembershipDropEvent& event) {
  return add(PendingMembershipDrop{event});
}

PendingTaskLayouts::HoldRef PendingTaskLayouts::holdDepartedTasks(const std::vector<std::string>& taskIds) {
  return add(PendingDepartedTasks{{taskIds.begin(), taskIds.end()}});
}

TaskListPaneState PendingTaskLayouts::apply(const TaskListPaneState& state) const {
  TaskListPaneState result = state;
  for (const auto& hold : holds_) result = applyLayout(hold->layout, result);
  return result;
}

bool PendingTaskLayouts::reconcile(const TaskListPaneState& state) {
  // Written holds and holds the state already shows are dropped. The survivors count one more
  // reconcile pass.
  const auto removed = std::erase_if(holds_, [&](const HoldRef& hold) {
    return hold->isWritten || layoutShownBy(hold->layout, state);
  });
  for (auto& hold : holds_) ++hold->reconcileCount;
  return removed > 0;
}

// Removes the hold on failure or when the state shows it. A departed-tasks hold is also removed
// once at least one reconcile pass ran after it was added. Otherwise the hold is marked written,
// so the next reconcile drops it. Returns false when the hold is no longer held.
bool PendingTaskLayouts::settle(const HoldRef& hold, const TaskListPaneState& state, bool succeeded) {
  const auto found = std::ranges::find(holds_, hold);
  if (found == holds_.end()) return false;
  const bool departed = std::holds_alternative<PendingDepartedTasks>(hold->layout);
  if (!succeeded || layoutShownBy(hold->layout, state) || (departed && hold->reconcileCount > 0)) {
    holds_.erase(found);
    return true;
  }
  hold->isWritten = true;
  return false;
}

// True while a membership drop is still waiting for its write.
bool PendingTaskLayouts::hasUnsettledMembershipDrop() const {
  return std::ranges::any_of(holds_, [](const HoldRef& hold) {
    return std::holds_alternative<PendingMembershipDrop>(hold->layout) && !hold->isWritten;
  });
}

}  // namespace velmo
