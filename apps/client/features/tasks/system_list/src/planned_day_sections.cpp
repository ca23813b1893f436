/*
 * Builds the Today and Tomorrow section lists, and appends Tomorrow's two review sections, "Due
 * tomorrow" and "Still open today", to a ready pane. The review streams are filtered, then
 * deduplicated through one shared set against the tasks already in the pane and against each
 * other. Before filtering, every id from both streams is added to baseTaskIds. baseTaskCount holds
 * the pane's task count from before the first review section was appended.
 */
#include "velmo/system_lists/planned_day_sections.h"

#include <unordered_set>

#include "velmo/task_list_shared/mappers/task_list_mappers.h"

namespace velmo {

namespace {

// Keeps tasks that pass the filter and whose id is not yet in shown, adding each kept id. Running
// it on dueTomorrow before stillOpenToday makes a task in both appear under due tomorrow only.
TaskList reviewed(const TaskList& tasks, const TaskFilter& filter, std::unordered_set<std::string>& shown) {
  TaskList out;
  for (const auto& task : tasks) {
    if (filter && !filter(*task)) continue;
    if (!shown.insert(task->id).second) continue;
    out.push_back(task);
  }
  return out;
}

TaskListPaneReady appendReviewSection(TaskListPaneReady ready, const std::string& id, const TaskList& reviewedTasks,
                                      const std::string& title, TaskList shownTasks, bool selectable) {
  if (reviewedTasks.empty()) return ready;
  // Set only at the first non-empty review section, so it keeps the count of the regular tasks.
  if (!ready.baseTaskCount) ready.baseTaskCount = ready.tasks.size();
  ready.tasks.insert(ready.tasks.end(), reviewedTasks.begin(), reviewedTasks.end());
  // Pane tasks and shown rows can differ: a collapsed section passes an empty shownTasks while its
  // tasks still join ready.tasks.
  ready.sections.push_back(TaskSection{.id = id,
                                       .tasks = std::move(shownTasks),
                                       .headerVisibility = TaskSectionHeaderVisibility::always,
                                       .title = title,
                                       .role = TaskSectionRole::group,
                                       .acceptsMembershipDrop = false,
                                       .isSelectable = selectable});
  return ready;
}

}  // namespace

TaskList filteredTasks(const TaskList& tasks, const TaskFilter& filter) {
  // An empty std::function means no filter, and the list is returned as given.
  if (!filter) return tasks;
  TaskList kept;
  for (const auto& task : tasks) {
    if (filter(*task)) kept.push_back(task);
  }
  return kept;
}

std::vector<TaskSection> buildTodayTaskSections(const TaskList& tasks, const std::set<TaskWhenSlot>& slots) {
  return buildSystemTaskListTimeOfDaySections(tasks, slots, todaySectionNames());
}

std::vector<TaskSection> buildTomorrowTaskSections(const TaskList& tasks, const std::set<TaskWhenSlot>& slots) {
  return buildSystemTaskListTimeOfDaySections(tasks, slots, tomorrowSectionNames());
}

TomorrowReviewSections addTomorrowReviewSections(const TaskListPaneState& state, const TaskList& dueTomorrow,
                                                 const TaskList& stillOpenToday, const TaskFilter& filter,
                                                 bool isStillOpenTodayExpanded) {
  const auto* ready = readyOf(state);
  // Non-ready states pass through unchanged, with zero review counts.
  if (!ready) return {state};

  std::unordered_set<std::string> shown;
  for (const auto& task : ready->tasks) shown.insert(task->id);
  std::set<std::string> baseIds;
  // Existing base ids, such as those recorded while a filter was active, are kept; otherwise the
  // pane's open and completed tasks make up the base.
  if (ready->baseTaskIds) {
    baseIds = *ready->baseTaskIds;
  } else {
    for (const auto& task : ready->tasks) baseIds.insert(task->id);
    for (const auto& task : ready->completedTasks) baseIds.insert(task->id);
  }
  for (const auto* stream : {&dueTomorrow, &stillOpenToday}) {
    for (const auto& task : *stream) baseIds.insert(task->id);
  }

  const TaskList due = reviewed(dueTomorrow, filter, shown);
  const TaskList open = reviewed(stillOpenToday, filter, shown);

  TaskListPaneReady result = appendReviewSection(*ready, kDueTomorrowSectionId, due, "Due tomorrow", due, false);
  result = appendReviewSection(std::move(result), kStillOpenTodaySectionId, open, "Still open today",
                               isStillOpenTodayExpanded ? open : TaskList{}, true);
  result.baseTaskIds = std::move(baseIds);

  TomorrowReviewSections sections{result, due.size(), open.size(), {}};
  for (const auto* list : {&due, &open}) {
    for (const auto& task : *list) sections.reviewTaskIds.insert(task->id);
  }
  return sections;
}

bool isTomorrowReviewSection(const std::string& sectionId) {
  return sectionId == kDueTomorrowSectionId || sectionId == kStillOpenTodaySectionId;
}

// Example: (3, 1) gives "3 tasks · 1 due", (0, 2) gives "2 due", and (0, 0) gives an empty string.
std::string tomorrowSubtitle(std::size_t taskCount, std::size_t dueCount) {
  std::string subtitle;
  if (taskCount > 0) subtitle = std::to_string(taskCount) + (taskCount == 1 ? " task" : " tasks");
  if (dueCount > 0) subtitle += (subtitle.empty() ? "" : " · ") + std::to_string(dueCount) + " due";
  return subtitle;
}

}  // namespace velmo
