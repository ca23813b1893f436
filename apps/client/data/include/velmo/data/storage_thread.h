#pragma once

#include <string>

#include "velmo/base/storage_facade.h"
#include "velmo/base/utc_clock.h"
#include "velmo/base/worker_thread.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The run's storage thread with the data core on it, made over the synced
// database file. The file is opened, used and closed on that thread alone;
// the UI thread reaches the core only through `facade()`.
class StorageThread {
 public:
  // Starts the thread and opens the file there. When the file cannot be
  // opened, onOpenFailed gets the error on the UI scheduler and the jobs given
  // to the facade are dropped. The UI scheduler must outlive this object.
  StorageThread(std::string databasePath, UtcClock clock, Scheduler& ui,
                StorageFacade<LocalDataCore>::OpenFailed onOpenFailed);

  StorageFacade<LocalDataCore>& facade() { return facade_; }
  // The thread itself, for the sync engine's database work, which holds the
  // core's database by reference: destroy the engine before this object, so
  // that its last jobs run before the core is destroyed.
  Scheduler& scheduler() { return thread_; }

 private:
  WorkerThread thread_;
  // Declared after the thread, so destroyed first: the core is destroyed on
  // the storage thread, then the thread stops.
  StorageFacade<LocalDataCore> facade_;
};

}  // namespace velmo
