/*
 * Adapts the backend auth client to the AuthRepository interface. Each method forwards to the
 * matching backend call, passing the stored callback address wherever the backend takes a
 * redirect. Each completion is wrapped so that backend sessions become SignInSession values and
 * backend errors shrink to their failure reason. Google confirmation, account deletion and the
 * event stream are converted case by case from the backend's variants. The repository keeps only a
 * reference to the backend client, so that client must outlive it.
 */
#include <utility>

#include "velmo/auth/auth_repository.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

// An absent backend session stays absent; only a present one is converted.
std::optional<SignInSession> converted(const std::optional<BackendAuthSession>& session) {
  if (!session) return std::nullopt;
  return signInSessionFrom(*session);
}

// Turns a backend answer into the repository's: the failure keeps only its reason.
template <class From, class To, class Convert>
Callback<AuthResult<From>> answer(AuthDone<To> done, Convert convert) {
  // The callback owns done and convert by move, so it can run after the forwarding method has
  // returned. On success done gets the converted value; on failure it gets only the reason.
  return [done = std::move(done), convert = std::move(convert)](AuthResult<From> result) {
    if (!result) return done(std::unexpected(result.error().reason()));
    done(convert(*result));
  };
}

// Same as answer, but for calls that return nothing: success becomes an empty value of the
// repository's result type.
template <class T>
Callback<AuthResult<void>> answerVoid(AuthDone<T> done) {
  return [done = std::move(done)](AuthResult<void> result) {
    if (!result) return done(std::unexpected(result.error().reason()));
    done({});
  };
}

// Shared wrapper for every call that answers with an optional session.
Callback<AuthResult<std::optional<BackendAuthSession>>> sessionAnswer(AuthDone<std::optional<SignInSession>> done) {
  return answer<std::optional<BackendAuthSession>, std::optional<SignInSession>>(
      std::move(done), [](const std::optional<BackendAuthSession>& s) { return converted(s); });
}

// Passes the callback's email and recovery flag through unchanged and converts only the session.
Callback<AuthResult<BackendCallbackResult>> callbackAnswer(AuthDone<AuthCallbackResult> done) {
  return answer<BackendCallbackResult, AuthCallbackResult>(std::move(done), [](const BackendCallbackResult& r) {
    return AuthCallbackResult{converted(r.session), r.email, r.isRecovery};
  });
}

// Holds no state besides the backend reference and the redirect address fixed at construction.
class BackendAuthRepository final : public AuthRepository {
 public:
  BackendAuthRepository(SupabaseBackendAuth& auth, std::string callbackAddress)
      : auth_(auth), redirect_(std::move(callbackAddress)) {}

  void restoreSession(AuthDone<std::optional<SignInSession>> done) override {
    auth_.restoreSession(sessionAnswer(std::move(done)));
  }
  void signIn(const std::string& email, const std::string& password,
              AuthDone<std::optional<SignInSession>> done) override {
    auth_.signIn(email, password, sessionAnswer(std::move(done)));
  }
  void signUp(const std::string& email, const std::string& password, AuthDone<AuthSignUpResult> done) override {
    auth_.signUp(email, password, redirect_,
                 answer<BackendSignUpResult, AuthSignUpResult>(std::move(done), [](const BackendSignUpResult& r) {
                   return AuthSignUpResult{converted(r.session), r.email};
                 }));
  }
  void requestPasswordReset(const std::string& email, AuthDone<void> done) override {
    auth_.requestPasswordReset(email, redirect_, answerVoid(std::move(done)));
  }
  void updatePassword(const std::string& password, AuthDone<void> done) override {
    auth_.updatePassword(password, answerVoid(std::move(done)));
  }
  void resendSignup(const std::string& email, AuthDone<void> done) override {
    auth_.resendSignup(email, redirect_, answerVoid(std::move(done)));
  }
  // The repository's resendClaimEmail maps onto the backend's resendClaimCode. Unlike the sign-up
  // resend, it passes no redirect address.
  void resendClaimEmail(const std::string& email, AuthDone<void> done) override {
    auth_.resendClaimCode(email, answerVoid(std::move(done)));
  }
  void verifySignupCode(const std::string& code, const std::string& email,
                        AuthDone<std::optional<SignInSession>> done) override {
    auth_.verifySignupCode(code, email, sessionAnswer(std::move(done)));
  }
  void verifyRecoveryCode(const std::string& code, const std::string& email,
                          AuthDone<std::optional<SignInSession>> done) override {
    auth_.verifyRecoveryCode(code, email, sessionAnswer(std::move(done)));
  }
  // Unlike the other verifications, a claim answer always carries a session, so the conversion is
  // applied directly, with no optional.
  void verifyClaimCode(const std::string& code, const std::string& email, const std::string& password,
                       AuthDone<SignInSession> done) override {
    auth_.verifyClaimCode(code, email, password,
                          answer<BackendAuthSession, SignInSession>(
                              std::move(done), [](const BackendAuthSession& s) { return signInSessionFrom(s); }));
  }
  void claimWithEmail(const std::string& email, const std::string& password,
                      AuthDone<std::optional<SignInSession>> done) override {
    auth_.claimWithEmail(email, password, sessionAnswer(std::move(done)));
  }
  void signInWithGoogle(AuthDone<void> done) override {
    auth_.signInWithGoogle(redirect_, answerVoid(std::move(done)));
  }
  void linkGoogleIdentity(AuthDone<void> done) override {
    auth_.linkGoogleIdentity(redirect_, answerVoid(std::move(done)));
  }
  void signInAnonymously(AuthDone<std::optional<SignInSession>> done) override {
    auth_.signInAnonymously(sessionAnswer(std::move(done)));
  }
  void signOut(AuthDone<void> done) override { auth_.signOut(answerVoid(std::move(done))); }
  void acceptsCallback(const AuthCallback& callback, std::function<void(bool)> done) override {
    auth_.acceptsCallback(callback, std::move(done));
  }
  void completeCallback(const AuthCallback& callback, AuthDone<AuthCallbackResult> done) override {
    auth_.completeCallback(callback, callbackAnswer(std::move(done)));
  }
  void completeClaimCallback(const AuthCallback& callback, AuthDone<AuthCallbackResult> done) override {
    auth_.completeClaimCallback(callback, callbackAnswer(std::move(done)));
  }
  void confirmWithGoogleCallback(const AuthCallback& callback, const std::string& userId,
                                 std::function<void(AuthGoogleConfirmation)> done) override {
    // A confirmed answer passes on its access token, and a failed one its reason. The remaining
    // case is read with std::get as BackendGoogleOtherAccount.
    auth_.confirmWithGoogleCallback(callback, userId, [done = std::move(done)](BackendGoogleConfirmation answer) {
      if (const auto* confirmed = std::get_if<BackendGoogleConfirmed>(&answer)) {
        return done(AuthGoogleConfirmed{confirmed->accessToken});
      }
      if (const auto* failed = std::get_if<BackendGoogleConfirmationFailed>(&answer)) {
        return done(AuthGoogleConfirmationFailed{failed->reason});
      }
      // A failed revoke of the temporary session is reported, but the caller still hears "other
      // account".
      if (const auto& other = std::get<BackendGoogleOtherAccount>(answer); other.revokeError) {
        reportUnexpectedError(other.revokeError, "The temporary Google confirmation session was not revoked");
      }
      done(AuthGoogleOtherAccount{});
    });
  }
  void deleteAccount(const std::optional<std::string>& accessToken, AuthDone<void> done) override {
    // A deleted result becomes success and a failure keeps its reason. Any other alternative of
    // the backend variant is reported as unknown.
    auth_.deleteAccount(accessToken, [done = std::move(done)](BackendAccountDeletionResult result) {
      if (std::holds_alternative<BackendAccountDeleted>(result)) return done({});
      if (const auto* failed = std::get_if<BackendAccountDeletionFailed>(&result)) {
        return done(std::unexpected(failed->reason));
      }
      done(std::unexpected(BackendAuthFailureReason::unknown));
    });
  }
  // A session change carries the converted optional session and a recovery start carries its
  // session. Every other backend event becomes a session end.
  Observable<AuthRepositoryEvent> events() const override {
    return auth_.events().map([](const BackendAuthEvent& event) -> AuthRepositoryEvent {
      if (const auto* changed = std::get_if<BackendAuthSessionChanged>(&event)) {
        return AuthSessionChanged{converted(changed->session)};
      }
      if (const auto* recovery = std::get_if<BackendAuthRecoveryStarted>(&event)) {
        return AuthRecoveryStarted{signInSessionFrom(recovery->session)};
      }
      return AuthSessionEnded{};
    });
  }

 private:
  SupabaseBackendAuth& auth_;
  std::string redirect_;
};

}  // namespace

// Hides the concrete class behind the interface. The callback address becomes the redirect for
// sign-up, password reset, sign-up resend and the Google flows.
std::unique_ptr<AuthRepository> makeBackendAuthRepository(SupabaseBackendAuth& auth, std::string callbackAddress) {
  return std::make_unique<BackendAuthRepository>(auth, std::move(callbackAddress));
}

}  // namespace velmo
