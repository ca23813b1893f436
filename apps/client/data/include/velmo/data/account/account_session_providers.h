#pragma once

#include <memory>

#include "velmo/data/account/account_services.h"
#include "velmo/data/account/account_session.h"
#include "velmo/data/providers/provider_container.h"

namespace velmo {

// What the account session drives; start-up overrides it.
extern const Provider<std::shared_ptr<const AccountServices>> accountSessionServicesProvider;
// The account session over localDataStorageProvider's facade, kept for the
// application's life. While it lives, openAccountIdProvider follows its state.
extern const Provider<std::shared_ptr<AccountSession>> accountSessionProvider;

}  // namespace velmo
