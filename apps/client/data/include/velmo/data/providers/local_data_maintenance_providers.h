#pragma once

#include <memory>

#include "velmo/data/local_data_maintenance.h"
#include "velmo/data/providers/local_data_providers.h"
#include "velmo/data/providers/provider_container.h"

namespace velmo {

// The open account's maintenance (export, summary), over its database, scope
// and the UTC clock; rebuilt when one of them changes, dropped when nobody
// holds it. It keeps the database it works on alive.
extern const Provider<std::shared_ptr<LocalDataMaintenance>> localDataMaintenanceProvider;

// The storage summary of the Sync & Data settings: the maintenance's
// loadSummary(), or its failure; dropped when nobody holds it.
extern const Provider<AsyncValue<LocalStorageSummary>> localStorageSummaryProvider;

}  // namespace velmo
