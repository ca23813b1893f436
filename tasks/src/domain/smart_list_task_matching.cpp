/*
 * Filters tasks for a smart list by its conditions, under an all or any match mode, with extra
 * rules that depend on task status. matchSmartListTasks builds one Admission per call. The
 * Admission precomputes the statuses named by status conditions and the list of completed
 * conditions, then tests each task against them. matchSmartListTasksIgnoringStatus drops the
 * status conditions and reruns the same matching on copies forced to active. It then maps the
 * result back to the original tasks by id, keeping input order.
 */
#include "velmo/tasks/domain/smart_list_task_matching.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "velmo/tasks/domain/smart_list_condition_matching.h"

namespace velmo {
namespace {

bool isStatusCondition(const SmartListCondition& condition) {
  return std::holds_alternative<SmartListStatusCondition>(condition);
}

// Every status some status condition names.
std::unordered_set<TaskStatus> namedStatuses(const std::vector<SmartListCondition>& conditions) {
  std::unordered_set<TaskStatus> statuses;
  for (const auto& condition : conditions) {
    if (const auto* status = std::get_if<SmartListStatusCondition>(&condition)) {
      statuses.insert(status->statuses.begin(), status->statuses.end());
    }
  }
  return statuses;
}

// Every completed condition, in order.
std::vector<SmartListCondition> completedConditions(const std::vector<SmartListCondition>& conditions) {
  std::vector<SmartListCondition> completed;
  std::ranges::copy_if(conditions, std::back_inserter(completed), [](const SmartListCondition& condition) {
    return std::holds_alternative<SmartListCompletedCondition>(condition);
  });
  return completed;
}

// Holds references to the caller's conditions and context, so it must not outlive the call that
// builds it.
class Admission {
 public:
  Admission(SmartListMatchMode matchMode, const std::vector<SmartListCondition>& conditions,
            const SmartListEvaluationContext& context)
      : matchMode_(matchMode),
        conditions_(conditions),
        context_(context),
        statuses_(namedStatuses(conditions)),
        completedConditions_(completedConditions(conditions)) {}

  bool admits(const Task& task) const {
    if (task.isTrashed || task.isArchived) return false;
    // Once any status condition exists, the task's status must be one of the named statuses and
    // the task must also meet the conditions under the match mode.
    if (!statuses_.empty()) return statuses_.contains(task.status) && meets(task, conditions_);
    switch (task.status) {
      case TaskStatus::active:
        return meets(task, conditions_);
      case TaskStatus::canceled:
        return false;
      case TaskStatus::completed:
        // Only a completed condition speaks for a finished task: with "any"
        // the other conditions cannot admit it.
        if (completedConditions_.empty()) return false;
        // With all, every condition must hold, including the completed ones. With any, only a
        // completed condition can admit the task: for conditions {tag, completed} in any mode,
        // only the completed condition is tested.
        return meets(task, matchMode_ == SmartListMatchMode::all ? conditions_ : completedConditions_);
    }
    // Reached only for a status value outside the three cases handled above.
    return false;
  }

 private:
  // Every one of the conditions (all) or one of them (any).
  bool meets(const Task& task, const std::vector<SmartListCondition>& conditions) const {
    const auto met = [&](const SmartListCondition& condition) {
      return matchesSmartListCondition(task, condition, context_);
    };
    return matchMode_ == SmartListMatchMode::all ? std::ranges::all_of(conditions, met)
                                                 : std::ranges::any_of(conditions, met);
  }

  SmartListMatchMode matchMode_;
  const std::vector<SmartListCondition>& conditions_;
  const SmartListEvaluationContext& context_;
  std::unordered_set<TaskStatus> statuses_;
  std::vector<SmartListCondition> completedConditions_;
};

}  // namespace

std::vector<Task> matchSmartListTasks(const std::vector<Task>& tasks, SmartListMatchMode matchMode,
                                      const std::vector<SmartListCondition>& conditions,
                                      const SmartListEvaluationContext& context) {
  // No conditions yields an empty list, not every task.
  if (conditions.empty()) return {};
  const Admission admission(matchMode, conditions, context);
  std::vector<Task> admitted;
  std::ranges::copy_if(tasks, std::back_inserter(admitted), [&](const Task& task) { return admission.admits(task); });
  return admitted;
}

std::vector<Task> matchSmartListTasksIgnoringStatus(const std::vector<Task>& tasks, SmartListMatchMode matchMode,
                                                    const std::vector<SmartListCondition>& conditions,
                                                    const SmartListEvaluationContext& context) {
  std::vector<SmartListCondition> remaining;
  std::ranges::remove_copy_if(conditions, std::back_inserter(remaining), isStatusCondition);
  if (remaining.empty()) return {};

  // One active copy per id; a repeated id takes the later task.
  std::vector<Task> activeCopies;
  std::unordered_map<std::string, std::size_t> copyIndexById;
  for (const Task& task : tasks) {
    Task copy = task;
    copy.status = TaskStatus::active;
    // try_emplace keeps the first slot for an id, so a later duplicate overwrites that slot in
    // place. The order of the copies follows each id's first appearance.
    const auto [found, inserted] = copyIndexById.try_emplace(task.id, activeCopies.size());
    if (inserted) {
      activeCopies.push_back(std::move(copy));
    } else {
      activeCopies[found->second] = std::move(copy);
    }
  }

  std::unordered_set<std::string> admittedIds;
  // Every copy is now active, so Admission takes its active branch for each one.
  for (const Task& task : matchSmartListTasks(activeCopies, matchMode, remaining, context)) admittedIds.insert(task.id);
  std::vector<Task> admitted;
  // Admission is decided per id, so every input task sharing an admitted id is returned,
  // duplicates included, in original order and with original status.
  std::ranges::copy_if(tasks, std::back_inserter(admitted),
                       [&](const Task& task) { return admittedIds.contains(task.id); });
  return admitted;
}

}  // namespace velmo
