#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/auth/auth_account.h"
#include "velmo/auth/auth_callback.h"
#include "velmo/auth/auth_repository.h"
#include "velmo/auth/auth_state.h"
#include "velmo/base/observable.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

// The sign-in attempt: which method to remember once an account opens, and
// whether a cancelled Google wait's late return must be dropped.
class AuthAttempt {
 public:
  void begin(AuthOperation operation);
  void fail() { methodToRemember = std::nullopt, discardNextGoogleCallback = false; }
  std::optional<AuthSignInMethod> takeMethodToRemember() { return std::exchange(methodToRemember, std::nullopt); }
  void sessionChanged() { discardNextGoogleCallback = false; }
  void cancelGoogleWait() { discardNextGoogleCallback = true; }

  std::optional<AuthSignInMethod> methodToRemember;
  bool discardNextGoogleCallback = false;
};

// What to show once a session's account is open.
struct AuthIntent {
  std::optional<AuthNotice> notice;
  bool recovery = false;
};

// What an incoming callback link means.
enum class CallbackRoute { completeSignIn, completeSignInViaGoogle, confirmClaim, confirmDeletion, discard };

// Runs every sign-in intent and publishes the sign-in state. A backend session
// becomes `authenticated` only once the account port opened that account on
// this device. Every result of a superseded step (a newer operation, a cleared
// notice) is dropped. Application thread only.
class AuthController : public std::enable_shared_from_this<AuthController> {
 public:
  struct Dependencies {
    AuthRepository* repository = nullptr;
    AuthAccountPort* account = nullptr;
    AuthCallbackSource* links = nullptr;
    UtcClock clock;
    // Stores "email" or "google" as the last sign-in method; may throw.
    std::function<void(const std::string&)> rememberSignInMethod;
    std::string callbackAddress = kAuthCallbackAddress;
  };
  static std::shared_ptr<AuthController> create(Dependencies dependencies);
  ~AuthController();
  AuthController(const AuthController&) = delete;
  AuthController& operator=(const AuthController&) = delete;

  const AuthState& state() const { return state_; }
  // Every published state (no equality: each counts as a change).
  Observable<AuthState> changes() const { return changes_.observable(); }

  // Once, at start; later calls do nothing. Links wait until it has ended.
  void restoreSession();

  void clearNotice();
  void clearCodeError();
  void tryOpeningAgain();
  void confirmAccountSwitch();
  void cancelAccountSwitch();

  void signIn(const std::string& email, const std::string& password);
  void signInAfterUnclaimedWarning(const std::string& email, const std::string& password);
  void signUp(const std::string& email, const std::string& password);
  void verifyEmailCode(const std::string& code);
  void resendEmail(const std::string& email, AuthEmailFlow flow);
  void requestPasswordReset(const std::string& email);
  void updatePassword(const std::string& password);
  void cancelRecovery();
  void continueWithoutAccount();
  void claimWithEmail(const std::string& email, const std::string& password);
  void cancelClaim();

  void signInWithGoogle();
  void signInWithGoogleAfterUnclaimedWarning();
  void cancelGoogleSignIn();
  void claimWithGoogle();
  void cancelGoogleClaim();
  void confirmDeletionWithGoogle();
  void cancelGoogleDeletion();
  void deleteAccount(const std::string& password);
  // `confirmed`: the delete dialog's confirmation; without it nothing happens.
  void deleteUnclaimedAccount(bool confirmed);
  // An unclaimed account is deleted on the server by signing out, so it
  // needs the delete dialog's confirmation too.
  void signOut(bool unclaimedDeletionConfirmed = false);

  // Ends every subscription; later answers change nothing.
  void dispose();

 private:
  using Intent = AuthIntent;
  struct FailedOpen {
    Intent intent;
    SignInSession session;
  };
  struct ConfirmedSwitch {
    std::optional<std::string> email;  // none: any Google account
  };
  using Done = std::function<void()>;

  explicit AuthController(Dependencies dependencies);
  void start();

  bool alive() const { return !disposed_; }
  bool isCurrent(std::uint64_t generation) const { return alive() && generation_ == generation; }
  // A callback that runs only while the controller lives and is not disposed.
  template <class... Args>
  std::function<void(Args...)> guarded(std::function<void(AuthController&, Args...)> body);

  void publish(AuthState state);
  std::uint64_t beginOperation(AuthOperation operation, bool keepEmailStep = false);
  std::optional<AuthNotice> openEmailStep() const;
  void showEmailStep(AuthNotice notice, Instant resendAvailableAt);
  Instant nextResendAvailableAt() const;
  void setFailure(BackendAuthFailureReason reason, std::optional<std::string> email = std::nullopt,
                  std::optional<AuthEmailFlow> flow = std::nullopt,
                  std::optional<AuthSignInMethod> method = std::nullopt);

  void openSession(const SignInSession& session, Intent intent = {}, Done done = {});
  void admit(const SignInSession& session, Intent intent, Done done);
  void openAccount(const SignInSession& session, bool confirmed,
                   std::function<void(AccountOutcome<AccountOpenResult>)> done);
  bool switchConfirmedFor(const SignInSession& session) const;
  void applyOpenResult(const SignInSession& session, AccountOpenResult result, Intent intent);
  void applyRefusedOpen(const SignInSession& session, AccountOpenResult result);
  AuthState stateKeepingOpenAccount(std::optional<SignInSession> pendingSwitch) const;
  void setSession(const std::optional<SignInSession>& session, Intent intent = {});
  void resumeSession(const SignInSession& session, Done done);
  void closeAccount(const std::string& userId, bool clearData, Done done = {});
  void forgetHeldSession();
  void rememberSignInMethod();
  bool signInNeededOnDevice() const { return account_.signInRequiredOnDevice(); }

  void handleRepositoryEvent(const AuthRepositoryEvent& event);
  void endSessionKeepingAccount();
  void refuseAdmission();

  void handleRawCallback(const std::string& link);
  void completeCallback(const std::string& link);
  CallbackRoute route(const std::optional<AuthCallback>& callback);
  void completeSignIn(const std::optional<AuthCallback>& callback, bool viaGoogle);
  void setCallbackFailure(BackendAuthFailureReason reason, bool viaGoogle);
  void setGoogleNotFinished();
  void completeClaimWithGoogle(const std::optional<AuthCallback>& callback, std::optional<AuthCallbackError> error);
  void completeDeletionConfirmation(const AuthCallback& callback);

  void verifyClaimCode(const std::string& code);
  void completeClaim(const SignInSession& session);
  void startGoogleWait(AuthOperation operation, bool claim, bool confirmedSwitch);
  void launchGoogle(std::uint64_t generation, bool claim);
  void cancelGoogleWait(AuthOperation operation);
  void deleteOpenAccount(std::function<void(AuthDone<void>)> confirm);
  void finishDeletion();
  void leaveAccount(bool signOutBackend, std::optional<AuthNotice> notice = std::nullopt);
  void signOutWithoutData();
  void wipeClaimPassword();

  AuthRepository& repository_;
  AuthAccountPort& account_;
  AuthCallbackSource* links_;
  UtcClock clock_;
  std::function<void(const std::string&)> storeSignInMethod_;
  AuthCallbackParser parser_;

  AuthState state_;
  Subject<AuthState> changes_;
  std::uint64_t generation_ = 0;
  bool restoreStarted_ = false;
  bool callbacksReady_ = false;
  std::set<std::string> handledCallbacks_;  // SHA-256 digests
  std::vector<std::string> pendingCallbacks_;
  std::optional<std::string> admittingUserId_;
  std::vector<Done> admissionWaiters_;
  std::optional<Intent> heldIntent_;
  std::optional<FailedOpen> failedOpen_;
  std::optional<std::string> newAccountUserId_;
  bool ignoreNextSignOut_ = false;
  std::optional<std::string> refusedUserId_;
  bool resuming_ = false;
  std::vector<Done> resumeWaiters_;
  std::string claimPassword_;
  bool hasClaimPassword_ = false;
  std::optional<ConfirmedSwitch> confirmedSwitch_;
  AuthAttempt attempt_;
  bool disposed_ = false;
  Subscription eventsSubscription_;
  Subscription linksSubscription_;
};

}  // namespace velmo
