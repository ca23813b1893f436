// The tasks that may raise a reminder, each with the name of its home, live
// with every change of the tasks table.

#include <unordered_map>

#include "id_list.h"
#include "live_task_lists.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

constexpr const char* kReminderCandidates =
    "SELECT * FROM tasks WHERE access_scope_id = ? AND deleted_at IS NULL AND reminder_time IS NOT NULL "
    "AND when_kind = 'date' AND when_on IS NOT NULL ORDER BY when_on ASC, reminder_time ASC, id ASC";

// Id to title of the rows of the table among the ids; no query for no ids.
std::unordered_map<std::string, std::string> titlesById(LocalDatabase& database, const std::string& table,
                                                        const std::string& accessScopeId,
                                                        const std::vector<std::string>& ids) {
  std::unordered_map<std::string, std::string> titles;
  if (ids.empty()) return titles;
  for (const auto& row : database.select("SELECT id, title FROM " + table + " WHERE access_scope_id = ? AND id" + kInIdList,
                                         {accessScopeId, idListArgument(TaskRepositoryImpl::distinctIds(ids))})) {
    titles.emplace(row.text("id"), row.text("title"));
  }
  return titles;
}

}  // namespace

std::vector<ReminderCandidate> TaskRepositoryImpl::withReminderHomeName(std::vector<Task> tasks) {
  std::vector<ReminderCandidate> candidates;
  if (tasks.empty()) return candidates;
  std::vector<std::string> projectIds;
  std::vector<std::string> areaIds;
  for (const auto& task : tasks) {
    if (task.projectId) {
      projectIds.push_back(*task.projectId);
    } else if (task.areaId) {
      areaIds.push_back(*task.areaId);
    }
  }
  const auto projects = titlesById(database_, "projects", scope_.accessScopeId, projectIds);
  const auto areas = titlesById(database_, "areas", scope_.accessScopeId, areaIds);
  candidates.reserve(tasks.size());
  for (auto& task : tasks) {
    // A task whose project row is gone has no home name, even with an area.
    const auto& titles = task.projectId ? projects : areas;
    const auto& homeId = task.projectId ? task.projectId : task.areaId;
    std::optional<std::string> homeName;
    if (homeId) {
      if (const auto found = titles.find(*homeId); found != titles.end()) homeName = found->second;
    }
    candidates.push_back({std::move(task), std::move(homeName)});
  }
  return candidates;
}

Observable<std::vector<ReminderCandidate>> TaskRepositoryImpl::watchUpcomingReminders() {
  std::function<std::vector<ReminderCandidate>()> read = [this] {
    return withReminderHomeName(hydrateTasks(database_.tasks().query(kReminderCandidates, {scope_.accessScopeId})));
  };
  // Only the tasks table is watched: a renamed home shows with the next task change.
  return streams_.watchQuery(kReminderCandidates, std::move(read));
}

}  // namespace velmo
