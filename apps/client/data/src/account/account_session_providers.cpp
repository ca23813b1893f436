/*
 * Builds one account session per provider container from services that start-up must override,
 * since the default services provider only throws. The session is built from those services and
 * local storage. Each session state change is mirrored into openAccountIdProvider. On dispose,
 * that mirroring is cancelled before the session itself is disposed.
 */
#include "velmo/data/account/account_session_providers.h"

#include "velmo/base/errors.h"
#include "velmo/data/providers/local_data_providers.h"

namespace velmo {

const Provider<std::shared_ptr<const AccountServices>> accountSessionServicesProvider(
    "accountSessionServicesProvider", [](ProviderRef&) -> std::shared_ptr<const AccountServices> {
      throw StateError("accountSessionServicesProvider needs the account's services, which start-up overrides.");
    });

const Provider<std::shared_ptr<AccountSession>> accountSessionProvider(
    "accountSessionProvider", [](ProviderRef& ref) {
      auto session = AccountSession::create(*ref.read(accountSessionServicesProvider),
                                            *ref.read(localDataStorageProvider));
      auto following = std::make_shared<Subscription>(session->stateChanges().subscribe(
          [&container = ref.container(), alive = ref.container().lifetime()](const AccountSessionState& state) {
            // A state change that arrives after the container's lifetime has expired writes
            // nothing.
            if (!alive.expired()) container.set(openAccountIdProvider, openAccountId(state));
          }));
      ref.onDispose([session, following] {
        following->cancel();
        session->dispose();
      });
      return session;
    });

}  // namespace velmo
