/*
 * Holds the stored name of a sign-in method, the copy-with-changes update of AuthState, and the
 * conversion of a backend session into the app's SignInSession.
 */
#include "velmo/auth/auth_state.h"

namespace velmo {

std::string storageNameOf(AuthSignInMethod method) { return method == AuthSignInMethod::google ? "google" : "email"; }

// Reverses storageNameOf by trying each known method in turn. A missing or unrecognized stored
// string gives nullopt rather than a default method.
std::optional<AuthSignInMethod> signInMethodFromStorage(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  for (const auto method : {AuthSignInMethod::email, AuthSignInMethod::google}) {
    if (storageNameOf(method) == *text) return method;
  }
  return std::nullopt;
}

// clearNotice takes priority over a supplied notice. Unset fields keep their current value, so
// resendAvailableAt can be set here but never cleared.
AuthState AuthState::copyWith(const Changes& changes) const {
  AuthState next = *this;
  if (changes.operation) next.operation = *changes.operation;
  if (changes.clearNotice) {
    next.notice.reset();
  } else if (changes.notice) {
    next.notice = changes.notice;
  }
  if (changes.resendAvailableAt) next.resendAvailableAt = changes.resendAvailableAt;
  return next;
}

SignInSession signInSessionFrom(const BackendAuthSession& session) {
  SignInSession converted{.userId = session.userId, .email = session.email, .isAnonymous = session.isAnonymous};
  // Any backend method other than google maps to email.
  for (const auto method : session.signInMethods) {
    converted.signInMethods.insert(method == BackendSignInMethod::google ? AuthSignInMethod::google
                                                                          : AuthSignInMethod::email);
  }
  return converted;
}

}  // namespace velmo
