/*
 * Builds the storage streams behind the Logbook: finished entries in a time window, finished
 * projects with their areas, the project and area homes, and the oldest finish time. The task
 * repository filters tasks and cycles, while project milestones are filtered here against the
 * status and a folded search needle. Search text is first trimmed into an optional, and blank text
 * means no search.
 */
#include "velmo/system_lists/logbook_history.h"

#include <unordered_map>

#include "velmo/data/streams/combine_latest.h"
#include "velmo/search_text/search_folding.h"
#include "velmo/tasks/domain/white_space.h"

namespace velmo {

namespace {

// A stream that hands an empty list to its observer at once and holds nothing to cancel. It serves
// as the cycle source when the filter asks for canceled items, since the other cycle read is of
// completed cycles.
Observable<std::vector<CompletedTaskCycle>> noCycles() {
  return Observable<std::vector<CompletedTaskCycle>>([](Observer<std::vector<CompletedTaskCycle>> out) {
    out.value({});
    return Subscription();
  });
}

// Pairs each finished project with its area by id and with its finished-task count. A project with
// no area id, or whose area is not in the list, gets no area. The map holds pointers into areas
// and is used only within this call.
std::vector<LogbookProjectEntry> milestonesOf(const std::vector<FinishedProject>& projects,
                                              const std::vector<Area>& areas) {
  std::unordered_map<std::string, const Area*> byId;
  for (const auto& area : areas) byId.emplace(area.id, &area);
  std::vector<LogbookProjectEntry> milestones;
  for (const auto& finished : projects) {
    const auto area = finished.project.areaId ? byId.find(*finished.project.areaId) : byId.end();
    milestones.push_back({finished.project, area == byId.end() ? std::nullopt : std::optional<Area>(*area->second),
                          finished.finishedTaskCount});
  }
  return milestones;
}

// The status filter checks the project's own status. With a search, either the project title or
// its area's title must contain the folded needle.
bool passes(const LogbookProjectEntry& milestone, LogbookStatusFilter status, const std::optional<std::string>& needle) {
  if (status == LogbookStatusFilter::completed && milestone.project.status != ProjectStatus::completed) return false;
  if (status == LogbookStatusFilter::canceled && milestone.project.status != ProjectStatus::canceled) return false;
  if (!needle) return true;
  return containsFolded(std::optional(milestone.project.title), *needle) ||
         (milestone.area && containsFolded(std::optional(milestone.area->title), *needle));
}

}  // namespace

// Whitespace-only text yields no search, so three spaces give nullopt; any other text is returned
// trimmed.
std::optional<std::string> logbookSearchOf(const std::string& searchText) {
  std::string trimmed(trimWhiteSpace(searchText));
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

Observable<std::vector<LogbookEntry>> watchLogbookEntries(LocalDataCore& core, LogbookInstants window,
                                                          std::optional<std::string> search,
                                                          LogbookStatusFilter status) {
  // The needle is folded once for the milestone check, while the unfolded search goes to the
  // repository reads.
  const std::optional<std::string> needle = search ? std::optional(foldSearchText(*search)) : std::nullopt;
  auto cycles = status == LogbookStatusFilter::canceled ? noCycles()
                                                        : core.tasks->watchCompletedTaskCycles(window.from, search, window.to);
  // Entries come out grouped as tasks, then cycles, then milestones, and unsorted; the journal
  // orders them by finish time.
  return combineLatest4(
      core.tasks->watchFinishedTasks(window.from, search, taskStatusOf(status), window.to), std::move(cycles),
      core.projects->watchFinishedProjects(window.from, window.to), core.areas->watchAllAreas(),
      [status, needle](const TaskList& tasks, const std::vector<CompletedTaskCycle>& handled,
                       const std::vector<FinishedProject>& projects, const std::vector<Area>& areas) {
        std::vector<LogbookEntry> entries;
        entries.reserve(tasks.size() + handled.size() + projects.size());
        for (const auto& task : tasks) entries.emplace_back(LogbookTaskEntry{task});
        for (const auto& cycle : handled) entries.emplace_back(LogbookCycleEntry{cycle});
        for (auto& milestone : milestonesOf(projects, areas)) {
          if (passes(milestone, status, needle)) entries.emplace_back(std::move(milestone));
        }
        return entries;
      });
}

Observable<std::vector<LogbookProjectEntry>> watchLogbookFinishedProjects(LocalDataCore& core, LogbookInstants window) {
  return combineLatest2(core.projects->watchFinishedProjects(window.from, window.to), core.areas->watchAllAreas(),
                        milestonesOf);
}

Observable<LogbookHomes> watchLogbookHomes(LocalDataCore& core) {
  return combineLatest2(core.projects->watchAllProjects(), core.areas->watchAllAreas(),
                        [](const std::vector<Project>& projects, const std::vector<Area>& areas) {
                          return LogbookHomes{projects, areas};
                        });
}

// With a status filter, the project side scans every finished project in the whole history for the
// earliest finish of the wanted status, skipping projects with no finish time.
Observable<std::optional<Instant>> watchLogbookOldestFinishedAt(LocalDataCore& core, LogbookStatusFilter status) {
  Observable<std::optional<Instant>> projects = core.projects->watchOldestFinishedAt();
  if (status != LogbookStatusFilter::all) {
    const auto whole = toInstants(logbookWholeHistory());
    const auto wanted = status == LogbookStatusFilter::completed ? ProjectStatus::completed : ProjectStatus::canceled;
    projects = core.projects->watchFinishedProjects(whole.from, whole.to)
                   .map([wanted](const std::vector<FinishedProject>& finished) {
                     std::optional<Instant> oldest;
                     for (const auto& project : finished) {
                       const auto at = project.finishedAt();
                       if (project.project.status == wanted && at && (!oldest || *at < *oldest)) oldest = at;
                     }
                     return oldest;
                   });
  }
  // The result is the earlier of the task and project times, or whichever one exists, or nothing
  // when neither has one.
  return combineLatest2(core.tasks->watchOldestFinishedAt(taskStatusOf(status)), std::move(projects),
                        [](const std::optional<Instant>& tasks, const std::optional<Instant>& projectsAt) {
                          if (!tasks) return projectsAt;
                          if (!projectsAt) return tasks;
                          return std::optional(std::min(*tasks, *projectsAt));
                        });
}

}  // namespace velmo
