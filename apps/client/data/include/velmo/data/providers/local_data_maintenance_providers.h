#pragma once

#include "velmo/data/local_data_maintenance.h"
#include "velmo/data/providers/local_data_providers.h"
#include "velmo/data/providers/provider_container.h"

namespace velmo {

// The storage summary of the Sync & Data settings: the open account's
// LocalDataMaintenance::loadSummary(), read on the storage thread, or its
// failure; read again when the account or the UTC clock changes, dropped
// when nobody holds it. The export runs the same way, as a storage job over
// a LocalDataMaintenance made in the job.
extern const Provider<AsyncValue<LocalStorageSummary>> localStorageSummaryProvider;

}  // namespace velmo
