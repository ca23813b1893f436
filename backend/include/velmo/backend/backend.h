#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "velmo/backend/ai_connectors.h"
#include "velmo/backend/attachment_transfers.h"
#include "velmo/backend/backend_auth.h"
#include "velmo/backend/backend_session.h"
#include "velmo/backend/backend_target.h"
#include "velmo/backend/change_upload.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/http_client.h"
#include "velmo/backend/outcome.h"
#include "velmo/backend/secret_store.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

class Scheduler;

// Where the session and the PKCE verifier live: the secret store behind the
// vault's cache, or memory only (lost when the program quits).
enum class BackendSessionStore { secure, memory };

struct BackendOptions {
  BackendSessionStore sessionStore = BackendSessionStore::secure;
  std::string storageKeyPrefix = "velmo.";
  // Every request of the backend client goes through it.
  std::shared_ptr<HttpClient> httpClient;
  // The application thread, where every result arrives.
  Scheduler* scheduler = nullptr;
  UtcClock clock = systemUtcClock();
  // The secure store; none means the desktop's Secret Service.
  std::shared_ptr<SecretStore> secretStore;
  // Refused change batches and ignored sign-in links go here; none means the log.
  std::shared_ptr<ErrorReportSink> reporter;
  BackendLog log = standardErrorLog();
  UrlOpener openUrl = desktopUrlOpener();
  std::chrono::milliseconds requestTimeout{30'000};
};

// The options of the auth client: its stores and how it runs.
struct BackendAuthOptions {
  std::shared_ptr<SessionStorage> sessionStorage;
  std::shared_ptr<PkceVerifierStore> pkceStorage;
  bool pkceFlow = true;
  bool autoRefreshToken = true;
  bool detectSessionInUrl = false;  // sign-in links arrive through the auth part's callbacks
};
BackendAuthOptions buildBackendAuthOptions(const BackendOptions& options, const BackendTarget& target);

// Every conversation with the hosted backend, one part per area. Built once at
// start-up; the parts are never replaced.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual SupabaseBackendAuth& auth() = 0;
  virtual BackendAttachmentTransfers& attachmentTransfers() = 0;
  virtual BackendStorageUsage& storageUsage() = 0;
  virtual BackendSession& session() = 0;
  virtual BackendChangeUpload& changeUpload() = 0;
  virtual SupabaseBackendConnectedApps& connectedApps() = 0;
  virtual SupabaseBackendMcpConsent& mcpConsent() = 0;
};

// Builds the backend client over the target, restores any stored session,
// and gives the facade (on the application thread). A failure to set up the
// client is passed on to start-up.
void initializeBackend(BackendOptions options, const BackendTarget& target,
                       Callback<Outcome<std::shared_ptr<Backend>>> done);

class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The slot through which the rest of the program reaches the facade; start-up
// fills it. Reading it unfilled is a programming error.
class BackendProvider {
 public:
  static constexpr const char* debugName = "backendProvider";
  void overrideWith(std::shared_ptr<Backend> backend) { backend_ = std::move(backend); }
  // Throws NotImplementedError "backendProvider must be overridden with a Backend." when unfilled.
  Backend& read() const;

 private:
  std::shared_ptr<Backend> backend_;
};

}  // namespace velmo
