#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// Finished work as the Logbook lists it: a finished task, a handled
// occurrence of a repeating task (a cycle) or a finished project (a milestone).
struct LogbookTaskEntry {
  std::shared_ptr<const Task> task;
};
struct LogbookCycleEntry {
  CompletedTaskCycle cycle;
};
struct LogbookProjectEntry {
  Project project;
  std::optional<Area> area;  // none without an area or when it is unknown
  int finishedTaskCount = 0;
};
using LogbookEntry = std::variant<LogbookTaskEntry, LogbookCycleEntry, LogbookProjectEntry>;

Instant finishedAtOf(const LogbookEntry& entry);

// Every project and area of the account, in their stored order.
struct LogbookHomes {
  std::vector<Project> projects;
  std::vector<Area> areas;
};

enum class LogbookStatusFilter { all, completed, canceled };
std::string labelOf(LogbookStatusFilter filter);  // "All", "Completed", "Canceled"
// The task status the queries narrow to; none for all.
std::optional<TaskStatus> taskStatusOf(LogbookStatusFilter filter);

}  // namespace velmo
