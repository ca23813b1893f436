/*
 * Turns task data into pane states and section layouts for task lists. Async task results become
 * loading, error or ready pane states, with the ready state built by a caller-supplied builder
 * that may split off recently finished tasks. Day lists bucket tasks into time-of-day sections,
 * TaskHomeGroupOrder fixes the order and ids of home groups, and taskHomeList picks the list a
 * task belongs to. Failures map to user-facing messages.
 */
#include "velmo/task_list_shared/mappers/task_list_mappers.h"

#include <algorithm>
#include <array>

#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// Active tasks keep their order in the second list. A finished task goes to the first list only if
// since is set and its finish time is at or after it; otherwise it is dropped from both, so with
// since unset every finished task is dropped.
std::pair<TaskList, TaskList> splitFinishedTasks(const TaskList& tasks, std::optional<Instant> since) {
  // Fast path: nothing is finished, so the input is returned as the open list without rebuilding
  // it.
  if (std::ranges::all_of(tasks, [](const auto& t) { return t->status == TaskStatus::active; })) return {{}, tasks};
  TaskList finished;
  TaskList open;
  for (const auto& task : tasks) {
    if (task->status == TaskStatus::active) {
      open.push_back(task);
      continue;
    }
    // Completed tasks are timed by completedAt, and any other non-active status by canceledAt.
    const auto finishedAt = task->status == TaskStatus::completed ? task->completedAt : task->canceledAt;
    if (since && finishedAt && *finishedAt >= *since) finished.push_back(task);
  }
  return {std::move(finished), std::move(open)};
}

// A current value wins, then an error, and only a still-loading result falls back to lastValue, so
// stale data shows while reloading but never hides an error.
TaskListPaneState mapTasksAsyncToPaneState(const std::string& title, const TaskListReadyBuilder& buildReady,
                                           const AsyncValue<TaskList>& result, const TaskList* lastValue) {
  if (const auto* tasks = valueOf(result)) return buildReady(*tasks);
  if (const auto* error = std::get_if<AsyncError>(&result)) {
    return TaskListPaneError{taskReadFailureMessage(title, error->error)};
  }
  if (lastValue) return buildReady(*lastValue);
  return TaskListPaneLoading{};
}

TaskListPaneState mapTaskListPaneState(TaskListBodyMode bodyMode, std::optional<Instant> finishedSince,
                                       const std::string& title, const AsyncValue<TaskList>& result,
                                       const TaskListPaneMapping& mapping, const TaskList* lastValue) {
  return mapTasksAsyncToPaneState(
      title,
      [&](const TaskList& tasks) {
        TaskListPaneReady ready{.bodyMode = bodyMode, .sections = mapping.sections};
        // Keeping finished tasks leaves them in the main list and leaves completedTasks empty.
        if (mapping.keepFinishedTasks) {
          ready.tasks = tasks;
        } else {
          std::tie(ready.completedTasks, ready.tasks) = splitFinishedTasks(tasks, finishedSince);
        }
        return ready;
      },
      result, lastValue);
}

const TimeOfDaySectionNames& todaySectionNames() {
  static const TimeOfDaySectionNames names{"today",          "this-morning", "This morning", "this-afternoon",
                                           "This afternoon", "this-evening", "This evening"};
  return names;
}

const TimeOfDaySectionNames& tomorrowSectionNames() {
  static const TimeOfDaySectionNames names{"tomorrow",           "tomorrow-morning", "Tomorrow morning",
                                           "tomorrow-afternoon", "Tomorrow afternoon", "tomorrow-evening",
                                           "Tomorrow evening"};
  return names;
}

std::vector<TaskSection> buildSystemTaskListTimeOfDaySections(const TaskList& tasks,
                                                              const std::set<TaskWhenSlot>& enabledSlots,
                                                              const TimeOfDaySectionNames& names) {
  std::array<TaskList, 4> buckets;  // by TaskWhenSlot: day, morning, afternoon, evening
  for (const auto& task : tasks) {
    const auto* date = whenDate(task->when);
    // Tasks with no date, or whose slot is not enabled, fall into the day bucket; for example,
    // with only evening enabled, a morning task joins the untitled day section.
    const auto slot = date && enabledSlots.contains(date->slot) ? date->slot : TaskWhenSlot::day;
    buckets[static_cast<std::size_t>(slot)].push_back(task);
  }
  auto group = [](std::string id, std::optional<std::string> title, TaskSectionHeaderVisibility header, TaskList bucket) {
    return TaskSection{.id = std::move(id),
                       .tasks = std::move(bucket),
                       .headerVisibility = header,
                       .title = std::move(title),
                       .role = TaskSectionRole::group,
                       .acceptsMembershipDrop = true,
                       .isSelectable = false};
  };
  // The day section always comes first, even when empty, and never shows a header.
  std::vector<TaskSection> sections{group(names.dayId, std::nullopt, TaskSectionHeaderVisibility::never, buckets[0])};
  const std::array<std::pair<const std::string*, const std::string*>, 3> slots{
      {{&names.morningId, &names.morningTitle},
       {&names.afternoonId, &names.afternoonTitle},
       {&names.eveningId, &names.eveningTitle}}};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Loop index i stands for slot i + 1, following the bucket order above; disabled slots get no
    // section at all.
    if (!enabledSlots.contains(static_cast<TaskWhenSlot>(i + 1))) continue;
    sections.push_back(group(*slots[i].first, *slots[i].second, TaskSectionHeaderVisibility::whenNotEmpty,
                             buckets[i + 1]));
  }
  return sections;
}

// Slots run in this order: inbox, then each area followed by its projects in input order, then
// projects with no or unknown area, then the no-project group. Project pointers are used only
// inside the constructor.
TaskHomeGroupOrder::TaskHomeGroupOrder(const std::vector<Area>& areas, const std::vector<Project>& projects) {
  for (const auto& area : areas) areaIds_.insert(area.id);
  for (const auto& project : projects) projectIds_.insert(project.id);
  std::unordered_map<std::string, std::vector<const Project*>> projectsByArea;
  std::vector<const Project*> unplaced;
  for (const auto& project : projects) {
    if (project.areaId && areaIds_.contains(*project.areaId)) {
      projectsByArea[*project.areaId].push_back(&project);
    } else {
      unplaced.push_back(&project);
    }
  }
  auto addProject = [&](const Project* p) { slots_.push_back({"project:" + p->id, TaskHomeGroupKind::project, p->title}); };
  slots_.push_back({"home:inbox", TaskHomeGroupKind::inbox, "Inbox"});
  for (const auto& area : areas) {
    slots_.push_back({"area:" + area.id, TaskHomeGroupKind::area, area.title});
    for (const auto* p : projectsByArea[area.id]) addProject(p);
  }
  for (const auto* p : unplaced) addProject(p);
  slots_.push_back({"home:none", TaskHomeGroupKind::none, "No project"});
}

std::string TaskHomeGroupOrder::groupIdFor(const std::optional<std::string>& areaId, TaskHomeType homeType,
                                           const std::optional<std::string>& projectId) const {
  // A known project wins over a known area, and unknown ids fall through, so a task whose project
  // is not listed still lands in its area or a home group. These ids match the slot ids built in
  // the constructor.
  if (projectId && projectIds_.contains(*projectId)) return "project:" + *projectId;
  if (areaId && areaIds_.contains(*areaId)) return "area:" + *areaId;
  return homeType == TaskHomeType::inbox ? "home:inbox" : "home:none";
}

// First match wins: project, area, inbox home, someday; then a dated task goes to upcoming if its
// date is after today and to today otherwise, past dates included.
TaskHomeList taskHomeList(const Task& task, CalendarDay today) {
  if (task.projectId) return TaskHomeProject{*task.projectId};
  if (task.areaId) return TaskHomeArea{*task.areaId};
  if (task.homeType == TaskHomeType::inbox) return TaskHomeSystemList{SystemList::inbox};
  if (isSomeday(task.when)) return TaskHomeSystemList{SystemList::someday};
  if (const auto* date = whenDate(task.when)) {
    return TaskHomeSystemList{std::chrono::sys_days{date->date} > std::chrono::sys_days{today} ? SystemList::upcoming
                                                                                               : SystemList::today};
  }
  // Undated tasks go to anytime when their home type is none, and to inbox otherwise.
  return TaskHomeSystemList{task.homeType == TaskHomeType::none ? SystemList::anytime : SystemList::inbox};
}

std::string taskWriteFailureMessage(const TaskFailure& failure) {
  return std::visit(
      [](const auto& f) -> std::string {
        using F = std::decay_t<decltype(f)>;
        // Each branch is discarded at compile time unless its type matches, so failure types not
        // named here get the generic message.
        if constexpr (std::is_same_v<F, TaskConflictFailure>) return "That Task change conflicted with the latest data.";
        if constexpr (std::is_same_v<F, TaskNotFoundFailure>) return "That Task is no longer available.";
        if constexpr (std::is_same_v<F, TaskValidationFailure>) return "Velmo could not apply that Task change.";
        return "Velmo could not save your Task change.";
      },
      failure);
}

std::string taskWriteFailureMessage(std::exception_ptr error) { return taskWriteFailureMessage(mapTaskError(error)); }

// The message depends only on the list name, not on the kind of failure.
std::string systemTaskListReadFailureMessage(const std::string& listName, const TaskFailure&) {
  return "Unable to load " + listName + " tasks";
}

std::string taskReadFailureMessage(const std::string& listName, std::exception_ptr error) {
  return systemTaskListReadFailureMessage(listName, mapTaskError(error));
}

}  // namespace velmo
