#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmo/base/utc_clock.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/views/task_view_writes.h"

namespace velmo {

// The saved views of the built-in lists, kept per user in task_views (synced)
// and the active view per list in active_task_views (this device only).
//
// Writes run on a queue of the repository's own, not on the database's write
// queue: view writes are ordered among themselves only. A batch (applyWrites)
// runs its single writes directly, inside its one transaction.
class LocalTaskViewRepository final : public TaskViewRepository {
 public:
  LocalTaskViewRepository(LocalDatabase& database, LocalTaskScope scope, UtcClock clock);

  // The list's state now and after each change of its rows; read leniently
  // (a row that cannot be read well falls back, never hides the others), and
  // an equal state is not emitted twice.
  Observable<TaskViewState> watchScope(const SystemTaskListScope& scope) override;

  Result<void, TaskFailure> createView(const SystemTaskListScope& scope, const TaskViewConfig& config,
                                       int position) override;
  Result<void, TaskFailure> updateView(const SystemTaskListScope& scope, const std::string& viewId,
                                       const TaskViewFieldChanges& changes) override;
  Result<void, TaskFailure> deleteView(const SystemTaskListScope& scope, const std::string& viewId) override;
  Result<void, TaskFailure> reorderViews(const SystemTaskListScope& scope,
                                         const std::vector<std::string>& orderedViewIds) override;
  Result<void, TaskFailure> setActiveView(const SystemTaskListScope& scope, const std::string& viewId) override;
  Result<void, TaskFailure> applyWrites(const SystemTaskListScope& scope,
                                        const std::vector<TaskViewWrite>& writes) override;

 private:
  template <class Body>
  Result<void, TaskFailure> write(Body&& body);
  std::string rowIdFor(const std::string& viewId, const SystemTaskListScope& scope) const;
  void insertDefaultAllRow(const SystemTaskListScope& scope, const std::string& nowText);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  bool inBatch_ = false;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

}  // namespace velmo
