#pragma once

#include <memory>

#include "velmo/data/account/account_services.h"

namespace velmo {

class SyncEngine;

// The application's sync engine as the account session drives it.
std::shared_ptr<SessionSyncEngine> sessionSyncEngine(std::shared_ptr<SyncEngine> engine);

}  // namespace velmo
