/*
 * Runs the sign-in state machine behind the auth screens. Each user action starts an operation
 * through beginOperation, which raises a generation number and publishes a new AuthState.
 * Asynchronous answers are wrapped by guarded and checked against the generation they captured, so
 * answers to abandoned operations change nothing. Sessions from actions, backend events, the
 * restore and callback links all pass through openSession and admit, which open the local account
 * through the account port before the user shows as signed in. Callback links wait until
 * restoreSession finishes, are handled once each, and are routed by the current operation. Build
 * the controller only with create.
 */
#include "velmo/auth/auth_controller.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <chrono>
#include <utility>

#include "velmo/auth/auth_failure.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;
using Op = AuthOperation;

// How long to wait before another email can be asked for; nextResendAvailableAt adds it to the
// clock.
constexpr auto kResendPause = std::chrono::seconds(60);
// Upper bound on the upload round that leaveAccount runs before clearing the device.
constexpr auto kUploadBeforeSignOut = std::chrono::milliseconds(5000);

const char* const kRecoveryNotice = "Choose a new password to finish recovering your account.";
const char* const kLinkConfirmed = "Your email link is confirmed. You can continue in Velmo.";

AuthNotice infoNotice(std::string message) { return AuthNotice{.kind = AuthNoticeKind::info, .message = std::move(message)}; }

// Chooses whose wording authFailureMessage uses for a failure during each operation; idle falls
// back to the sign-in wording.
Action actionFor(Op operation) {
  switch (operation) {
    case Op::idle:
    case Op::signingIn:
      return Action::signIn;
    case Op::registering:
      return Action::signUp;
    case Op::requestingPasswordReset:
      return Action::passwordReset;
    case Op::resendingEmail:
      return Action::resendVerification;
    case Op::updatingPassword:
      return Action::resetPassword;
    case Op::signingOut:
      return Action::signOut;
    case Op::deletingAccount:
      return Action::deleteAccount;
    case Op::completingCallback:
      return Action::callback;
    case Op::waitingForGoogle:
    case Op::waitingForGoogleDeletion:
      return Action::googleSignIn;
    case Op::verifyingCode:
      return Action::verifyCode;
    case Op::continuingWithoutAccount:
      return Action::signInAnonymously;
    case Op::claiming:
    case Op::waitingForGoogleClaim:
      return Action::claimAccount;
  }
  return Action::signIn;
}

std::string trimmed(const std::string& text) {
  const auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && blank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && blank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// ASCII-only lowering, so the address comparison in switchConfirmedFor does not depend on the
// locale.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Binary SHA-256 of a link, used as the key in handledCallbacks_.
std::string digestOf(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Every callback form has a type member, so the visit reads it whichever form is held.
std::optional<BackendAuthCallbackType> typeOf(const AuthCallback& callback) {
  return std::visit([](const auto& form) -> std::optional<BackendAuthCallbackType> { return form.type; }, callback);
}

}  // namespace

// Starting a plain Google wait keeps any method already noted; starting any other operation
// forgets it. Either way, a pending discard of the next Google return is dropped.
void AuthAttempt::begin(AuthOperation operation) {
  if (operation != Op::waitingForGoogle) methodToRemember = std::nullopt;
  discardNextGoogleCallback = false;
}

// start needs weak_from_this, which works only once a shared_ptr owns the object, so subscribing
// waits until after construction.
std::shared_ptr<AuthController> AuthController::create(Dependencies dependencies) {
  std::shared_ptr<AuthController> controller(new AuthController(std::move(dependencies)));
  controller->start();
  return controller;
}

// The repository and account pointers are dereferenced here, so both must be non-null and must
// outlive the controller. The parser throws std::invalid_argument when the callback address is not
// a link.
AuthController::AuthController(Dependencies dependencies)
    : repository_(*dependencies.repository),
      account_(*dependencies.account),
      links_(dependencies.links),
      clock_(std::move(dependencies.clock)),
      storeSignInMethod_(std::move(dependencies.rememberSignInMethod)),
      parser_(dependencies.callbackAddress) {}

// The claim password is overwritten even when no claim finished.
AuthController::~AuthController() {
  dispose();
  wipeClaimPassword();
}

// The subscriptions capture only a weak pointer, so they do not keep the controller alive. Stream
// errors are swallowed.
void AuthController::start() {
  std::weak_ptr<AuthController> weak = weak_from_this();
  eventsSubscription_ = repository_.events().subscribe(
      [weak](const AuthRepositoryEvent& event) {
        if (auto self = weak.lock(); self && self->alive()) self->handleRepositoryEvent(event);
      },
      [](std::exception_ptr) {});
  // Without a link source, the controller gets no callback links at all.
  if (links_) {
    linksSubscription_ = links_->listen([weak](const std::string& link) {
      if (auto self = weak.lock(); self && self->alive()) self->handleRawCallback(link);
    });
  }
}

// Marks the controller disposed and cancels both subscriptions, so no further events or links
// arrive.
void AuthController::dispose() {
  disposed_ = true;
  eventsSubscription_.cancel();
  linksSubscription_.cancel();
}

// Wraps a member callback. When it runs after the controller is destroyed, or while alive() is
// false, the body is skipped.
template <class... Args>
std::function<void(Args...)> AuthController::guarded(std::function<void(AuthController&, Args...)> body) {
  return [weak = weak_from_this(), body = std::move(body)](Args... args) {
    auto self = weak.lock();
    if (!self || !self->alive()) return;
    body(*self, std::forward<Args>(args)...);
  };
}

// Every state change is emitted to listeners at once.
void AuthController::publish(AuthState state) {
  state_ = std::move(state);
  changes_.emit(state_);
}

// Forgets any confirmed switch, which is why callers that need one set it afterwards, and raises
// the generation so answers tied to an earlier operation fail isCurrent. With keepEmailStep, the
// check-email step stays on screen without its message or error; otherwise the notice is cleared.
// Returns the new generation for the caller's answer to capture.
std::uint64_t AuthController::beginOperation(Op operation, bool keepEmailStep) {
  attempt_.begin(operation);
  confirmedSwitch_.reset();
  ++generation_;
  const auto notice = keepEmailStep ? openEmailStep() : std::nullopt;
  publish(state_.copyWith({.operation = operation, .notice = notice, .clearNotice = !notice}));
  return generation_;
}

// Rebuilds only the kind, address and flow of the current step, so an error shown while entering a
// code turns back into the plain step. Gives nullopt when the notice is not an email step.
std::optional<AuthNotice> AuthController::openEmailStep() const {
  const auto& notice = state_.notice;
  if (!notice || !notice->email || !notice->emailFlow) return std::nullopt;
  return AuthNotice{.kind = AuthNoticeKind::checkEmail, .email = notice->email, .emailFlow = notice->emailFlow};
}

// A signed-in user, as in the claim flow, keeps the session and goes idle. Anyone else gets a
// fresh unauthenticated state with just this step.
void AuthController::showEmailStep(AuthNotice notice, Instant resendAvailableAt) {
  if (state_.status == AuthStatus::authenticated) {
    publish(state_.copyWith({.operation = Op::idle, .notice = std::move(notice), .resendAvailableAt = resendAvailableAt}));
    return;
  }
  publish(AuthState{.status = AuthStatus::unauthenticated, .notice = std::move(notice), .resendAvailableAt = resendAvailableAt});
}

// Now plus 60 seconds: a step shown at 10:00:00 allows a resend from 10:01:00.
Instant AuthController::nextResendAvailableAt() const { return clock_() + kResendPause; }

// The message is picked while state_.operation still names the failing operation, before it is set
// to idle. For example, a weak password while registering gets the sign-up wording.
void AuthController::setFailure(Reason reason, std::optional<std::string> email, std::optional<AuthEmailFlow> flow,
                                std::optional<AuthSignInMethod> method) {
  attempt_.fail();
  AuthNotice notice{.kind = AuthNoticeKind::error,
                    .message = authFailureMessage(reason, actionFor(state_.operation)),
                    .email = std::move(email),
                    .emailFlow = flow,
                    .failureReason = reason,
                    .signInMethod = method};
  publish(state_.copyWith({.operation = Op::idle, .notice = std::move(notice)}));
}

// Raising the generation drops answers to the operation being abandoned.
void AuthController::clearNotice() {
  ++generation_;
  publish(state_.copyWith({.operation = Op::idle, .clearNotice = true}));
}

// Acts only when idle with a notice whose field is the code, and returns to the plain email step.
void AuthController::clearCodeError() {
  if (state_.operation != Op::idle || !state_.notice || state_.notice->field() != AuthFailureField::code) return;
  const auto notice = openEmailStep();
  ++generation_;
  publish(state_.copyWith({.notice = notice, .clearNotice = !notice}));
}

// --- admission -------------------------------------------------------------

void AuthController::openSession(const SignInSession& session, Intent intent, Done done) {
  // The user already shown. When this device needs sign-in, the account is resumed; otherwise only
  // the state is republished with the new intent, without reopening the account.
  if (state_.session && state_.session->userId == session.userId) {
    if (signInNeededOnDevice()) return resumeSession(session, std::move(done));
    attempt_.methodToRemember = std::nullopt;
    setSession(session, std::move(intent));
    if (done) done();
    return;
  }
  // While this user waits for the switch to be confirmed, only an intent that carries something is
  // kept for after the confirmation.
  const bool hasIntent = intent.recovery || intent.notice.has_value();
  const bool pendingIsThisUser = state_.pendingAccountSwitch && state_.pendingAccountSwitch->userId == session.userId;
  if (pendingIsThisUser) {
    if (hasIntent) heldIntent_ = std::move(intent);
    if (done) done();
    return;
  }
  // A second call for a user already being admitted does not open the account again. It waits,
  // then applies its intent to wherever the session landed.
  if (admittingUserId_ == session.userId) {
    // The intent and the backend's event report the same session: one admission.
    admissionWaiters_.push_back([this, session, intent = std::move(intent), hasIntent, done = std::move(done)] {
      if (hasIntent) {
        if (state_.session && state_.session->userId == session.userId) {
          setSession(session, intent);
        } else if (state_.pendingAccountSwitch && state_.pendingAccountSwitch->userId == session.userId) {
          heldIntent_ = intent;
        }
      }
      if (done) done();
    });
    return;
  }
  // Starting a different user's admission drops the previous admission's waiters without running
  // them.
  admittingUserId_ = session.userId;
  admissionWaiters_.clear();
  if (done) admissionWaiters_.push_back(std::move(done));
  // The end runs only if this user is still the one being admitted. It clears the refusal mark and
  // runs the waiters in order; they are exchanged out first, so a waiter that starts a new
  // admission gets a fresh list.
  admit(session, std::move(intent), guarded<>(std::function<void(AuthController&)>([userId = session.userId](AuthController& self) {
    if (self.admittingUserId_ != userId) return;
    self.admittingUserId_.reset();
    if (self.refusedUserId_ == userId) self.refusedUserId_.reset();
    for (auto& waiter : std::exchange(self.admissionWaiters_, {})) waiter();
  })));
}

// Opens the local account, then applies the outcome only while this user is still being admitted.
// An error shows an unknown failure. A user the backend refused in the meantime goes through
// applyRefusedOpen; any other user goes through applyOpenResult. done runs after every outcome the
// port reports.
void AuthController::admit(const SignInSession& session, Intent intent, Done done) {
  openAccount(session, switchConfirmedFor(session),
              guarded<AccountOutcome<AccountOpenResult>>(
                  std::function<void(AuthController&, AccountOutcome<AccountOpenResult>)>(
                      [session, intent = std::move(intent), done](AuthController& self,
                                                                  AccountOutcome<AccountOpenResult> result) {
                        // A newer admission may have replaced this one while the account was
                        // opening.
                        const bool current = self.admittingUserId_ == session.userId;
                        if (!result) {
                          if (current) self.setFailure(Reason::unknown);
                        } else if (current) {
                          if (self.refusedUserId_ == session.userId) {
                            self.applyRefusedOpen(session, *result);
                          } else {
                            self.applyOpenResult(session, *result, intent);
                          }
                        } else if (*result == AccountOpenResult::opened) {
                          // Superseded by another user's admission.
                          self.closeAccount(session.userId, false);
                        }
                        done();
                      })));
}

void AuthController::openAccount(const SignInSession& session, bool confirmed,
                                 std::function<void(AccountOutcome<AccountOpenResult>)> done) {
  // newAccount marks a user this controller saw being created. replacesUnclaimed tells the port
  // that the current account has not been claimed.
  AccountOpenOptions options{.confirmed = confirmed,
                             .newAccount = newAccountUserId_ == session.userId,
                             .replacesUnclaimed = state_.isUnclaimed()};
  try {
    account_.open(session.userId, session.isAnonymous, options, std::move(done));
  } catch (...) {
    // The callback may already be gone with the throw: fail the admission here.
    if (alive()) setFailure(Reason::unknown);
  }
}

bool AuthController::switchConfirmedFor(const SignInSession& session) const {
  if (!confirmedSwitch_) return false;
  if (!confirmedSwitch_->email) return true;
  return session.email && lowered(*session.email) == lowered(*confirmedSwitch_->email);
}

// Opened shows the session and stores the sign-in method. needsConfirmation holds the intent and
// shows the pending switch. failed keeps the intent and session for tryOpeningAgain and shows an
// error offering a retry.
void AuthController::applyOpenResult(const SignInSession& session, AccountOpenResult result, Intent intent) {
  switch (result) {
    case AccountOpenResult::opened:
      setSession(session, std::move(intent));
      rememberSignInMethod();
      return;
    case AccountOpenResult::needsConfirmation:
      heldIntent_ = std::move(intent);
      publish(stateKeepingOpenAccount(session));
      return;
    case AccountOpenResult::failed:
      failedOpen_ = FailedOpen{std::move(intent), session};
      publish(AuthState{.status = AuthStatus::unauthenticated,
                        .notice = AuthNotice{.kind = AuthNoticeKind::error,
                                             .message = "Velmo couldn't remove the previous account's data from this device.",
                                             .offersTryAgain = true}});
      return;
  }
}

// The backend ended this user's session during admission. If the account opened anyway, it is
// marked as needing sign-in before the session is shown; otherwise everything held is dropped and
// the user is signed out.
void AuthController::applyRefusedOpen(const SignInSession& session, AccountOpenResult result) {
  if (result != AccountOpenResult::opened) {
    forgetHeldSession();
    publish(AuthState::signedOut());
    return;
  }
  account_.requireSignIn(guarded<AccountOutcome<void>>(std::function<void(AuthController&, AccountOutcome<void>)>(
      [session](AuthController& self, AccountOutcome<void>) { self.setSession(session); })));
}

// The state shown while a switch waits or after it is cancelled. A session already shown that
// needs sign-in on this device stays on screen; otherwise the status is unauthenticated. The
// switch replaces an unclaimed account only when there is a switch and the current account is
// unclaimed.
AuthState AuthController::stateKeepingOpenAccount(std::optional<SignInSession> pendingSwitch) const {
  const bool replaces = pendingSwitch && state_.isUnclaimed();
  if (state_.session && signInNeededOnDevice()) {
    return AuthState{.status = AuthStatus::authenticated,
                     .session = state_.session,
                     .pendingAccountSwitch = std::move(pendingSwitch),
                     .signInRequired = true,
                     .switchReplacesUnclaimed = replaces};
  }
  return AuthState{.status = AuthStatus::unauthenticated,
                   .pendingAccountSwitch = std::move(pendingSwitch),
                   .switchReplacesUnclaimed = replaces};
}

// No session signs out and forgets held work. A recovery intent shows the recovery challenge. Any
// other session shows as signed in, marked new when it is the user this controller saw being
// created.
void AuthController::setSession(const std::optional<SignInSession>& session, Intent intent) {
  attempt_.sessionChanged();
  if (!session) {
    forgetHeldSession();
    newAccountUserId_.reset();
    publish(AuthState::signedOut());
    return;
  }
  if (intent.recovery) {
    publish(AuthState{.status = AuthStatus::recoveryChallenge, .session = session, .notice = std::move(intent.notice)});
    return;
  }
  publish(AuthState{.status = AuthStatus::authenticated,
                    .session = session,
                    .notice = std::move(intent.notice),
                    .isNewAccount = newAccountUserId_ == session->userId,
                    .signInRequired = signInNeededOnDevice()});
}

// Resumes run one at a time: callers arriving while one is in flight only add a waiter. The
// outcome is ignored, and the session is republished only if the same user is still shown. The
// waiters run either way.
void AuthController::resumeSession(const SignInSession& session, Done done) {
  if (done) resumeWaiters_.push_back(std::move(done));
  if (resuming_) return;
  resuming_ = true;
  account_.resumeSignedIn(session.isAnonymous,
                          guarded<AccountOutcome<void>>(std::function<void(AuthController&, AccountOutcome<void>)>(
                              [session](AuthController& self, AccountOutcome<void>) {
                                self.resuming_ = false;
                                if (self.state_.session && self.state_.session->userId == session.userId) {
                                  self.setSession(session);
                                  self.rememberSignInMethod();
                                }
                                for (auto& waiter : std::exchange(self.resumeWaiters_, {})) waiter();
                              })));
}

// The close outcome is ignored, and a throw still runs done, so the sign-out chain always goes on.
void AuthController::closeAccount(const std::string& userId, bool clearData, Done done) {
  try {
    account_.close(userId, clearData, [done = std::move(done)](AccountOutcome<void>) {
      if (done) done();
    });
  } catch (...) {
    if (done) done();
  }
}

// Drops every piece of an unfinished sign-in: the noted method, the admission, any refusal, a held
// intent and a failed open.
void AuthController::forgetHeldSession() {
  attempt_.methodToRemember = std::nullopt;
  admittingUserId_.reset();
  refusedUserId_.reset();
  heldIntent_.reset();
  failedOpen_.reset();
}

// takeMethodToRemember hands out the noted method. A failure to store it is reported, not thrown,
// so the sign-in still completes.
void AuthController::rememberSignInMethod() {
  const auto method = attempt_.takeMethodToRemember();
  if (!method || !storeSignInMethod_) return;
  try {
    storeSignInMethod_(storageNameOf(*method));
  } catch (...) {
    reportUnexpectedError(std::current_exception(), "The last sign-in method did not save");
  }
}

// --- account switch, retry, restore -----------------------------------------

void AuthController::confirmAccountSwitch() {
  // Reopens the pending user with confirmation. The held intent is taken out first; if there is
  // none, an empty one is used.
  if (!state_.pendingAccountSwitch) return;
  const SignInSession pending = *state_.pendingAccountSwitch;
  const Intent held = std::exchange(heldIntent_, std::nullopt).value_or(Intent{});
  openAccount(pending, true,
              guarded<AccountOutcome<AccountOpenResult>>(
                  std::function<void(AuthController&, AccountOutcome<AccountOpenResult>)>(
                      [pending, held](AuthController& self, AccountOutcome<AccountOpenResult> result) {
                        if (!result) return self.setFailure(Reason::unknown);
                        // If the pending user changed meanwhile, an account that opened anyway is
                        // closed without clearing its data.
                        if (self.state_.pendingAccountSwitch && self.state_.pendingAccountSwitch->userId == pending.userId) {
                          self.applyOpenResult(pending, *result, held);
                        } else if (*result == AccountOpenResult::opened) {
                          self.closeAccount(pending.userId, false);
                        }
                      })));
}

// Returns to the kept state, then signs the backend out.
void AuthController::cancelAccountSwitch() {
  if (!state_.pendingAccountSwitch) return;
  heldIntent_.reset();
  attempt_.methodToRemember = std::nullopt;
  publish(stateKeepingOpenAccount(std::nullopt));
  // Set before the sign-out so the next null session event is swallowed instead of leaving the
  // kept account. It is cleared when the sign-out fails.
  ignoreNextSignOut_ = true;
  repository_.signOut(guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [](AuthController& self, AuthAnswer<void> result) {
        if (!result) self.ignoreNextSignOut_ = false;
      })));
}

// Works only after a failed open and while idle. The stored attempt is taken out, so a second
// press does nothing unless the open fails again.
void AuthController::tryOpeningAgain() {
  if (!failedOpen_ || state_.operation != Op::idle) return;
  const FailedOpen failed = *std::exchange(failedOpen_, std::nullopt);
  beginOperation(Op::signingIn);
  openSession(failed.session, failed.intent);
}

// Runs at most once per controller. Callback links are held until finish runs, which for a
// restored session happens when openSession calls back.
void AuthController::restoreSession() {
  if (restoreStarted_) return;
  restoreStarted_ = true;
  auto finish = [](AuthController& self) {
    self.callbacksReady_ = true;
    for (const auto& link : std::exchange(self.pendingCallbacks_, {})) self.completeCallback(link);
  };
  repository_.restoreSession(guarded<AuthAnswer<std::optional<SignInSession>>>(
      std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
          [finish](AuthController& self, AuthAnswer<std::optional<SignInSession>> restored) {
            // Read before anything changes: an admission already running, or a device needing
            // sign-in, means an empty restore must not sign the user out.
            const bool holdsAccount = self.admittingUserId_.has_value() || self.signInNeededOnDevice();
            if (restored && *restored) {
              self.openSession(**restored, {}, self.guarded<>(std::function<void(AuthController&)>(finish)));
              return;
            }
            if (!holdsAccount) self.setSession(std::nullopt);
            finish(self);
          })));
}

// --- backend events -----------------------------------------------------------

void AuthController::handleRepositoryEvent(const AuthRepositoryEvent& event) {
  if (const auto* changed = std::get_if<AuthSessionChanged>(&event)) {
    const auto& session = changed->session;
    // Swallows one null event after cancelAccountSwitch set the flag.
    if (!session && ignoreNextSignOut_) {
      ignoreNextSignOut_ = false;
      return;
    }
    // Already signed out: held work is dropped, and the state is republished only when a switch
    // was pending, which clears the switch from the screen.
    if (!session && state_.status == AuthStatus::unauthenticated) {
      forgetHeldSession();
      if (state_.pendingAccountSwitch) publish(AuthState::signedOut());
      return;
    }
    // Sign-out and deletion finish through their own paths, which publish the end state.
    if ((state_.status == AuthStatus::authenticated && state_.operation == Op::signingOut) ||
        state_.operation == Op::deletingAccount) {
      return;
    }
    // A session arriving while waiting to confirm a deletion with Google is not admitted.
    if (session && state_.operation == Op::waitingForGoogleDeletion) return;
    if (!session) {
      // Before the restore, the start's "no session" is the restore's business.
      if (state_.status == AuthStatus::initializing) return;
      leaveAccount(false);
      return;
    }
    // While an unclaimed account is being claimed, the session event belongs to the claim, and
    // completeClaim publishes it.
    const bool claimPending = state_.status == AuthStatus::authenticated && state_.isUnclaimed() &&
                              (state_.operation == Op::claiming || state_.operation == Op::waitingForGoogleClaim ||
                               (state_.notice && state_.notice->emailFlow == AuthEmailFlow::claim));
    if (claimPending) return;
    // The restore admits the stored session; its start event is the same one.
    if (state_.status == AuthStatus::initializing && !restoreStarted_) return;
    // Sessions arriving while registering or continuing without an account belong to newly created
    // users.
    if (state_.operation == Op::registering || state_.operation == Op::continuingWithoutAccount) {
      newAccountUserId_ = session->userId;
    }
    openSession(*session);
    return;
  }
  // During an admission, the refusal targets that admission; otherwise the open account is kept
  // and sign-in is required.
  if (std::holds_alternative<AuthSessionEnded>(event)) {
    if (admittingUserId_) return refuseAdmission();
    return endSessionKeepingAccount();
  }
  // The remaining event is the start of a recovery; std::get throws std::bad_variant_access for
  // any other alternative.
  const auto& recovery = std::get<AuthRecoveryStarted>(event);
  if ((state_.status == AuthStatus::authenticated && state_.operation == Op::signingOut) ||
      state_.operation == Op::deletingAccount) {
    return;
  }
  // A recovery arrives by email, so email is the method to store.
  attempt_.methodToRemember = AuthSignInMethod::email;
  openSession(recovery.session, Intent{infoNotice(kRecoveryNotice), true});
}

// Keeps the signed-in user's data: the account is marked as needing sign-in, and the same session
// is republished once the port answers. Without a shown session, a pending switch or failed open
// is dropped and the user is signed out.
void AuthController::endSessionKeepingAccount() {
  if (state_.status == AuthStatus::authenticated && state_.session) {
    const SignInSession session = *state_.session;
    forgetHeldSession();
    account_.requireSignIn(guarded<AccountOutcome<void>>(std::function<void(AuthController&, AccountOutcome<void>)>(
        [session](AuthController& self, AccountOutcome<void>) { self.setSession(session); })));
    return;
  }
  if (state_.pendingAccountSwitch || failedOpen_) {
    forgetHeldSession();
    publish(AuthState::signedOut());
  }
}

// Needs an admission in progress. A user who is already shown, pending or failed takes the
// keep-account path. A new user is marked refused, so admit applies applyRefusedOpen, and the port
// is told that this user needs sign-in.
void AuthController::refuseAdmission() {
  const std::string userId = *admittingUserId_;
  const bool known = (state_.session && state_.session->userId == userId) ||
                     (state_.pendingAccountSwitch && state_.pendingAccountSwitch->userId == userId) ||
                     (failedOpen_ && failedOpen_->session.userId == userId);
  if (known) return endSessionKeepingAccount();
  refusedUserId_ = userId;
  account_.requireSignInFor(userId, [](AccountOutcome<void>) {});
}

// --- callback links -------------------------------------------------------------

void AuthController::handleRawCallback(const std::string& link) {
  // Before the restore finishes, links wait in pendingCallbacks_ in arrival order.
  if (callbacksReady_) return completeCallback(link);
  pendingCallbacks_.push_back(link);
}

void AuthController::completeCallback(const std::string& link) {
  // Each link is handled once, keyed by its digest, even when it fails to parse. A parse failure
  // leaves callback empty.
  if (!handledCallbacks_.insert(digestOf(link)).second) return;
  std::optional<AuthCallback> callback;
  try {
    callback = parser_.parse(link);
  } catch (const AuthCallbackParseException&) {
  }
  const Op operation = state_.operation;
  // During a claim wait, any link that is not a parsed Google return ends the wait at once,
  // without asking the repository.
  if (operation == Op::waitingForGoogleClaim && (!callback || !isGoogleReturn(*callback))) {
    // The claim's browser came back without a code: its error decides the text.
    return completeClaimWithGoogle(std::nullopt, parser_.errorOf(link));
  }
  if (!callback) {
    // A Google wait that returns with an error ends on the app's own text.
    if ((operation == Op::waitingForGoogle || operation == Op::waitingForGoogleDeletion) && parser_.errorOf(link)) {
      // During a deletion wait, the user stays signed in and gets info text. The generation bump
      // drops answers to the wait.
      if (operation == Op::waitingForGoogleDeletion) {
        ++generation_;
        return publish(state_.copyWith({.operation = Op::idle, .notice = infoNotice("Google sign-in didn’t finish. Try again, or continue with email.")}));
      }
      confirmedSwitch_.reset();
      return setGoogleNotFinished();
    }
    return;  // not a sign-in link: nothing on screen changes
  }
  // A link nobody on this device asked for changes nothing: checked before
  // the screen moves.
  repository_.acceptsCallback(*callback, guarded<bool>(std::function<void(AuthController&, bool)>(
                                             [callback](AuthController& self, bool accepted) {
                                               if (!accepted) return;
                                               // route reads the operation when the repository
                                               // answers, which may be later than when the link
                                               // arrived.
                                               switch (self.route(callback)) {
                                                 case CallbackRoute::completeSignIn:
                                                   return self.completeSignIn(callback, false);
                                                 case CallbackRoute::completeSignInViaGoogle:
                                                   return self.completeSignIn(callback, true);
                                                 case CallbackRoute::confirmClaim:
                                                   return self.completeClaimWithGoogle(callback, std::nullopt);
                                                 case CallbackRoute::confirmDeletion:
                                                   return self.completeDeletionConfirmation(*callback);
                                                 case CallbackRoute::discard:
                                                   return;
                                               }
                                             })));
}

// Checked in this order: a claim wait takes the link; a Google return during a deletion wait
// confirms the deletion; a Google return marked for discard is dropped once; anything else
// completes a sign-in.
CallbackRoute AuthController::route(const std::optional<AuthCallback>& callback) {
  const bool google = callback && isGoogleReturn(*callback);
  if (state_.operation == Op::waitingForGoogleClaim) return CallbackRoute::confirmClaim;
  if (google && state_.operation == Op::waitingForGoogleDeletion) return CallbackRoute::confirmDeletion;
  if (google && attempt_.discardNextGoogleCallback) {
    attempt_.discardNextGoogleCallback = false;
    return CallbackRoute::discard;
  }
  const bool viaGoogle = attempt_.methodToRemember == AuthSignInMethod::google;
  // The noted method is kept only if it was Google. Otherwise it becomes email, for example when a
  // confirmation link is opened with no attempt noted.
  attempt_.methodToRemember = viaGoogle ? AuthSignInMethod::google : AuthSignInMethod::email;
  return viaGoogle ? CallbackRoute::completeSignInViaGoogle : CallbackRoute::completeSignIn;
}

void AuthController::completeSignIn(const std::optional<AuthCallback>& callback, bool viaGoogle) {
  const auto generation = ++generation_;
  // Shows the working state, with any notice cleared, before the repository answers.
  publish(state_.copyWith({.operation = Op::completingCallback, .clearNotice = true}));
  if (!callback) {
    setCallbackFailure(Reason::invalidLink, viaGoogle);
    confirmedSwitch_.reset();
    return;
  }
  const auto type = typeOf(*callback);
  repository_.completeCallback(
      *callback, guarded<AuthAnswer<AuthCallbackResult>>(std::function<void(AuthController&, AuthAnswer<AuthCallbackResult>)>(
                     [generation, viaGoogle, type](AuthController& self, AuthAnswer<AuthCallbackResult> result) {
                       // An answer to a superseded operation changes nothing. The consent for a
                       // switch is dropped on every failing path.
                       if (!self.isCurrent(generation)) return;
                       if (!result) {
                         self.setCallbackFailure(result.error(), viaGoogle);
                         self.confirmedSwitch_.reset();
                         return;
                       }
                       // Clears the confirmed switch only after the admission ends, so
                       // switchConfirmedFor can still read it while the account opens.
                       auto clearConsent = self.guarded<>(std::function<void(AuthController&)>(
                           [](AuthController& s) { s.confirmedSwitch_.reset(); }));
                       // A sign-up link's session belongs to a new user.
                       if (result->session && type == BackendAuthCallbackType::signup) {
                         self.newAccountUserId_ = result->session->userId;
                       }
                       if (result->session && result->isRecovery) {
                         return self.openSession(*result->session, Intent{infoNotice(kRecoveryNotice), true}, clearConsent);
                       }
                       if (result->session) {
                         Intent intent;
                         // Google returns show no success text.
                         if (!viaGoogle) intent.notice = AuthNotice{.kind = AuthNoticeKind::success, .message = kLinkConfirmed};
                         return self.openSession(*result->session, intent, clearConsent);
                       }
                       // The link worked but brought no session. An email link shows its success
                       // on the signed-out screen with the address; a Google return says sign-in
                       // did not finish.
                       self.confirmedSwitch_.reset();
                       if (!viaGoogle) {
                         self.attempt_.methodToRemember = std::nullopt;
                         self.publish(AuthState{.status = AuthStatus::unauthenticated,
                                                .notice = AuthNotice{.kind = AuthNoticeKind::success,
                                                                     .message = kLinkConfirmed,
                                                                     .email = result->email}});
                         return;
                       }
                       self.setGoogleNotFinished();
                     })));
}

// Every Google failure other than being offline shows the same did-not-finish text.
void AuthController::setCallbackFailure(Reason reason, bool viaGoogle) {
  if (viaGoogle && reason != Reason::offline) return setGoogleNotFinished();
  setFailure(reason);
}

// Forgets the noted method, so nothing is stored, and goes idle with info text.
void AuthController::setGoogleNotFinished() {
  attempt_.methodToRemember = std::nullopt;
  publish(state_.copyWith({.operation = Op::idle, .notice = infoNotice("Google sign-in didn’t finish. Try again, or continue with email.")}));
}

// Without a callback, the error code decides. An address or identity already in use shows that
// failure with Google named as the method; any other error, or none, says Google sign-in did not
// finish.
void AuthController::completeClaimWithGoogle(const std::optional<AuthCallback>& callback,
                                             std::optional<AuthCallbackError> error) {
  if (!callback) {
    const bool taken = error && (error->code == "email_exists" || error->code == "user_already_exists" ||
                                 error->code == "identity_already_exists");
    if (taken) return setFailure(Reason::addressAlreadyHasAccount, std::nullopt, std::nullopt, AuthSignInMethod::google);
    return setGoogleNotFinished();
  }
  // A claim needs a signed-in user to attach the Google identity to.
  if (!state_.session) return setGoogleNotFinished();
  const auto generation = ++generation_;
  publish(state_.copyWith({.operation = Op::claiming, .clearNotice = true}));
  repository_.completeClaimCallback(
      *callback, guarded<AuthAnswer<AuthCallbackResult>>(std::function<void(AuthController&, AuthAnswer<AuthCallbackResult>)>(
                     [generation](AuthController& self, AuthAnswer<AuthCallbackResult> result) {
                       if (!self.isCurrent(generation)) return;
                       if (!result) return self.setFailure(result.error(), std::nullopt, std::nullopt, AuthSignInMethod::google);
                       // The returned session must belong to the user already shown; any other
                       // result counts as unknown.
                       if (result->session && self.state_.session && result->session->userId == self.state_.session->userId) {
                         return self.completeClaim(*result->session);
                       }
                       self.setFailure(Reason::unknown, std::nullopt, std::nullopt, AuthSignInMethod::google);
                     })));
}

// Needs a shown session. The Google return is checked against the shown user: a match yields an
// access token for the deletion, another Google account deletes nothing, and a failed check shows
// its reason.
void AuthController::completeDeletionConfirmation(const AuthCallback& callback) {
  if (!state_.session) return;
  const auto generation = ++generation_;
  publish(state_.copyWith({.operation = Op::deletingAccount, .clearNotice = true}));
  repository_.confirmWithGoogleCallback(
      callback, state_.session->userId,
      guarded<AuthGoogleConfirmation>(std::function<void(AuthController&, AuthGoogleConfirmation)>(
          [generation](AuthController& self, AuthGoogleConfirmation answer) {
            if (!self.isCurrent(generation)) return;
            if (const auto* confirmed = std::get_if<AuthGoogleConfirmed>(&answer)) {
              self.repository_.deleteAccount(
                  confirmed->accessToken,
                  self.guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
                      [generation](AuthController& s, AuthAnswer<void> deleted) {
                        // A failed delete is shown only while its generation is current. A
                        // successful delete finishes either way.
                        if (!deleted) {
                          if (s.isCurrent(generation)) s.setFailure(deleted.error());
                          return;
                        }
                        s.finishDeletion();
                      })));
              return;
            }
            if (std::holds_alternative<AuthGoogleOtherAccount>(answer)) {
              self.publish(self.state_.copyWith(
                  {.operation = Op::idle, .notice = infoNotice("That Google account isn’t the one signed in here. Nothing was deleted.")}));
              return;
            }
            self.setFailure(std::get<AuthGoogleConfirmationFailed>(answer).reason);
          })));
}

// --- e-mail flows -------------------------------------------------------------------

void AuthController::signIn(const std::string& email, const std::string& password) {
  // The email actions here start only from idle, so one operation runs at a time.
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::signingIn);
  attempt_.methodToRemember = AuthSignInMethod::email;
  // Only the address is trimmed; the password is sent as typed.
  repository_.signIn(trimmed(email), password,
                     guarded<AuthAnswer<std::optional<SignInSession>>>(
                         std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
                             [generation](AuthController& self, AuthAnswer<std::optional<SignInSession>> session) {
                               if (!self.isCurrent(generation)) return;
                               if (!session) return self.setFailure(session.error());
                               // An answer with no error but no session counts as wrong
                               // credentials.
                               if (!*session) return self.setFailure(Reason::invalidCredentials);
                               self.openSession(**session);
                             })));
}

// Like signIn, but the noted confirmation carries the trimmed address, so admission opens the
// account as confirmed only when the session's address matches. The confirmation is dropped on
// every ending.
void AuthController::signInAfterUnclaimedWarning(const std::string& email, const std::string& password) {
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::signingIn);
  confirmedSwitch_ = ConfirmedSwitch{trimmed(email)};
  attempt_.methodToRemember = AuthSignInMethod::email;
  repository_.signIn(trimmed(email), password,
                     guarded<AuthAnswer<std::optional<SignInSession>>>(
                         std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
                             [generation](AuthController& self, AuthAnswer<std::optional<SignInSession>> session) {
                               if (!self.isCurrent(generation)) {
                                 self.confirmedSwitch_.reset();
                                 return;
                               }
                               if (!session || !*session) {
                                 self.confirmedSwitch_.reset();
                                 // An error keeps its reason; an empty answer becomes invalid
                                 // credentials.
                                 return self.setFailure(session ? Reason::invalidCredentials : session.error());
                               }
                               self.openSession(**session, {}, self.guarded<>(std::function<void(AuthController&)>(
                                                                   [](AuthController& s) { s.confirmedSwitch_.reset(); })));
                             })));
}

void AuthController::signUp(const std::string& email, const std::string& password) {
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::registering);
  attempt_.methodToRemember = AuthSignInMethod::email;
  repository_.signUp(trimmed(email), password,
                     guarded<AuthAnswer<AuthSignUpResult>>(std::function<void(AuthController&, AuthAnswer<AuthSignUpResult>)>(
                         [generation](AuthController& self, AuthAnswer<AuthSignUpResult> result) {
                           if (!self.isCurrent(generation)) return;
                           if (!result) return self.setFailure(result.error());
                           // No session means the address must be confirmed first: the sign-up
                           // email step opens, the resend pause starts and no method is stored.
                           if (!result->session) {
                             self.attempt_.methodToRemember = std::nullopt;
                             self.publish(AuthState{.status = AuthStatus::unauthenticated,
                                                    .notice = AuthNotice{.kind = AuthNoticeKind::checkEmail,
                                                                         .email = result->email,
                                                                         .emailFlow = AuthEmailFlow::signup},
                                                    .resendAvailableAt = self.nextResendAvailableAt()});
                             return;
                           }
                           self.newAccountUserId_ = result->session->userId;
                           self.openSession(*result->session);
                         })));
}

// A claim waiting for its code takes the code first. Otherwise, a verification starts only from an
// idle email step that has an address and flow, and only with a complete code.
void AuthController::verifyEmailCode(const std::string& code) {
  const bool claimAwaitsCode = state_.status == AuthStatus::authenticated && state_.isUnclaimed() && state_.notice &&
                               state_.notice->emailFlow == AuthEmailFlow::claim;
  if (claimAwaitsCode) return verifyClaimCode(code);
  if (state_.operation != Op::idle || !state_.notice || !state_.notice->email || !state_.notice->emailFlow) return;
  const AuthEmailFlow flow = *state_.notice->emailFlow;
  if (flow == AuthEmailFlow::claim || !isCompleteConfirmationCode(code)) return;
  const std::string email = *state_.notice->email;
  // Keeps the email step on screen while verifying.
  const auto generation = beginOperation(Op::verifyingCode, true);
  attempt_.methodToRemember = AuthSignInMethod::email;
  auto answer = guarded<AuthAnswer<std::optional<SignInSession>>>(
      std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
          [generation, email, flow](AuthController& self, AuthAnswer<std::optional<SignInSession>> session) {
            if (!self.isCurrent(generation)) return;
            // Failures keep the address and flow, so the step stays visible with the error.
            if (!session) return self.setFailure(session.error(), email, flow);
            if (!*session) return self.setFailure(Reason::invalidCode, email, flow);
            if (flow == AuthEmailFlow::passwordReset) {
              return self.openSession(**session, Intent{infoNotice(kRecoveryNotice), true});
            }
            // Reached only for sign-up codes, since password-reset codes return above.
            self.newAccountUserId_ = (*session)->userId;
            self.openSession(**session);
          }));
  // The code is normalized only when sent; isCompleteConfirmationCode accepted the raw form above.
  const std::string normalized = normalizeConfirmationCode(code);
  if (flow == AuthEmailFlow::passwordReset) {
    repository_.verifyRecoveryCode(normalized, email, std::move(answer));
  } else {
    repository_.verifySignupCode(normalized, email, std::move(answer));
  }
}

// verifyEmailCode reaches this only after checking that the notice exists. It also needs the
// password kept by claimWithEmail.
void AuthController::verifyClaimCode(const std::string& code) {
  if (state_.operation != Op::idle || !state_.notice->email || !hasClaimPassword_ || !isCompleteConfirmationCode(code)) {
    return;
  }
  const std::string email = *state_.notice->email;
  const auto generation = beginOperation(Op::verifyingCode, true);
  repository_.verifyClaimCode(normalizeConfirmationCode(code), email, claimPassword_,
                              guarded<AuthAnswer<SignInSession>>(std::function<void(AuthController&, AuthAnswer<SignInSession>)>(
                                  [generation, email](AuthController& self, AuthAnswer<SignInSession> session) {
                                    if (!self.isCurrent(generation)) return;
                                    if (!session) return self.setFailure(session.error(), email, AuthEmailFlow::claim);
                                    self.completeClaim(*session);
                                  })));
}

// A success adds a message. A rate-limit answer still shows the plain step and restarts the pause.
// Any other error is shown on the step.
void AuthController::resendEmail(const std::string& rawEmail, AuthEmailFlow flow) {
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::resendingEmail, true);
  const std::string email = trimmed(rawEmail);
  auto answer = guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [generation, email, flow](AuthController& self, AuthAnswer<void> sent) {
        if (!self.isCurrent(generation)) return;
        AuthNotice step{.kind = AuthNoticeKind::checkEmail, .email = email, .emailFlow = flow};
        if (sent) {
          step.message = "We sent another email. Check your inbox and try again.";
          return self.showEmailStep(std::move(step), self.nextResendAvailableAt());
        }
        if (sent.error() == Reason::resendRateLimited) return self.showEmailStep(std::move(step), self.nextResendAvailableAt());
        self.setFailure(sent.error(), email, flow);
      }));
  // The password-reset flow resends by asking for a new reset.
  switch (flow) {
    case AuthEmailFlow::claim:
      return repository_.resendClaimEmail(email, std::move(answer));
    case AuthEmailFlow::passwordReset:
      return repository_.requestPasswordReset(email, std::move(answer));
    case AuthEmailFlow::signup:
      return repository_.resendSignup(email, std::move(answer));
  }
}

// Success shows the password-reset email step on the signed-out screen with a fresh resend pause.
void AuthController::requestPasswordReset(const std::string& rawEmail) {
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::requestingPasswordReset);
  const std::string email = trimmed(rawEmail);
  repository_.requestPasswordReset(email, guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
                                              [generation, email](AuthController& self, AuthAnswer<void> sent) {
                                                if (!self.isCurrent(generation)) return;
                                                if (!sent) return self.setFailure(sent.error());
                                                self.publish(AuthState{
                                                    .status = AuthStatus::unauthenticated,
                                                    .notice = AuthNotice{.kind = AuthNoticeKind::checkEmail,
                                                                         .email = email,
                                                                         .emailFlow = AuthEmailFlow::passwordReset},
                                                    .resendAvailableAt = self.nextResendAvailableAt()});
                                              })));
}

// Works only while idle and while the recovery challenge is shown.
void AuthController::updatePassword(const std::string& password) {
  if (state_.operation != Op::idle || state_.status != AuthStatus::recoveryChallenge) return;
  const auto generation = beginOperation(Op::updatingPassword);
  repository_.updatePassword(password, guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
                                           [generation](AuthController& self, AuthAnswer<void> updated) {
                                             if (!self.isCurrent(generation)) return;
                                             if (!updated) return self.setFailure(updated.error());
                                             // After the new password is set, the same session is
                                             // shown as signed in with no recovery intent. Without
                                             // a session, the user is signed out.
                                             if (!self.state_.session) return self.setSession(std::nullopt);
                                             self.setSession(self.state_.session,
                                                             Intent{AuthNotice{.kind = AuthNoticeKind::success,
                                                                               .message = "Your password is updated. You can continue in Velmo."}});
                                           })));
}

void AuthController::cancelRecovery() {
  if (state_.status != AuthStatus::recoveryChallenge) return;
  signOut();
}

// The anonymous user is new, so the account opens as a new one.
void AuthController::continueWithoutAccount() {
  if (state_.operation != Op::idle) return;
  const auto generation = beginOperation(Op::continuingWithoutAccount);
  repository_.signInAnonymously(guarded<AuthAnswer<std::optional<SignInSession>>>(
      std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
          [generation](AuthController& self, AuthAnswer<std::optional<SignInSession>> session) {
            if (!self.isCurrent(generation)) return;
            if (!session) return self.setFailure(session.error());
            if (!*session) return self.setFailure(Reason::unknown);
            self.newAccountUserId_ = (*session)->userId;
            self.openSession(**session);
          })));
}

// Only an unclaimed account can be claimed, and only from idle.
void AuthController::claimWithEmail(const std::string& rawEmail, const std::string& password) {
  if (state_.operation != Op::idle || !state_.isUnclaimed()) return;
  const auto generation = beginOperation(Op::claiming);
  attempt_.methodToRemember = AuthSignInMethod::email;
  const std::string email = trimmed(rawEmail);
  repository_.claimWithEmail(
      email, password,
      guarded<AuthAnswer<std::optional<SignInSession>>>(std::function<void(AuthController&, AuthAnswer<std::optional<SignInSession>>)>(
          [generation, email, password](AuthController& self, AuthAnswer<std::optional<SignInSession>> session) {
            if (!self.isCurrent(generation)) return;
            if (!session) return self.setFailure(session.error());
            // No session means the address must be confirmed by code. Any earlier password is
            // wiped, the new one is kept for verifyClaimCode, and the claim email step opens.
            if (!*session) {
              self.attempt_.methodToRemember = std::nullopt;
              self.wipeClaimPassword();
              self.claimPassword_ = password;
              self.hasClaimPassword_ = true;
              return self.showEmailStep(
                  AuthNotice{.kind = AuthNoticeKind::checkEmail, .email = email, .emailFlow = AuthEmailFlow::claim},
                  self.nextResendAvailableAt());
            }
            self.completeClaim(**session);
          })));
}

// Wipes the kept password and lets the port resume its claimed transfers, then shows the session
// only if the same user is still on screen.
void AuthController::completeClaim(const SignInSession& session) {
  wipeClaimPassword();
  account_.resumeClaimedTransfers(guarded<AccountOutcome<void>>(std::function<void(AuthController&, AccountOutcome<void>)>(
      [session](AuthController& self, AccountOutcome<void>) {
        if (!self.state_.session || self.state_.session->userId != session.userId) return;
        self.setSession(session);
        self.rememberSignInMethod();
      })));
}

// Also ends a Google claim wait. clearNotice returns to idle and drops pending answers.
void AuthController::cancelClaim() {
  wipeClaimPassword();
  if (state_.operation == Op::waitingForGoogleClaim) attempt_.cancelGoogleWait();
  clearNotice();
}

void AuthController::wipeClaimPassword() {
  // Overwrites the bytes before clearing, so the password does not stay in the freed buffer.
  if (!claimPassword_.empty()) OPENSSL_cleanse(claimPassword_.data(), claimPassword_.size());
  claimPassword_.clear();
  hasClaimPassword_ = false;
}

// --- Google -------------------------------------------------------------------------

void AuthController::signInWithGoogle() {
  // Pressing again while already waiting relaunches Google with a new generation.
  if (state_.operation != Op::idle && state_.operation != Op::waitingForGoogle) return;
  const auto generation = beginOperation(Op::waitingForGoogle);
  attempt_.methodToRemember = AuthSignInMethod::google;
  launchGoogle(generation, false);
}

// Works only for an unclaimed account; the switch away from it is confirmed in advance.
void AuthController::signInWithGoogleAfterUnclaimedWarning() {
  if (state_.operation != Op::idle && state_.operation != Op::waitingForGoogle) return;
  if (!state_.isUnclaimed()) return;
  startGoogleWait(Op::waitingForGoogle, false, true);
}

void AuthController::claimWithGoogle() {
  if (state_.operation != Op::idle && state_.operation != Op::waitingForGoogleClaim) return;
  if (!state_.isUnclaimed()) return;
  startGoogleWait(Op::waitingForGoogleClaim, true, false);
}

void AuthController::startGoogleWait(Op operation, bool claim, bool confirmedSwitch) {
  const auto generation = beginOperation(operation);
  // A confirmation without an address matches whichever Google account returns.
  if (confirmedSwitch) confirmedSwitch_ = ConfirmedSwitch{};
  attempt_.methodToRemember = AuthSignInMethod::google;
  launchGoogle(generation, claim);
}

// Needs a signed-in user. A repeat press during the wait relaunches.
void AuthController::confirmDeletionWithGoogle() {
  if (state_.status != AuthStatus::authenticated || !state_.session) return;
  if (state_.operation != Op::idle && state_.operation != Op::waitingForGoogleDeletion) return;
  launchGoogle(beginOperation(Op::waitingForGoogleDeletion), false);
}

// The answer only reports whether the browser flow could start; a success waits for a callback
// link. A failed start always drops the confirmed switch, but shows its error only for the current
// generation.
void AuthController::launchGoogle(std::uint64_t generation, bool claim) {
  auto answer = guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [generation](AuthController& self, AuthAnswer<void> opened) {
        if (opened) return;
        self.confirmedSwitch_.reset();
        if (self.isCurrent(generation)) self.setFailure(opened.error(), std::nullopt, std::nullopt, AuthSignInMethod::google);
      }));
  // A claim links Google to the current user instead of signing in.
  if (claim) return repository_.linkGoogleIdentity(std::move(answer));
  repository_.signInWithGoogle(std::move(answer));
}

void AuthController::cancelGoogleSignIn() {
  if (state_.operation != Op::waitingForGoogle) return;
  // Only a wait begun with a confirmed switch marks the attempt's Google wait as cancelled.
  if (confirmedSwitch_) {
    confirmedSwitch_.reset();
    attempt_.cancelGoogleWait();
  }
  ++generation_;
  publish(state_.copyWith({.operation = Op::idle, .clearNotice = true}));
}

void AuthController::cancelGoogleClaim() { cancelGoogleWait(Op::waitingForGoogleClaim); }
void AuthController::cancelGoogleDeletion() { cancelGoogleWait(Op::waitingForGoogleDeletion); }

// Idles only the wait named by operation, raising the generation so its answers are dropped.
void AuthController::cancelGoogleWait(Op operation) {
  if (state_.operation != operation) return;
  attempt_.cancelGoogleWait();
  ++generation_;
  publish(state_.copyWith({.operation = Op::idle, .clearNotice = true}));
}

// --- deletion and sign-out --------------------------------------------------------

void AuthController::deleteAccount(const std::string& password) {
  // Needs idle and a signed-in user with an address.
  if (state_.operation != Op::idle || !state_.session || !state_.session->email) return;
  const SignInSession session = *state_.session;
  // The password is checked by signing in again. The sign-in must yield the same user, or the
  // deletion fails with invalid credentials.
  deleteOpenAccount([this, session, password](AuthDone<void> confirmed) {
    repository_.signIn(*session.email, password,
                       [session, confirmed = std::move(confirmed)](AuthAnswer<std::optional<SignInSession>> signedIn) {
                         if (!signedIn) return confirmed(std::unexpected(signedIn.error()));
                         if (!*signedIn || (*signedIn)->userId != session.userId) {
                           return confirmed(std::unexpected(Reason::invalidCredentials));
                         }
                         confirmed({});
                       });
  });
}

// Needs an explicit confirmation, idle and an unclaimed account. An account for which
// erasesDeviceOnly holds leaves through leaveAccount instead of a server deletion.
void AuthController::deleteUnclaimedAccount(bool confirmed) {
  if (!confirmed || state_.operation != Op::idle || !state_.isUnclaimed()) return;
  if (state_.erasesDeviceOnly()) return leaveAccount(true);
  deleteOpenAccount({});
}

// With a confirm step, the server deletion waits for the step to succeed; with none, it starts at
// once.
void AuthController::deleteOpenAccount(std::function<void(AuthDone<void>)> confirm) {
  beginOperation(Op::deletingAccount);
  auto afterDelete = guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [](AuthController& self, AuthAnswer<void> deleted) {
        if (!deleted) return self.setFailure(deleted.error());
        // Only now, with the server's word, does this device's copy go.
        self.finishDeletion();
      }));
  auto remove = [this, afterDelete](AuthAnswer<void> confirmed) {
    if (!alive()) return;
    if (!confirmed) return afterDelete(std::unexpected(confirmed.error()));
    repository_.deleteAccount(std::nullopt, afterDelete);
  };
  if (confirm) return confirm(guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [remove](AuthController&, AuthAnswer<void> confirmed) { remove(confirmed); })));
  remove({});
}

// Clears the device and signs out, leaving a deleted notice on the signed-out screen.
void AuthController::finishDeletion() { leaveAccount(true, infoNotice("Your Velmo account was deleted.")); }

// With no session, only the backend is signed out. An anonymous session's sign-out is a deletion
// and needs confirmation. Otherwise the account is left with its device data cleared.
void AuthController::signOut(bool unclaimedDeletionConfirmed) {
  if (state_.operation != Op::idle) return;
  if (!state_.session) return signOutWithoutData();
  if (state_.session->isAnonymous) return deleteUnclaimedAccount(unclaimedDeletionConfirmed);
  leaveAccount(true);
}

// The steps run in order: a bounded upload, closing the account with its data cleared, the backend
// sign-out when asked for, then a signed-out state with the given notice. None of the steps checks
// the generation.
void AuthController::leaveAccount(bool signOutBackend, std::optional<AuthNotice> notice) {
  beginOperation(Op::signingOut);
  // With no shown session, the port's open account, if there is one, is the one cleared.
  const auto userId = state_.session ? std::optional(state_.session->userId) : account_.openAccountId();
  auto finish = guarded<>(std::function<void(AuthController&)>([notice](AuthController& self) {
    self.forgetHeldSession();
    self.newAccountUserId_.reset();
    self.publish(AuthState{.status = AuthStatus::unauthenticated, .notice = notice});
  }));
  // The backend's sign-out drops the stored session whatever the server says.
  auto signOutThen = [this, signOutBackend, finish] {
    if (!alive()) return;
    if (!signOutBackend) return finish();
    repository_.signOut([finish](AuthAnswer<void>) { finish(); });
  };
  // Without an open account there is nothing to close, so the chain goes straight to the sign-out.
  auto clear = [this, userId, signOutThen] {
    if (!alive()) return;
    if (!userId) return signOutThen();
    closeAccount(*userId, true, signOutThen);
  };
  // Changes waiting for upload get one bounded round before the clear.
  try {
    account_.uploadPending(kUploadBeforeSignOut, [clear](AccountOutcome<void>) { clear(); });
  } catch (...) {
    // A throwing upload goes straight to clearing.
    clear();
  }
}

// Used when no session is shown: there is nothing local to clear, so only the backend is signed
// out. A failure is shown and otherwise leaves the state as it was.
void AuthController::signOutWithoutData() {
  const auto generation = beginOperation(Op::signingOut);
  repository_.signOut(guarded<AuthAnswer<void>>(std::function<void(AuthController&, AuthAnswer<void>)>(
      [generation](AuthController& self, AuthAnswer<void> result) {
        if (!self.isCurrent(generation)) return;
        if (!result) return self.setFailure(result.error());
        self.setSession(std::nullopt);
      })));
}

}  // namespace velmo
