/*
 * Declares the asynchronous boundary between the sign-in controller and the backend's
 * authentication. Requests take an AuthDone callback that receives either a value or the backend's
 * refusal reason, while session changes the backend makes on its own arrive separately through
 * events(). A callback link goes through acceptsCallback first, and only then through
 * completeCallback or completeClaimCallback. confirmWithGoogleCallback answers with a three-way
 * variant instead of an expected.
 */
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "velmo/auth/auth_callback.h"
#include "velmo/auth/auth_state.h"
#include "velmo/backend/backend_auth.h"
#include "velmo/base/observable.h"

namespace velmo {

// A value, or the reason the backend refused (the caller adds its own action).
template <class T>
using AuthAnswer = std::expected<T, BackendAuthFailureReason>;
// The completion every request takes; AuthDone<void> reports only success or a refusal reason.
template <class T>
using AuthDone = std::function<void(AuthAnswer<T>)>;

// The session is optional, so a successful sign-up may still leave nobody signed in, while email
// is always present.
struct AuthSignUpResult {
  std::optional<SignInSession> session;
  std::string email;
};
// Each field may be empty or false; isRecovery marks a callback that belongs to password recovery.
struct AuthCallbackResult {
  std::optional<SignInSession> session;
  std::optional<std::string> email;
  bool isRecovery = false;
};

// The only Google outcome that carries a token; deleteAccount takes an optional access token of
// the same type.
struct AuthGoogleConfirmed {
  std::string accessToken;
};
struct AuthGoogleOtherAccount {};
// Holds unknown when no reason was set.
struct AuthGoogleConfirmationFailed {
  BackendAuthFailureReason reason = BackendAuthFailureReason::unknown;
};
using AuthGoogleConfirmation = std::variant<AuthGoogleConfirmed, AuthGoogleOtherAccount, AuthGoogleConfirmationFailed>;

// A change may carry no session at all.
struct AuthSessionChanged {
  std::optional<SignInSession> session;
};
struct AuthSessionEnded {};
// Unlike AuthSessionChanged, always carries a session.
struct AuthRecoveryStarted {
  SignInSession session;
};
using AuthRepositoryEvent = std::variant<AuthSessionChanged, AuthSessionEnded, AuthRecoveryStarted>;

// The sign-in controller's one door to the backend's authentication. Every
// answer arrives on the application thread.
class AuthRepository {
 public:
  virtual ~AuthRepository() = default;
  virtual void restoreSession(AuthDone<std::optional<SignInSession>> done) = 0;
  virtual void signIn(const std::string& email, const std::string& password,
                      AuthDone<std::optional<SignInSession>> done) = 0;
  virtual void signUp(const std::string& email, const std::string& password, AuthDone<AuthSignUpResult> done) = 0;
  virtual void requestPasswordReset(const std::string& email, AuthDone<void> done) = 0;
  virtual void updatePassword(const std::string& password, AuthDone<void> done) = 0;
  virtual void resendSignup(const std::string& email, AuthDone<void> done) = 0;
  virtual void resendClaimEmail(const std::string& email, AuthDone<void> done) = 0;
  virtual void verifySignupCode(const std::string& code, const std::string& email,
                                AuthDone<std::optional<SignInSession>> done) = 0;
  virtual void verifyRecoveryCode(const std::string& code, const std::string& email,
                                  AuthDone<std::optional<SignInSession>> done) = 0;
  // Answers with a plain session rather than an optional one, unlike verifySignupCode and
  // verifyRecoveryCode, and also needs the password.
  virtual void verifyClaimCode(const std::string& code, const std::string& email, const std::string& password,
                               AuthDone<SignInSession> done) = 0;
  virtual void claimWithEmail(const std::string& email, const std::string& password,
                              AuthDone<std::optional<SignInSession>> done) = 0;
  virtual void signInWithGoogle(AuthDone<void> done) = 0;
  virtual void linkGoogleIdentity(AuthDone<void> done) = 0;
  virtual void signInAnonymously(AuthDone<std::optional<SignInSession>> done) = 0;
  virtual void signOut(AuthDone<void> done) = 0;
  // Whether a link ends a flow this device started and still waits for;
  // asked before anything on screen changes.
  virtual void acceptsCallback(const AuthCallback& callback, std::function<void(bool)> done) = 0;
  virtual void completeCallback(const AuthCallback& callback, AuthDone<AuthCallbackResult> done) = 0;
  virtual void completeClaimCallback(const AuthCallback& callback, AuthDone<AuthCallbackResult> done) = 0;
  // Failures come back as AuthGoogleConfirmationFailed inside the variant, so this callback has no
  // separate failure channel.
  virtual void confirmWithGoogleCallback(const AuthCallback& callback, const std::string& userId,
                                         std::function<void(AuthGoogleConfirmation)> done) = 0;
  virtual void deleteAccount(const std::optional<std::string>& accessToken, AuthDone<void> done) = 0;
  virtual Observable<AuthRepositoryEvent> events() const = 0;
};

// The repository over the backend facade's auth part, which must outlive it.
std::unique_ptr<AuthRepository> makeBackendAuthRepository(SupabaseBackendAuth& auth,
                                                          std::string callbackAddress = kAuthCallbackAddress);

}  // namespace velmo
