/*
 * Streams a storage summary for the open account. Each build runs loadSummary on the storage
 * thread against the account's database, using the scope's user id and the watched clock. The
 * final true lets the provider go once nothing reads it.
 */
#include "velmo/data/providers/local_data_maintenance_providers.h"

namespace velmo {

const Provider<AsyncValue<LocalStorageSummary>> localStorageSummaryProvider = StreamProvider<LocalStorageSummary>::make(
    "localStorageSummaryProvider",
    [](ProviderRef& ref) {
      const LocalTaskScope scope = ref.watch(localTaskScopeProvider);
      LocalDataStorage* storage = ref.watch(localDataStorageProvider);
      return storageAnswer<LocalStorageSummary>(
          *storage, [userId = scope.userId, clock = ref.watch(utcClockProvider)](LocalDataCore& core) {
            // Capturing the clock by value pins the value watched at build time, so a different
            // clock takes effect only when this provider is built again.
            return LocalDataMaintenance(*openAccountCore(core).database, userId, clock).loadSummary();
          });
    },
    true);

}  // namespace velmo
