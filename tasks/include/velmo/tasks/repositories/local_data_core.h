#pragma once

#include <memory>
#include <string>

#include "velmo/base/scheduler.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {

// What the storage thread owns for the open account: the database and the
// repositories over it, used as plain synchronous code on that thread only.
// The UI reaches it through a StorageFacade<LocalDataCore>.
struct LocalDataCore {
  std::unique_ptr<LocalDatabase> database;
  std::unique_ptr<TaskRepositoryImpl> tasks;  // declared after the database: destroyed before it
};

// Opens the database file (":memory:" for a private one) on the calling
// thread, which becomes the only thread that may use it, and announces its
// commits from work posted to `storage` (that thread's scheduler), so a burst
// of writes refreshes every watch once.
std::unique_ptr<LocalDataCore> openLocalDataCore(const std::string& path, Scheduler& storage, LocalTaskScope scope,
                                                 RepositoryClocks clocks);

}  // namespace velmo
