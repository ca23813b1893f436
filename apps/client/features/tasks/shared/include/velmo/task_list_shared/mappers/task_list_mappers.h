#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/data/providers/async_value.h"
#include "velmo/task_list_shared/config/task_list_config.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/project.h"

namespace velmo {

// (finished, open). Finished tasks stay only when finished at or after
// `since`; with only open tasks, `open` is the given list itself.
std::pair<TaskList, TaskList> splitFinishedTasks(const TaskList& tasks, std::optional<Instant> since);

using TaskListReadyBuilder = std::function<TaskListPaneReady(const TaskList&)>;

// Loading only before the first result: while a stream reloads, the result
// it had (`lastValue`) is mapped again.
TaskListPaneState mapTasksAsyncToPaneState(const std::string& title, const TaskListReadyBuilder& buildReady,
                                           const AsyncValue<TaskList>& result, const TaskList* lastValue = nullptr);

struct TaskListPaneMapping {
  bool keepFinishedTasks = false;
  std::vector<TaskSection> sections;
};
TaskListPaneState mapTaskListPaneState(TaskListBodyMode bodyMode, std::optional<Instant> finishedSince,
                                       const std::string& title, const AsyncValue<TaskList>& result,
                                       const TaskListPaneMapping& mapping = {}, const TaskList* lastValue = nullptr);

// The ids and titles of a planned day's sections.
struct TimeOfDaySectionNames {
  std::string dayId;
  std::string morningId, morningTitle;
  std::string afternoonId, afternoonTitle;
  std::string eveningId, eveningTitle;
};
const TimeOfDaySectionNames& todaySectionNames();
const TimeOfDaySectionNames& tomorrowSectionNames();

// The day section (always there, headerless), then a section per enabled
// slot; a task of a disabled slot lands in the day section.
std::vector<TaskSection> buildSystemTaskListTimeOfDaySections(const TaskList& tasks,
                                                              const std::set<TaskWhenSlot>& enabledSlots,
                                                              const TimeOfDaySectionNames& names);

enum class TaskHomeGroupKind { inbox, project, area, none };

// The groups of a grouping by home, in display order: the Inbox, each area
// followed by its projects, projects of no known area, then "No project".
class TaskHomeGroupOrder {
 public:
  struct Slot {
    std::string id;
    TaskHomeGroupKind kind;
    std::string title;
    bool operator==(const Slot&) const = default;
  };

  TaskHomeGroupOrder(const std::vector<Area>& areas, const std::vector<Project>& projects);
  const std::vector<Slot>& slots() const { return slots_; }
  std::string groupIdFor(const std::optional<std::string>& areaId, TaskHomeType homeType,
                         const std::optional<std::string>& projectId) const;

 private:
  std::unordered_set<std::string> areaIds_;
  std::unordered_set<std::string> projectIds_;
  std::vector<Slot> slots_;
};

struct TaskHomeProject {
  std::string projectId;
  bool operator==(const TaskHomeProject&) const = default;
};
struct TaskHomeArea {
  std::string areaId;
  bool operator==(const TaskHomeArea&) const = default;
};
struct TaskHomeSystemList {
  SystemList list;
  bool operator==(const TaskHomeSystemList&) const = default;
};
using TaskHomeList = std::variant<TaskHomeProject, TaskHomeArea, TaskHomeSystemList>;

// The list a task lives in, for revealing it.
TaskHomeList taskHomeList(const Task& task, CalendarDay today);

// The user texts of failed task writes and list reads.
std::string taskWriteFailureMessage(std::exception_ptr error);
std::string taskWriteFailureMessage(const TaskFailure& failure);
std::string taskReadFailureMessage(const std::string& listName, std::exception_ptr error);
std::string systemTaskListReadFailureMessage(const std::string& listName, const TaskFailure& failure);

}  // namespace velmo
