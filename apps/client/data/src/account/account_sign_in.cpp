/*
 * Drives the user's sign-in flows against backend auth and keeps an AccountSignInState that
 * mirrors the account session and the current backend session. Most flows mark the state busy,
 * make one backend call and hand any resulting session to admit. Admit asks the account session to
 * open that user's account, and the outcome decides whether the session counts, waits for
 * confirmation or fails. All state edits go through update, which emits only real changes.
 * Callbacks hold weak references, so a sign-in dropped mid-flow stops silently and never answers
 * done.
 */
#include "velmo/data/account/account_sign_in.h"

#include <utility>

namespace velmo {
namespace {

// Builds the failed AuthResult reported when the account refuses to open.
AuthResult<void> failedWith(BackendAuthFailureReason reason, BackendAuthAction action) {
  return std::unexpected(BackendAuthFailure(reason, action));
}

// An empty done is allowed, and the result is simply dropped.
void answer(const SignInDone& done, AuthResult<void> result) {
  if (done) done(std::move(result));
}

}  // namespace

// follow uses weak_from_this, which works only once a shared_ptr owns the object, so subscriptions
// start here rather than in the constructor.
std::shared_ptr<AccountSignIn> AccountSignIn::create(SupabaseBackendAuth& auth, std::shared_ptr<AccountSession> session) {
  std::shared_ptr<AccountSignIn> signIn(new AccountSignIn(auth, std::move(session)));
  signIn->follow();
  return signIn;
}

AccountSignIn::AccountSignIn(SupabaseBackendAuth& auth, std::shared_ptr<AccountSession> session)
    : auth_(auth), session_(std::move(session)) {
  // Seeds the mirrored account state so it is right before the first change arrives.
  state_.account = session_->state();
}

void AccountSignIn::follow() {
  accountFollowing_ = session_->stateChanges().subscribe([weak = weak_from_this()](const AccountSessionState& account) {
    if (auto self = weak.lock()) self->update([&](AccountSignInState& state) { state.account = account; });
  });
  authFollowing_ = auth_.events().subscribe([weak = weak_from_this()](const BackendAuthEvent& event) {
    if (auto self = weak.lock()) self->onAuthEvent(event);
  });
}

// Edits a copy and emits only when it differs from the current state, so repeated identical
// updates stay silent.
void AccountSignIn::update(const std::function<void(AccountSignInState&)>& change) {
  AccountSignInState next = state_;
  change(next);
  if (next == state_) return;
  state_ = std::move(next);
  changes_.emit(state_);
}

// The backend ended the session (a refresh was refused): the account stays
// open and waits for the user to sign in again; a new session of the same
// user resumes it.
void AccountSignIn::onAuthEvent(const BackendAuthEvent& event) {
  const auto* open = std::get_if<AccountOpen>(&session_->state());
  // Auth events matter only while an account is open here.
  if (!open) return;
  if (std::holds_alternative<BackendAuthSessionEnded>(event)) {
    session_->requireSignIn();
    return;
  }
  const auto* changed = std::get_if<BackendAuthSessionChanged>(&event);
  // A new backend session resumes the account only if it belongs to the same user and the account
  // was waiting for sign-in. For example, if account u1 is waiting and a session for u2 arrives,
  // nothing changes.
  if (changed && changed->session && changed->session->userId == open->accountId && open->signInRequired) {
    session_->resumeSignedIn(changed->session->isAnonymous);
    update([&](AccountSignInState& state) { state.session = changed->session; });
  }
}

void AccountSignIn::restore(SignInDone done) {
  update([](AccountSignInState& state) { state.busy = true; });
  auth_.restoreSession([weak = weak_from_this(), done](AuthResult<std::optional<BackendAuthSession>> restored) {
    auto self = weak.lock();
    if (!self) return;
    // A failed restore or a restore with no stored session clears busy and answers: an error is
    // passed on, and having no session counts as success.
    if (!restored || !*restored) {
      self->update([](AccountSignInState& state) { state.busy = false; });
      if (!restored) return answer(done, std::unexpected(restored.error()));
      return answer(done, {});
    }
    // A restored session is admitted as neither new nor confirmed.
    self->admit(**restored, false, false, done);
  });
}

void AccountSignIn::signIn(const std::string& email, const std::string& password, SignInDone done) {
  // Capturing this is enough because signInStep runs the step at once, and the completion handed
  // to it carries its own weak reference.
  signInStep([this, email, password](auto gave) { auth_.signIn(email, password, std::move(gave)); }, false,
             std::move(done));
}

void AccountSignIn::signUp(const std::string& email, const std::string& password, const std::string& emailRedirectTo,
                           Callback<AuthResult<BackendSignUpResult>> done) {
  update([](AccountSignInState& state) { state.busy = true; });
  auth_.signUp(email, password, emailRedirectTo,
               [weak = weak_from_this(), done](AuthResult<BackendSignUpResult> result) {
                 auto self = weak.lock();
                 if (!self) return;
                 // A sign-up that yields no session answers with the backend's result unchanged.
                 if (!result || !result->session) {
                   self->update([](AccountSignInState& state) { state.busy = false; });
                   if (done) done(std::move(result));
                   return;
                 }
                 // Sign-up admits as a new account, and on success done receives the original
                 // sign-up result rather than the admit result.
                 self->admit(*result->session, true, false, [done, result](AuthResult<void> admitted) {
                   if (!done) return;
                   if (!admitted) return done(std::unexpected(admitted.error()));
                   done(result);
                 });
               });
}

void AccountSignIn::verifyCode(const std::string& code, const std::string& email, SignInDone done) {
  // A verified sign-up code, like an anonymous sign-in, opens a new account.
  signInStep([this, code, email](auto gave) { auth_.verifySignupCode(code, email, std::move(gave)); }, true,
             std::move(done));
}

void AccountSignIn::resendCode(const std::string& email, const std::string& emailRedirectTo, SignInDone done) {
  auth_.resendSignup(email, emailRedirectTo, std::move(done));
}

void AccountSignIn::completeLink(const BackendAuthCallback& callback, SignInDone done) {
  signInStep(
      [this, callback](auto gave) {
        auth_.completeCallback(callback, [gave](AuthResult<BackendCallbackResult> result) {
          if (!result) return gave(std::unexpected(result.error()));
          // The session, which may be empty, is handed on unchanged, so a callback without a
          // session answers success.
          gave(result->session);
        });
      },
      false, std::move(done));
}

void AccountSignIn::signInAnonymously(SignInDone done) {
  signInStep([this](auto gave) { auth_.signInAnonymously(std::move(gave)); }, true, std::move(done));
}

void AccountSignIn::signInStep(std::function<void(Callback<AuthResult<std::optional<BackendAuthSession>>>)> step,
                               bool newAccount, SignInDone done) {
  update([](AccountSignInState& state) { state.busy = true; });
  step([weak = weak_from_this(), newAccount, done](AuthResult<std::optional<BackendAuthSession>> result) {
    auto self = weak.lock();
    if (!self) return;
    if (!result || !*result) {
      self->update([](AccountSignInState& state) { state.busy = false; });
      // A step that ends without a session (a link of a flow that waits for more) is no failure.
      if (!result) return answer(done, std::unexpected(result.error()));
      return answer(done, {});
    }
    self->admit(**result, newAccount, false, done);
  });
}

// The account session decides what local data stays; the backend session
// counts as signed in only once its account is open here.
void AccountSignIn::admit(BackendAuthSession session, bool newAccount, bool confirmed, SignInDone done) {
  AccountOpenOptions options;
  options.confirmed = confirmed;
  options.newAccount = newAccount;
  // Set when the current session is anonymous and the new one is another user. For example,
  // anonymous u1 followed by a sign-in as u2 sets it, while u1 again does not.
  options.replacesUnclaimed = state_.session && state_.session->isAnonymous && state_.session->userId != session.userId;
  session_->open(
      session.userId, session.isAnonymous, options,
      [weak = weak_from_this(), session, newAccount, done](AccountOutcome<AccountOpenResult> opened) {
        auto self = weak.lock();
        if (!self) return;
        // When confirmation is needed, the session is parked with its newness and done succeeds
        // now; confirmOpen admits it again later with confirmed set.
        if (opened && *opened == AccountOpenResult::needsConfirmation) {
          self->waiting_ = session;
          self->waitingIsNew_ = newAccount;
          self->update([](AccountSignInState& state) {
            state.busy = false;
            state.needsConfirmation = true;
          });
          return answer(done, {});
        }
        // Any other outcome, including an error, drops the parked session. Only opened keeps the
        // session; anything else clears it and answers with an unknown sign-in failure.
        const bool isOpen = opened && *opened == AccountOpenResult::opened;
        self->waiting_.reset();
        self->update([&](AccountSignInState& state) {
          state.busy = false;
          state.needsConfirmation = false;
          state.session = isOpen ? std::optional(session) : std::nullopt;
        });
        if (!isOpen) return answer(done, failedWith(BackendAuthFailureReason::unknown, BackendAuthAction::signIn));
        answer(done, {});
      });
}

void AccountSignIn::confirmOpen(SignInDone done) {
  // With nothing parked there is nothing to confirm, which counts as success.
  if (!waiting_) return answer(done, {});
  update([](AccountSignInState& state) { state.busy = true; });
  admit(*waiting_, waitingIsNew_, true, std::move(done));
}

void AccountSignIn::signOut(SignInDone done) {
  // The account closes first and the backend signs out only afterwards. Both outcomes are ignored,
  // so once both finish the state is not busy, has no session, and done succeeds.
  waiting_.reset();
  update([](AccountSignInState& state) {
    state.busy = true;
    state.signingOut = true;
    state.needsConfirmation = false;
  });
  session_->close(true, [weak = weak_from_this(), done](AccountOutcome<void>) {
    auto self = weak.lock();
    if (!self) return;
    // A fresh weak reference is taken here so the inner callback does not keep this alive either.
    self->auth_.signOut([weak = self->weak_from_this(), done](AuthResult<void>) {
      auto again = weak.lock();
      if (!again) return;
      again->update([](AccountSignInState& state) {
        state.busy = false;
        state.signingOut = false;
        state.session.reset();
      });
      answer(done, {});
    });
  });
}

}  // namespace velmo
