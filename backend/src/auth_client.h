#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/backend/http_client.h"
#include "velmo/backend/secret_store.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

// The user of a session as the auth service describes it; `raw` is its JSON.
struct AuthUser {
  std::string id;
  std::optional<std::string> email;
  bool isAnonymous = false;
  nlohmann::json raw = nlohmann::json::object();

  // Provider names: "providers" of the application metadata, then each
  // identity's provider.
  std::vector<std::string> appMetadataProviders() const;
  std::vector<std::string> identityProviders() const;
};

struct AuthSession {
  std::string accessToken;
  std::string refreshToken;
  std::optional<std::int64_t> expiresAt;  // seconds since the epoch
  AuthUser user;
};

// What the PKCE verifier store holds for a flow that waits for its link:
// the verifier, whether the flow is a password recovery, and when it began.
// Stored as "<verifier>[/PASSWORD_RECOVERY]@<seconds since the epoch>".
struct PendingAuthFlow {
  std::string verifier;
  bool passwordRecovery = false;
  std::optional<std::int64_t> startedAt;

  std::string encode() const;
  // None for an empty text.
  static std::optional<PendingAuthFlow> decode(const std::string& stored);
};

enum class AuthChangeEvent { initialSession, signedIn, signedOut, tokenRefreshed, userUpdated, passwordRecovery };

struct AuthStateChange {
  AuthChangeEvent event;
  std::optional<AuthSession> session;
  // A sign-out because the session could no longer be renewed.
  bool sessionExpired = false;
};

// A session and/or user from a reply that may carry either.
struct AuthReply {
  std::optional<AuthSession> session;
  std::optional<AuthUser> user;
};

struct CodeExchangeReply {
  AuthSession session;
  std::optional<std::string> redirectType;  // "PASSWORD_RECOVERY" for a reset link
};

struct AuthClientOptions {
  std::string backendUrl;
  std::string apiKey;
  std::shared_ptr<HttpClient> http;
  Scheduler* scheduler = nullptr;
  UtcClock clock;
  std::shared_ptr<SessionStorage> sessionStorage;  // none: the session lives in memory only
  std::shared_ptr<PkceVerifierStore> pkceStorage;
  bool autoRefreshToken = true;
  std::chrono::milliseconds requestTimeout{30'000};
};

// The client of the backend's auth service (its /auth/v1 endpoints): holds
// the session, persists it, renews it before it expires, and announces every
// change. Every call answers on the application thread through the scheduler;
// errors are AuthError kinds (AuthRetryableFetchError when the service could
// not be reached).
class AuthClient : public std::enable_shared_from_this<AuthClient> {
 public:
  static constexpr const char* verifierKey = "supabase.auth.token-code-verifier";
  // A session counts as expired this long before its expiry time.
  static constexpr std::chrono::seconds expiryMargin{60};

  explicit AuthClient(AuthClientOptions options);

  // Reads the stored session and announces the initial state.
  void initialize(Callback<Outcome<void>> done);

  const std::optional<AuthSession>& currentSession() const { return session_; }
  bool sessionExpired() const;
  const std::shared_ptr<PkceVerifierStore>& pkceStorage() const { return options_.pkceStorage; }

  // The state now, then every change.
  Observable<AuthStateChange> stateChanges() const;

  // The session, renewed first when it counts as expired.
  void getSession(Callback<Outcome<std::optional<AuthSession>>> done);
  void refreshSession(Callback<Outcome<std::optional<AuthSession>>> done);
  void signInWithPassword(const std::string& email, const std::string& password, Callback<Outcome<AuthReply>> done);
  void signUp(const std::string& email, const std::string& password, const std::string& redirectTo,
              Callback<Outcome<AuthReply>> done);
  void signInAnonymously(Callback<Outcome<AuthReply>> done);
  // type: "signup", "recovery" or "email_change"; either email and token, or a token hash.
  void verifyOtp(const std::string& type, const std::optional<std::string>& email, const std::string& token,
                 bool isTokenHash, Callback<Outcome<AuthReply>> done);
  void resend(const std::string& type, const std::string& email, const std::optional<std::string>& redirectTo,
              Callback<Outcome<void>> done);
  void resetPasswordForEmail(const std::string& email, const std::string& redirectTo, Callback<Outcome<void>> done);
  struct UserChanges {
    std::optional<std::string> email;
    std::optional<std::string> password;
  };
  void updateUser(UserChanges changes, Callback<Outcome<AuthUser>> done);
  // The provider's authorisation address, with a new PKCE verifier stored.
  void oauthUrl(const std::string& provider, const std::string& redirectTo, Callback<Outcome<std::string>> done);
  // The address that links the provider to the signed-in user.
  void linkIdentityUrl(const std::string& provider, const std::string& redirectTo, Callback<Outcome<std::string>> done);
  void exchangeCodeForSession(const std::string& code, Callback<Outcome<CodeExchangeReply>> done);
  void setSession(const std::string& accessToken, const std::string& refreshToken,
                  Callback<Outcome<AuthSession>> done);
  void signOut(Callback<Outcome<void>> done);

 private:
  void request(std::string method, const std::string& pathAndQuery, std::optional<nlohmann::json> body,
               std::optional<std::string> bearer, Callback<Outcome<nlohmann::json>> done);
  void withSession(Callback<Outcome<AuthSession>> done);
  void startPkce(bool passwordRecovery, Callback<Outcome<std::string>> challenge);
  void saveSession(AuthSession session, AuthChangeEvent event);
  void removeSession(bool expired);
  // The server's time as this client reckons it: the local clock corrected by
  // the last reply's date, or by a new token's issue time.
  Instant serverNow() const;
  void noteServerTime(const HttpResponse& reply);
  void noteIssuedAt(const std::string& accessToken);
  // The session of a reply that may carry one, its expiry in the server's time.
  std::optional<AuthSession> sessionFrom(const nlohmann::json& reply);
  void scheduleRefresh();
  void armRefresh(Scheduler::Duration delay);
  Scheduler::Duration nextRefreshBackoff();
  void refreshInBackground();
  std::string redirectQuery(const std::string& redirectTo) const;

  AuthClientOptions options_;
  std::optional<AuthSession> session_;
  Subject<AuthStateChange> changes_;
  std::vector<Callback<Outcome<std::optional<AuthSession>>>> refreshWaiters_;
  Scheduler::TimerId refreshTimer_ = 0;
  std::chrono::seconds refreshBackoff_{0};  // zero until a refresh must wait
  Instant::duration serverClockOffset_{0};
  bool lastReplyDated_ = false;
  bool expiryUnreadable_ = false;  // the last session read had an expiry out of range
};

// The session's JSON form as the session store keeps it, and back (none for
// a text that is not a session).
std::string serializeAuthSession(const AuthSession& session);
std::optional<AuthSession> parseAuthSession(const nlohmann::json& json, Instant now);
std::optional<AuthUser> parseAuthUser(const nlohmann::json& json);

}  // namespace velmo
