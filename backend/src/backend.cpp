/*
 * Builds a ready backend from options and a target. buildBackendAuthOptions chooses where sessions
 * and sign-in verifiers are kept: in memory, or in one vault shared by both. initializeBackend
 * wraps that storage in an auth client and a backend client, then waits for the auth client to
 * initialize before handing a SupabaseBackend to the callback. SupabaseBackend owns one object per
 * service area, each built around the same backend client. BackendProvider gives out the backend
 * it holds.
 */
#include "velmo/backend/backend.h"

#include "auth_client.h"
#include "backend_client.h"
#include "velmo/base/scheduler.h"

namespace velmo {
namespace {

// Each accessor returns a reference to a member, so the reference is valid only while this object
// lives.
class SupabaseBackend final : public Backend {
 public:
  // Every service gets the same shared client. The auth part also receives the verifier store, the
  // reporter and the options it needs. Attachment transfers are told whether the target is a local
  // HTTP backend.
  SupabaseBackend(const BackendTarget& target, std::shared_ptr<BackendClient> client, const BackendOptions& options,
                  std::shared_ptr<PkceVerifierStore> pkceStorage, std::shared_ptr<ErrorReportSink> reporter)
      : auth_({client, target, std::move(pkceStorage), options.httpClient, options.scheduler, reporter,
               options.openUrl, options.clock, options.requestTimeout}),
        attachmentTransfers_(client, isLocalHttpBackend(target)),
        storageUsage_(client),
        session_(client),
        changeUpload_(client, reporter),
        connectedApps_(client),
        mcpConsent_(client) {}

  SupabaseBackendAuth& auth() override { return auth_; }
  BackendAttachmentTransfers& attachmentTransfers() override { return attachmentTransfers_; }
  BackendStorageUsage& storageUsage() override { return storageUsage_; }
  BackendSession& session() override { return session_; }
  BackendChangeUpload& changeUpload() override { return changeUpload_; }
  SupabaseBackendConnectedApps& connectedApps() override { return connectedApps_; }
  SupabaseBackendMcpConsent& mcpConsent() override { return mcpConsent_; }

 private:
  // Built in this order.
  SupabaseBackendAuth auth_;
  SupabaseBackendAttachmentTransfers attachmentTransfers_;
  SupabaseBackendStorageUsage storageUsage_;
  SupabaseBackendSession session_;
  SupabaseBackendChangeUpload changeUpload_;
  SupabaseBackendConnectedApps connectedApps_;
  SupabaseBackendMcpConsent mcpConsent_;
};

}  // namespace

// The memory choice keeps both stores in process only. Any other choice builds a single vault for
// the target and gives it to both session storage and verifier storage. autoRefreshToken is not
// touched here.
BackendAuthOptions buildBackendAuthOptions(const BackendOptions& options, const BackendTarget& target) {
  BackendAuthOptions auth;
  if (options.sessionStore == BackendSessionStore::memory) {
    auth.pkceStorage = std::make_shared<InMemoryAuthAsyncStorage>();
    auth.sessionStorage = std::make_shared<InMemorySessionStorage>();
  } else {
    // When no secret store is supplied, makeSecretServiceStore provides one.
    auto store = options.secretStore ? options.secretStore : makeSecretServiceStore();
    // Dereferences options.scheduler, so the scheduler must be non-null; initializeBackend checks
    // this before calling.
    auto vault = SecureSecretVault::forTarget(target, options.storageKeyPrefix, std::move(store), *options.scheduler,
                                              options.log);
    auth.sessionStorage = std::make_shared<SecureSessionStorage>(vault);
    auth.pkceStorage = std::make_shared<SecureAuthAsyncStorage>(vault);
  }
  return auth;
}

void initializeBackend(BackendOptions options, const BackendTarget& target,
                       Callback<Outcome<std::shared_ptr<Backend>>> done) {
  try {
    // Checked first because buildBackendAuthOptions dereferences the scheduler and both clients
    // receive these pointers.
    if (!options.scheduler || !options.httpClient) throw std::invalid_argument("Backend options need a scheduler and an HTTP client.");
    const BackendAuthOptions authOptions = buildBackendAuthOptions(options, target);
    auto authClient = std::make_shared<AuthClient>(AuthClientOptions{
        target.backendUrl, target.publishableKey, options.httpClient, options.scheduler, options.clock,
        authOptions.sessionStorage, authOptions.pkceStorage, authOptions.autoRefreshToken, options.requestTimeout});
    auto client = std::make_shared<BackendClient>(target.backendUrl, target.publishableKey, options.httpClient,
                                                  authClient, options.requestTimeout);
    auto reporter = options.reporter ? options.reporter : std::make_shared<LogErrorReporter>();
    // options is moved into the callback, so it must not be read after this call. The backend is
    // built only after initialization succeeds; on failure its error goes to done unchanged.
    authClient->initialize([target, client, options = std::move(options), pkce = authOptions.pkceStorage,
                            reporter, done = std::move(done)](Outcome<void> ready) {
      if (!ready) return done(std::unexpected(ready.error()));
      done(std::shared_ptr<Backend>(std::make_shared<SupabaseBackend>(target, client, options, pkce, reporter)));
    });
  } catch (...) {
    // Errors thrown synchronously, such as the missing-scheduler check, reach done as a failed
    // outcome instead of propagating.
    done(currentError());
  }
}

Backend& BackendProvider::read() const {
  // Thrown when the provider holds no backend.
  if (!backend_) throw NotImplementedError("backendProvider must be overridden with a Backend.");
  return *backend_;
}

}  // namespace velmo
