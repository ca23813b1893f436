/*
 * Keeps rows the user just completed, canceled or reopened visible in a task list pane while the
 * change settles. Each hold records a phase, a task snapshot, the time of the change and the held
 * status. hold, markRestoring, beginExit, finishExit and the release calls move holds between
 * phases or drop them, and reconcile drops holds the fresh data already reflects. apply overlays
 * the holds on each new pane state: held rows show their held status, and held rows that vanished
 * are put back beside their former neighbours in the flat list and in sections. Holds sit in a
 * vector in insertion order and are looked up by task id.
 */
#include "velmo/task_list_shared/models/task_list/pending_task_completions.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace velmo {

namespace {

using TaskPtr = std::shared_ptr<const Task>;

// Collects task ids into a set for constant-time membership checks.
std::unordered_set<std::string> idsOf(const TaskList& tasks) {
  std::unordered_set<std::string> ids;
  ids.reserve(tasks.size());
  for (const auto& task : tasks) ids.insert(task->id);
  return ids;
}

// Puts held tasks that left a list back next to their nearest former
// neighbour still shown: after the predecessor, else before the successor,
// else at the end; a task placed earlier counts as shown for the next. The
// places are found through indexes and the list is rebuilt in one pass, so
// the cost is linear in the list, not in the list times the held rows.
class BesideInsertion {
 public:
  // shown_ starts as the ids in the current list, and formerIndex_ maps each id of the former list
  // to its position there.
  BesideInsertion(const TaskList& tasks, const TaskList& former) : shown_(idsOf(tasks)) {
    formerOrder_ = taskIdsOf(former);
    formerIndex_.reserve(formerOrder_.size());
    for (std::size_t i = 0; i < formerOrder_.size(); ++i) formerIndex_.emplace(formerOrder_[i], i);
  }

  // Returns false, placing nothing, when the task was not in the former list. Example: former
  // order A,B,C,D with only D shown. Placing B finds no shown predecessor, so B goes before D.
  // Placing C next finds B, now shown, and goes after B. The rebuilt list is B,C,D.
  bool place(const TaskPtr& task) {
    const auto position = formerIndex_.find(task->id);
    if (position == formerIndex_.end()) return false;
    // Marking the task shown before the scans lets later placements anchor on it.
    shown_.insert(task->id);
    for (std::size_t i = position->second; i-- > 0;) {
      if (shown_.contains(formerOrder_[i])) {
        after_[formerOrder_[i]].push_back(task);
        return true;
      }
    }
    for (std::size_t i = position->second + 1; i < formerOrder_.size(); ++i) {
      if (shown_.contains(formerOrder_[i])) {
        before_[formerOrder_[i]].push_back(task);
        return true;
      }
    }
    atEnd_.push_back(task);
    return true;
  }

  TaskList apply(const TaskList& tasks) const {
    // Returns the input unchanged when nothing was placed.
    if (after_.empty() && before_.empty() && atEnd_.empty()) return tasks;
    TaskList result;
    result.reserve(tasks.size() + formerIndex_.size());
    // emit recurses, so tasks anchored on other placed tasks come out next to their anchors,
    // including tasks queued at the end.
    for (const auto& task : tasks) emit(task, result);
    for (const auto& task : atEnd_) emit(task, result);
    return result;
  }

 private:
  // Those put before a task in the order they came; those put after it
  // newest first, as each went straight after it.
  void emit(const TaskPtr& task, TaskList& out) const {
    if (const auto found = before_.find(task->id); found != before_.end()) {
      for (const auto& placed : found->second) emit(placed, out);
    }
    out.push_back(task);
    if (const auto found = after_.find(task->id); found != after_.end()) {
      // Example: X placed after P, then Y placed after P, come out as P,Y,X.
      for (auto it = found->second.rbegin(); it != found->second.rend(); ++it) emit(*it, out);
    }
  }

  // Ids in the current list plus every task placed so far.
  std::unordered_set<std::string> shown_;
  std::vector<std::string> formerOrder_;
  std::unordered_map<std::string, std::size_t> formerIndex_;
  // Tasks to emit right after the keyed id.
  std::unordered_map<std::string, TaskList> after_;
  // Tasks to emit right before the keyed id.
  std::unordered_map<std::string, TaskList> before_;
  // Tasks with no shown former neighbour, emitted after the whole list.
  TaskList atEnd_;
};

}  // namespace

// A reopened change has no status to hold on screen, so it maps to nullopt.
std::optional<TaskStatus> heldStatusOf(TaskListCompletionChange change) {
  switch (change) {
    case TaskListCompletionChange::completed: return TaskStatus::completed;
    case TaskListCompletionChange::canceled: return TaskStatus::canceled;
    case TaskListCompletionChange::reopened: return std::nullopt;
  }
  // Reached only for a value outside the listed enumerators.
  return std::nullopt;
}

std::string toString(PendingTaskCompletionPhase phase) {
  switch (phase) {
    case PendingTaskCompletionPhase::completing: return "_PendingTaskCompletionPhase.completing";
    case PendingTaskCompletionPhase::exiting: return "_PendingTaskCompletionPhase.exiting";
    case PendingTaskCompletionPhase::restoring: return "_PendingTaskCompletionPhase.restoring";
  }
  return "?";
}

std::string toString(TaskListCompletionChange change) {
  switch (change) {
    case TaskListCompletionChange::completed: return "TaskListCompletionChange.completed";
    case TaskListCompletionChange::canceled: return "TaskListCompletionChange.canceled";
    case TaskListCompletionChange::reopened: return "TaskListCompletionChange.reopened";
  }
  return "?";
}

// A restoring hold shows the task as active with both timestamps cleared. Other phases show the
// held status, with heldAt as completedAt or canceledAt to match it. When nothing differs, the
// snapshot pointer itself is returned, so unchanged rows keep pointer identity.
std::shared_ptr<const Task> PendingTaskCompletions::Hold::presented() const {
  Task shown = *snapshot;
  if (phase == PendingTaskCompletionPhase::restoring) {
    shown.status = TaskStatus::active;
    shown.completedAt.reset();
    shown.canceledAt.reset();
  } else {
    shown.status = status;
    shown.completedAt = status == TaskStatus::completed ? std::optional<Instant>(heldAt) : std::nullopt;
    shown.canceledAt = status == TaskStatus::canceled ? std::optional<Instant>(heldAt) : std::nullopt;
  }
  if (shown == *snapshot) return snapshot;
  return std::make_shared<const Task>(std::move(shown));
}

// Linear search by id. The returned pointer points into holds_ and is invalidated by any later
// insertion or erase.
PendingTaskCompletions::Hold* PendingTaskCompletions::find(const std::string& taskId) {
  auto found = std::ranges::find(holds_, taskId, &std::pair<std::string, Hold>::first);
  return found == holds_.end() ? nullptr : &found->second;
}

const PendingTaskCompletions::Hold* PendingTaskCompletions::holdOf(const std::string& taskId) const {
  return const_cast<PendingTaskCompletions*>(this)->find(taskId);
}

// Recurring tasks are never held. A new hold restarts in the completing phase and replaces an
// existing hold unless that one is already exiting. Returns whether a hold was set.
bool PendingTaskCompletions::hold(const TaskPtr& task, TaskStatus status, Instant at) {
  if (task->hasRecurrence || task->recurrenceRule) return false;
  Hold fresh{PendingTaskCompletionPhase::completing, task, at, status};
  if (Hold* existing = find(task->id)) {
    if (existing->phase == PendingTaskCompletionPhase::exiting) return false;
    *existing = std::move(fresh);
  } else {
    holds_.emplace_back(task->id, std::move(fresh));
  }
  return true;
}

bool PendingTaskCompletions::markRestoring(const std::string& taskId) {
  Hold* existing = find(taskId);
  // Only a completing or restoring hold can switch to restoring.
  if (!existing || existing->phase == PendingTaskCompletionPhase::exiting) return false;
  existing->phase = PendingTaskCompletionPhase::restoring;
  return true;
}

bool PendingTaskCompletions::release(const std::vector<std::string>& taskIds) {
  // Returns true when at least one hold was removed.
  const std::unordered_set<std::string> ids(taskIds.begin(), taskIds.end());
  return std::erase_if(holds_, [&](const auto& entry) { return ids.contains(entry.first); }) > 0;
}

// Drops holds still completing and keeps exiting and restoring ones.
bool PendingTaskCompletions::releaseCompleting() {
  return std::erase_if(holds_, [](const auto& entry) {
           return entry.second.phase == PendingTaskCompletionPhase::completing;
         }) > 0;
}

// Holds whose rows the pane still shows are dropped unless restoring, and every remaining
// non-restoring hold becomes exiting. Without ready data, shown is empty, so nothing is dropped
// and every non-restoring hold exits. Returns whether any hold is now exiting.
bool PendingTaskCompletions::beginExit(const TaskListPaneState& data) {
  const auto* ready = readyOf(data);
  const auto shown = ready ? idsOf(ready->tasks) : std::unordered_set<std::string>{};
  std::erase_if(holds_, [&](const auto& entry) {
    return shown.contains(entry.first) && entry.second.phase != PendingTaskCompletionPhase::restoring;
  });
  bool exiting = false;
  for (auto& [id, hold] : holds_) {
    if (hold.phase == PendingTaskCompletionPhase::restoring) continue;
    hold.phase = PendingTaskCompletionPhase::exiting;
    exiting = true;
  }
  return exiting;
}

// Removes the hold only if it is exiting; completing and restoring holds for the id stay.
bool PendingTaskCompletions::finishExit(const std::string& taskId) {
  return std::erase_if(holds_, [&](const auto& entry) {
           return entry.first == taskId && entry.second.phase == PendingTaskCompletionPhase::exiting;
         }) > 0;
}

// A completing hold goes once the stored task is no longer active, and an exiting one goes once it
// is active again. A restoring hold goes as soon as its row is present. Holds whose task is
// missing from the list are kept. Survivors take the fresh task as their snapshot, so later edits
// show through.
void PendingTaskCompletions::reconcile(const TaskListPaneState& data) {
  const auto* ready = readyOf(data);
  if (!ready || holds_.empty()) return;
  std::unordered_map<std::string, TaskPtr> byId;
  for (const auto& task : ready->tasks) byId.emplace(task->id, task);
  std::erase_if(holds_, [&](const auto& entry) {
    const auto found = byId.find(entry.first);
    if (found == byId.end()) return false;
    switch (entry.second.phase) {
      case PendingTaskCompletionPhase::completing: return found->second->status != TaskStatus::active;
      case PendingTaskCompletionPhase::exiting: return found->second->status == TaskStatus::active;
      case PendingTaskCompletionPhase::restoring: return true;
    }
    return false;
  });
  for (auto& [id, hold] : holds_) {
    if (auto found = byId.find(id); found != byId.end()) hold.snapshot = found->second;
  }
}

// Returns true only when the snapshot actually changed, so callers can skip redrawing otherwise.
bool PendingTaskCompletions::refresh(const TaskPtr& task) {
  Hold* existing = find(task->id);
  if (!existing || *existing->snapshot == *task) return false;
  existing->snapshot = task;
  return true;
}

// Returns data unchanged when it is not ready or there are no holds. previous supplies the
// positions used to reinsert rows that left the list.
TaskListPaneState PendingTaskCompletions::apply(const TaskListPaneState& data, const TaskListPaneState* previous) const {
  const auto* ready = readyOf(data);
  if (!ready || holds_.empty()) return data;
  const auto* before = previous ? readyOf(*previous) : nullptr;
  std::unordered_map<std::string, const Hold*> holdById;
  for (const auto& [id, hold] : holds_) holdById.emplace(id, &hold);
  // Swaps each held row for its presented form and keeps the order.
  auto present = [&](const TaskList& tasks) {
    TaskList shown;
    shown.reserve(tasks.size());
    for (const auto& task : tasks) {
      const auto found = holdById.find(task->id);
      shown.push_back(found == holdById.end() ? task : found->second->presented());
    }
    return shown;
  };

  const auto newIds = idsOf(ready->tasks);
  // Held ids present in the previous ready list but missing from the new one, in previous order.
  std::vector<std::string> departed;
  if (before) {
    for (const auto& task : before->tasks) {
      if (holdById.contains(task->id) && !newIds.contains(task->id)) departed.push_back(task->id);
    }
  }

  TaskListPaneReady result = *ready;
  result.tasks = present(ready->tasks);
  std::size_t insertions = 0;
  // Departed rows go back into the flat list beside their previous neighbours; insertions counts
  // those placed.
  if (!departed.empty()) {
    BesideInsertion insertion(result.tasks, before->tasks);
    for (const auto& id : departed) {
      if (insertion.place(holdById.at(id)->presented())) ++insertions;
    }
    result.tasks = insertion.apply(result.tasks);
  }
  for (auto& section : result.sections) section = section.withTasks(present(section.tasks));
  // Section reinsertion needs sections now and a previous state to locate the rows' former
  // sections.
  if (!result.sections.empty() && before) {
    // The first former section of each departed row, found in one pass.
    std::unordered_map<std::string, const TaskSection*> formerSectionOf;
    for (const auto& id : departed) formerSectionOf.emplace(id, nullptr);
    for (const auto& s : before->sections) {
      for (const auto& t : s.tasks) {
        // The !entry->second test keeps the first section when a task appears in several.
        if (auto entry = formerSectionOf.find(t->id); entry != formerSectionOf.end() && !entry->second) entry->second = &s;
      }
    }
    // One insertion per target section and former section, applied once.
    std::map<std::pair<std::size_t, const TaskSection*>, BesideInsertion> sectionInsertions;
    for (const auto& id : departed) {
      const TaskSection* former = formerSectionOf.at(id);
      if (!former) continue;
      // The target is the section with the same id. Otherwise it is the first current section
      // holding any task that shared the former section.
      auto target = std::ranges::find(result.sections, former->id, &TaskSection::id);
      if (target == result.sections.end()) {
        const auto mates = idsOf(former->tasks);
        target = std::ranges::find_if(result.sections, [&](const TaskSection& s) {
          return std::ranges::any_of(s.tasks, [&](const TaskPtr& t) { return mates.contains(t->id); });
        });
      }
      // A row whose former section has no counterpart stays out of every section; it may still be
      // in the flat list.
      if (target == result.sections.end()) continue;
      // Rows from one former section landing in one target share a BesideInsertion, so each sees
      // the rows placed before it.
      const auto key = std::pair(static_cast<std::size_t>(target - result.sections.begin()), former);
      auto entry = sectionInsertions.find(key);
      if (entry == sectionInsertions.end()) entry = sectionInsertions.emplace(key, BesideInsertion(target->tasks, former->tasks)).first;
      entry->second.place(holdById.at(id)->presented());
    }
    for (const auto& [key, insertion] : sectionInsertions) {
      auto& section = result.sections[key.first];
      section = section.withTasks(insertion.apply(section.tasks));
    }
  }
  // Held tasks are left out of completedTasks while their hold lasts.
  result.completedTasks.clear();
  for (const auto& task : ready->completedTasks) {
    if (!holdById.contains(task->id)) result.completedTasks.push_back(task);
  }
  // When a base count exists, it grows by the number of rows reinserted into the flat list.
  if (result.baseTaskCount) *result.baseTaskCount += insertions;
  return result;
}

// Ids in the order the holds were created.
std::vector<std::string> PendingTaskCompletions::taskIds() const {
  std::vector<std::string> ids;
  for (const auto& [id, hold] : holds_) ids.push_back(id);
  return ids;
}

std::set<std::string> PendingTaskCompletions::exitingTaskIds() const {
  std::set<std::string> ids;
  for (const auto& [id, hold] : holds_) {
    if (hold.phase == PendingTaskCompletionPhase::exiting) ids.insert(id);
  }
  return ids;
}

}  // namespace velmo
