#pragma once

#include <optional>
#include <set>
#include <string>

#include "velmo/backend/backend_auth.h"
#include "velmo/base/instant.h"

namespace velmo {

enum class AuthStatus { initializing, unauthenticated, authenticated, recoveryChallenge };

// The one sign-in step running now.
enum class AuthOperation {
  idle,
  signingIn,
  registering,
  verifyingCode,
  resendingEmail,
  requestingPasswordReset,
  updatingPassword,
  waitingForGoogle,
  waitingForGoogleClaim,
  waitingForGoogleDeletion,
  claiming,
  deletingAccount,
  signingOut,
  continuingWithoutAccount,
  completingCallback,
};

enum class AuthSignInMethod { email, google };
// "email" or "google": the text the preferences keep as the last method.
std::string storageNameOf(AuthSignInMethod method);
// The method whose storage name is exactly the text.
std::optional<AuthSignInMethod> signInMethodFromStorage(const std::optional<std::string>& text);

enum class AuthNoticeKind { error, success, info, checkEmail };
// Which e-mail the check-email step waits for.
enum class AuthEmailFlow { signup, passwordReset, claim };
enum class AuthFailureField { email, password, code };

// One message of the sign-in screens. A checkEmail notice with an address and
// a flow puts the screens on the check-email step.
struct AuthNotice {
  AuthNoticeKind kind = AuthNoticeKind::info;
  std::string message;
  std::optional<std::string> email;
  std::optional<AuthEmailFlow> emailFlow;
  std::optional<BackendAuthFailureReason> failureReason;
  std::optional<AuthSignInMethod> signInMethod;
  bool offersTryAgain = false;

  // The input field an error belongs to, if any.
  std::optional<AuthFailureField> field() const;
  bool operator==(const AuthNotice&) const = default;
};

// The signed-in account as the screens see it.
struct SignInSession {
  std::string userId;
  std::optional<std::string> email;
  std::set<AuthSignInMethod> signInMethods;
  bool isAnonymous = false;

  bool offersEmail() const {
    return signInMethods.contains(AuthSignInMethod::email) || !signInMethods.contains(AuthSignInMethod::google);
  }
  bool offersGoogle() const { return signInMethods.contains(AuthSignInMethod::google); }
  bool operator==(const SignInSession&) const = default;
};

// The whole sign-in state, published new after every step.
struct AuthState {
  AuthStatus status = AuthStatus::initializing;
  std::optional<SignInSession> session;
  AuthOperation operation = AuthOperation::idle;
  std::optional<AuthNotice> notice;
  std::optional<SignInSession> pendingAccountSwitch;
  bool isNewAccount = false;
  bool signInRequired = false;
  std::optional<Instant> resendAvailableAt;
  bool switchReplacesUnclaimed = false;

  static AuthState initial() { return {}; }
  static AuthState signedOut() { return AuthState{.status = AuthStatus::unauthenticated}; }

  struct Changes {
    std::optional<AuthOperation> operation;
    std::optional<AuthNotice> notice;
    bool clearNotice = false;
    std::optional<Instant> resendAvailableAt;
  };
  // Only the operation, the notice and the resend time change; a notice goes
  // only through clearNotice.
  AuthState copyWith(const Changes& changes) const;

  // An unclaimed account whose session ended: only this device's copy can go.
  bool erasesDeviceOnly() const { return session && session->isAnonymous && signInRequired; }
  bool isUnclaimed() const { return session && session->isAnonymous; }
};

SignInSession signInSessionFrom(const BackendAuthSession& session);

}  // namespace velmo
