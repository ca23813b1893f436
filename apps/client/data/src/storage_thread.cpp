/*
 * Builds the storage facade over this object's thread and the UI scheduler. Its factory opens the
 * synced database at the given path with the clock and builds the local data core over it, and
 * open failures go to onOpenFailed.
 */
#include "velmo/data/storage_thread.h"

#include "velmo/sync_engine/synced_database.h"

namespace velmo {

StorageThread::StorageThread(std::string databasePath, UtcClock clock, Scheduler& ui,
                             StorageFacade<LocalDataCore>::OpenFailed onOpenFailed)
    : facade_(
          thread_, ui,
          [storage = &thread_, path = std::move(databasePath), clock = std::move(clock)] {
            return openLocalDataCore(openSyncedDatabase(path, clock), *storage);
          },
          std::move(onOpenFailed)) {}

}  // namespace velmo
