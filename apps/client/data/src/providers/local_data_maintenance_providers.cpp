#include "velmo/data/providers/local_data_maintenance_providers.h"

#include "providers/kept_alive.h"

namespace velmo {

const Provider<std::shared_ptr<LocalDataMaintenance>> localDataMaintenanceProvider(
    "localDataMaintenanceProvider",
    [](ProviderRef& ref) {
      auto database = ref.watch(localDatabaseProvider);
      const LocalTaskScope scope = ref.watch(localTaskScopeProvider);
      auto maintenance = std::make_unique<LocalDataMaintenance>(*database, scope.userId, ref.watch(utcClockProvider));
      return holdingDatabase(std::move(maintenance), std::move(database));
    },
    true);

const Provider<AsyncValue<LocalStorageSummary>> localStorageSummaryProvider(
    "localStorageSummaryProvider",
    [](ProviderRef& ref) -> AsyncValue<LocalStorageSummary> {
      try {
        return AsyncData<LocalStorageSummary>{ref.watch(localDataMaintenanceProvider)->loadSummary()};
      } catch (...) {
        return AsyncError{std::current_exception()};
      }
    },
    true);

}  // namespace velmo
