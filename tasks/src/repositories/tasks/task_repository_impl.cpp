/*
 * Builds the repository over one database and access scope, together with its serialized write
 * queue and its live task lists. It also holds small helpers the task files share: duplicate-free
 * id lists, today's calendar day, strictly increasing sort keys, and a task read whose exceptions
 * come back as failure values.
 */
#include "velmo/tasks/repositories/task_repository.h"

#include <unordered_set>

#include "live_task_lists.h"

namespace velmo {

TaskRepositoryImpl::TaskRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clocks_(std::move(clocks)),
      queue_(SerializedWriteQueue::forOwner(database)),
      live_(std::make_shared<LiveTaskLists>(database, scope_)) {}

std::unique_ptr<TaskRepositoryImpl> createLocalTaskRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks) {
  return std::make_unique<TaskRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

// Keeps the first occurrence of each id in its original order: [b, a, b] becomes [b, a].
std::vector<std::string> TaskRepositoryImpl::distinctIds(const std::vector<std::string>& ids) {
  std::vector<std::string> distinct;
  std::unordered_set<std::string> seen;
  for (const auto& id : ids) {
    if (seen.insert(id).second) distinct.push_back(id);
  }
  return distinct;
}

// Only the hydrated task cache is cleared; the database is untouched.
void TaskRepositoryImpl::forgetHydratedTasks() { live_->cache().clear(); }

CalendarDay TaskRepositoryImpl::today() const {
  return CalendarDay{std::chrono::floor<std::chrono::days>(now())};
}

std::string TaskRepositoryImpl::nextSortKey() {
  const std::int64_t micros = utcNow().time_since_epoch().count();
  // Keys strictly increase even within one microsecond: two calls at 1000 give "1000" and then
  // "1001".
  lastSortKey_ = lastSortKey_ >= micros ? lastSortKey_ + 1 : micros;
  return std::to_string(lastSortKey_);
}

Result<std::optional<Task>, TaskFailure> TaskRepositoryImpl::readTaskById(const std::string& id) {
  try {
    return live_->readTask(id);
  } catch (...) {
    // Any exception, of any type, becomes a TaskFailure through mapTaskError instead of
    // propagating.
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

}  // namespace velmo
