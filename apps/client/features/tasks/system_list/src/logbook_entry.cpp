/*
 * Small readers over Logbook entries and the status filter.
 */
#include "velmo/system_lists/logbook_entry.h"

namespace velmo {

// Gives a finish time for each entry kind. Tasks and projects use completion, else cancel, else a
// default Instant; cycles use the time they were handled.
Instant finishedAtOf(const LogbookEntry& entry) {
  struct Finish {
    Instant operator()(const LogbookTaskEntry& e) const {
      return e.task->completedAt ? *e.task->completedAt : e.task->canceledAt.value_or(Instant{});
    }
    Instant operator()(const LogbookCycleEntry& e) const { return e.cycle.handledAt; }
    Instant operator()(const LogbookProjectEntry& e) const {
      return e.project.completedAt ? *e.project.completedAt : e.project.canceledAt.value_or(Instant{});
    }
  };
  return std::visit(Finish{}, entry);
}

std::string labelOf(LogbookStatusFilter filter) {
  switch (filter) {
    case LogbookStatusFilter::all: return "All";
    case LogbookStatusFilter::completed: return "Completed";
    case LogbookStatusFilter::canceled: return "Canceled";
  }
  return {};
}

// The all filter yields no status, so the task reads get no status to match.
std::optional<TaskStatus> taskStatusOf(LogbookStatusFilter filter) {
  switch (filter) {
    case LogbookStatusFilter::all: return std::nullopt;
    case LogbookStatusFilter::completed: return TaskStatus::completed;
    case LogbookStatusFilter::canceled: return TaskStatus::canceled;
  }
  return std::nullopt;
}

}  // namespace velmo
