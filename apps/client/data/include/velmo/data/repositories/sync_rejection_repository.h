#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/base/utc_clock.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_streams.h"

namespace velmo {

class LocalDatabase;
class SerializedWriteQueue;

// One refused change the user has not dismissed yet, as the settings show it.
struct SyncRejectionNotice {
  std::string id;
  std::string sourceTable;  // the synced table of the refused change
  std::string reasonCode;   // the backend's code (an SQL state for database refusals)
  bool operator==(const SyncRejectionNotice&) const = default;
};

using SyncRejectionNotices = std::vector<SyncRejectionNotice>;

class SyncRejectionRepository {
 public:
  virtual ~SyncRejectionRepository() = default;
  // The scope's unseen refusals, newest first; again after every change of the table.
  virtual Observable<SyncRejectionNotices> watchUnseen() = 0;
  // Marks the rows seen now; rows seen before keep their first time.
  virtual Result<void, TaskFailure> markSeen(const std::vector<std::string>& ids) = 0;
};

// The refusals the backend recorded for the open account; the rows arrive
// through replication, and this device only ever sets their seen_at (a local
// change that is captured and uploaded like any other).
class LocalSyncRejectionRepository final : public SyncRejectionRepository {
 public:
  LocalSyncRejectionRepository(LocalDatabase& database, LocalTaskScope scope, UtcClock clock);

  Observable<SyncRejectionNotices> watchUnseen() override;
  Result<void, TaskFailure> markSeen(const std::vector<std::string>& ids) override;

 private:
  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

}  // namespace velmo
