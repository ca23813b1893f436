#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "velmo/backend/backend_target.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

class BackendClient;
class ErrorReportSink;
class HttpClient;
class PkceVerifierStore;
class Scheduler;

enum class BackendAuthAction {
  signIn,
  signUp,
  verifyCode,
  resendVerification,
  passwordReset,
  resetPassword,
  googleSignIn,
  signInAnonymously,
  claimAccount,
  callback,
  signOut,
  deleteAccount,
};

enum class BackendAuthFailureReason {
  offline,
  rateLimited,
  emailRateLimited,
  resendRateLimited,
  invalidCredentials,
  emailNotConfirmed,
  existingAccount,
  addressAlreadyHasAccount,
  invalidEmail,
  weakPassword,
  compromisedPassword,
  samePassword,
  signupsClosed,
  invalidCode,
  expiredCode,
  invalidLink,
  unknown,
};

std::string nameOf(BackendAuthAction action);
std::string nameOf(BackendAuthFailureReason reason);

// An auth operation failed: why, and which action it was. The underlying
// error is not kept. Text form "BackendAuthFailure(reason: offline, action: signIn)".
class BackendAuthFailure : public std::runtime_error {
 public:
  BackendAuthFailure(BackendAuthFailureReason reason, BackendAuthAction action);
  BackendAuthFailureReason reason() const { return reason_; }
  BackendAuthAction action() const { return action_; }

 private:
  BackendAuthFailureReason reason_;
  BackendAuthAction action_;
};

enum class BackendSignInMethod { email, google };

// A signed-in session as the rest of the system sees it.
struct BackendAuthSession {
  std::string userId;
  std::optional<std::string> email;
  std::vector<BackendSignInMethod> signInMethods;  // each once, in the order found
  bool isAnonymous = false;

  // Sign-in methods compare as sets.
  bool operator==(const BackendAuthSession& other) const;
  // "BackendAuthSession(userId: …)"; never the address.
  std::string toString() const;
};

struct BackendSignUpResult {
  std::optional<BackendAuthSession> session;  // absent while the address awaits confirmation
  std::string email;
};

struct BackendAuthSessionChanged {
  std::optional<BackendAuthSession> session;
};
struct BackendAuthRecoveryStarted {
  BackendAuthSession session;
};
struct BackendAuthSessionEnded {};
using BackendAuthEvent = std::variant<BackendAuthSessionChanged, BackendAuthRecoveryStarted, BackendAuthSessionEnded>;

// The callback link forms ("velmo://auth/callback"), parsed by the sign-in screens.
enum class BackendAuthCallbackType { signup, recovery };
struct BackendAuthorizationCodeCallback {
  std::string code;
  std::optional<BackendAuthCallbackType> type;
  std::optional<std::string> email;
};
struct BackendSessionTokensCallback {
  std::string accessToken;
  std::string refreshToken;
  std::optional<BackendAuthCallbackType> type;
  std::optional<std::string> email;
};
struct BackendTokenHashCallback {
  std::string tokenHash;
  BackendAuthCallbackType type = BackendAuthCallbackType::signup;
  std::optional<std::string> email;
};
using BackendAuthCallback =
    std::variant<BackendAuthorizationCodeCallback, BackendSessionTokensCallback, BackendTokenHashCallback>;

struct BackendCallbackResult {
  std::optional<BackendAuthSession> session;
  std::optional<std::string> email;  // the session's address, else the link's
  bool isRecovery = false;
};

// The outcome of proving, in the browser, that the user owns the account.
struct BackendGoogleConfirmed {
  std::string accessToken;  // a fresh token for the deletion call
  std::string toString() const { return "BackendGoogleConfirmed()"; }
};
struct BackendGoogleOtherAccount {
  std::exception_ptr revokeError;  // ending the other account's session failed
};
struct BackendGoogleConfirmationFailed {
  BackendAuthFailureReason reason = BackendAuthFailureReason::unknown;
  std::exception_ptr cause;
};
using BackendGoogleConfirmation =
    std::variant<BackendGoogleConfirmed, BackendGoogleOtherAccount, BackendGoogleConfirmationFailed>;

struct BackendAccountDeleted {};
struct BackendAccountDeletionNotConfirmed {};
struct BackendAccountDeletionFailed {
  BackendAuthFailureReason reason = BackendAuthFailureReason::unknown;  // offline or unknown
};
using BackendAccountDeletionResult =
    std::variant<BackendAccountDeleted, BackendAccountDeletionNotConfirmed, BackendAccountDeletionFailed>;

template <class T>
using AuthResult = Result<T, BackendAuthFailure>;

// Opens an address in the external browser; false when it could not.
using UrlOpener = std::function<bool(const std::string& url)>;
// The desktop's default browser through xdg-open.
UrlOpener desktopUrlOpener();

// Every sign-in step of the screens, each turning any error into a
// BackendAuthFailure with a reason and its action.
class SupabaseBackendAuth {
 public:
  struct Dependencies {
    std::shared_ptr<BackendClient> client;
    BackendTarget target;
    std::shared_ptr<PkceVerifierStore> pkceStorage;
    std::shared_ptr<HttpClient> httpClient;
    Scheduler* scheduler = nullptr;
    std::shared_ptr<ErrorReportSink> reporter;
    UrlOpener openUrl;
    UtcClock clock;
    std::chrono::milliseconds requestTimeout{30'000};
  };
  explicit SupabaseBackendAuth(Dependencies dependencies);

  void restoreSession(Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void signIn(const std::string& email, const std::string& password,
              Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void signUp(const std::string& email, const std::string& password, const std::string& emailRedirectTo,
              Callback<AuthResult<BackendSignUpResult>> done);
  void verifySignupCode(const std::string& code, const std::string& email,
                        Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void verifyRecoveryCode(const std::string& code, const std::string& email,
                          Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void resendSignup(const std::string& email, const std::string& emailRedirectTo, Callback<AuthResult<void>> done);
  void requestPasswordReset(const std::string& email, const std::string& redirectTo, Callback<AuthResult<void>> done);
  void updatePassword(const std::string& password, Callback<AuthResult<void>> done);
  void signInWithGoogle(const std::string& redirectTo, Callback<AuthResult<void>> done);
  void signInAnonymously(Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void linkGoogleIdentity(const std::string& redirectTo, Callback<AuthResult<void>> done);
  void claimWithEmail(const std::string& email, const std::string& password,
                      Callback<AuthResult<std::optional<BackendAuthSession>>> done);
  void resendClaimCode(const std::string& email, Callback<AuthResult<void>> done);
  void verifyClaimCode(const std::string& code, const std::string& email, const std::string& password,
                       Callback<AuthResult<BackendAuthSession>> done);
  void signOut(Callback<AuthResult<void>> done);

  // One event per auth state change, starting from the state now.
  Observable<BackendAuthEvent> events() const;

  // Callback links. A link is taken only as the end of a flow this device
  // started and still waits for: a code needs that flow's stored verifier; a
  // token or token-hash link needs a pending flow of its kind (recovery for a
  // recovery link). Any other link is ignored, reported, and fails with
  // `invalidLink`: a link made by someone else cannot sign this device in.
  void completeCallback(const BackendAuthCallback& callback, Callback<AuthResult<BackendCallbackResult>> done);
  // The same check alone, before anything on screen changes: false for a link
  // no flow here waits for (reported without its text). Without a verifier
  // store no link passes.
  void acceptsCallback(const BackendAuthCallback& callback, Callback<bool> done);
  void completeClaimCallback(const BackendAuthCallback& callback, Callback<AuthResult<BackendCallbackResult>> done);
  void confirmWithGoogleCallback(const BackendAuthCallback& callback, const std::string& expectedUserId,
                                 Callback<BackendGoogleConfirmation> done);

  // Never fails: every failure is a result. With a token, the call is
  // authorised by it instead of the session.
  void deleteAccount(const std::optional<std::string>& accessToken, Callback<BackendAccountDeletionResult> done);

  const BackendTarget& target() const { return deps_.target; }
  const std::shared_ptr<PkceVerifierStore>& pkceStorage() const { return deps_.pkceStorage; }
  const std::shared_ptr<HttpClient>& httpClient() const { return deps_.httpClient; }

 private:
  // The opener, refusing any address a server may not send the user to.
  UrlOpener checkedOpener() const;
  void exchangeCallback(const BackendAuthCallback& callback, Callback<Outcome<BackendCallbackResult>> done);
  void acceptCallback(const BackendAuthCallback& callback, Callback<Outcome<void>> done);
  void setClaimPassword(const std::string& password, Callback<Outcome<std::optional<BackendAuthSession>>> done);

  Dependencies deps_;
};

BackendAuthFailureReason classifyAuthError(const std::exception_ptr& error, BackendAuthAction action);
BackendAccountDeletionResult classifyAccountDeletionError(const std::exception_ptr& error);

}  // namespace velmo
