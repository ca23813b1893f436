/*
 * Fakes the repository and account sides of the auth controller so the controller can be tested
 * without a backend. ScriptedAuthRepository records the name of each call and then either answers
 * at once from a preset answer field or parks the callback under that name until the test calls
 * reply with the matching answer type. A test therefore either fills an answer field before
 * triggering a call, or triggers it and then replies under the same name. FakeAccountPort keeps a
 * single open account and a sign-in-required flag that open, close and the requireSignIn calls
 * update; opens can be held in a FIFO and released one at a time.
 */
#pragma once

#include <deque>
#include <map>
#include <tuple>

#include "velmo/auth/auth_account.h"
#include "velmo/auth/auth_repository.h"

namespace velmo::testing_auth {

// Builds a session that signs in by email only, for the given user, with a default email.
inline SignInSession session(const std::string& userId, std::optional<std::string> email = "ada@example.com",
                           bool anonymous = false) {
  return SignInSession{.userId = userId, .email = std::move(email), .signInMethods = {AuthSignInMethod::email},
                     .isAnonymous = anonymous};
}

// A repository whose answers the test gives: each call is recorded and its
// answer waits until the test gives it with reply().
class ScriptedAuthRepository final : public AuthRepository {
 public:
  // Call names in the order they were made; acceptsCallback and confirmWithGoogleCallback are also
  // recorded here, although they are never parked.
  std::vector<std::string> calls;
  // Shared by signIn, both session-returning verifies, claimWithEmail and signInAnonymously; while
  // it is empty those calls park.
  std::optional<AuthAnswer<std::optional<SignInSession>>> sessionAnswer;
  std::optional<AuthAnswer<AuthSignUpResult>> signUpAnswer;
  // Shared by every call that answers with no value except deleteAccount, which has its own field.
  std::optional<AuthAnswer<void>> voidAnswer;
  bool acceptsLinks = true;
  Subject<AuthRepositoryEvent> eventSubject;
  std::vector<std::string> passwords;  // seen, to prove they do not linger elsewhere

  // A parked callback is stored by name, so a second call with the same name and answer type
  // replaces the first one's callback, which is then never answered.
  template <class T>
  void answer(const std::string& name, AuthDone<T> done, const std::optional<AuthAnswer<T>>& ready) {
    calls.push_back(name);
    if (ready) return done(*ready);
    pendingTyped<T>()[name] = std::move(done);
  }
  template <class T>
  std::map<std::string, AuthDone<T>>& pendingTyped() {
    return std::get<std::map<std::string, AuthDone<T>>>(pending_);
  }
  template <class T>
  void reply(const std::string& name, AuthAnswer<T> value) {
    auto& pending = pendingTyped<T>();
    auto done = std::move(pending.at(name));
    pending.erase(name);
    done(std::move(value));
  }
  // One map from call name to parked callback for each answer type the repository uses.
  std::tuple<std::map<std::string, AuthDone<std::optional<SignInSession>>>, std::map<std::string, AuthDone<AuthSignUpResult>>,
             std::map<std::string, AuthDone<void>>, std::map<std::string, AuthDone<AuthCallbackResult>>,
             std::map<std::string, AuthDone<SignInSession>>>
      pending_;

  void restoreSession(AuthDone<std::optional<SignInSession>> done) override {
    answer<std::optional<SignInSession>>("restoreSession", std::move(done), restoreAnswer);
  }
  // Defaults to an answer holding no session, so restoreSession finishes at once signed out unless
  // the test resets this field to make it park.
  std::optional<AuthAnswer<std::optional<SignInSession>>> restoreAnswer = std::optional<SignInSession>();
  void signIn(const std::string&, const std::string& password, AuthDone<std::optional<SignInSession>> done) override {
    passwords.push_back(password);
    answer<std::optional<SignInSession>>("signIn", std::move(done), sessionAnswer);
  }
  void signUp(const std::string&, const std::string&, AuthDone<AuthSignUpResult> done) override {
    answer<AuthSignUpResult>("signUp", std::move(done), signUpAnswer);
  }
  void requestPasswordReset(const std::string&, AuthDone<void> done) override {
    answer<void>("requestPasswordReset", std::move(done), voidAnswer);
  }
  void updatePassword(const std::string&, AuthDone<void> done) override {
    answer<void>("updatePassword", std::move(done), voidAnswer);
  }
  void resendSignup(const std::string&, AuthDone<void> done) override {
    answer<void>("resendSignup", std::move(done), voidAnswer);
  }
  void resendClaimEmail(const std::string&, AuthDone<void> done) override {
    answer<void>("resendClaimEmail", std::move(done), voidAnswer);
  }
  // The codes are recorded so tests can check what the controller sent after normalizing it.
  void verifySignupCode(const std::string& code, const std::string&, AuthDone<std::optional<SignInSession>> done) override {
    codes.push_back(code);
    answer<std::optional<SignInSession>>("verifySignupCode", std::move(done), sessionAnswer);
  }
  std::vector<std::string> codes;
  void verifyRecoveryCode(const std::string&, const std::string&, AuthDone<std::optional<SignInSession>> done) override {
    answer<std::optional<SignInSession>>("verifyRecoveryCode", std::move(done), sessionAnswer);
  }
  void verifyClaimCode(const std::string&, const std::string&, const std::string& password,
                       AuthDone<SignInSession> done) override {
    passwords.push_back(password);
    // Always parks, so a claim verification finishes only when the test calls reply with a
    // SignInSession.
    answer<SignInSession>("verifyClaimCode", std::move(done), std::nullopt);
  }
  void claimWithEmail(const std::string&, const std::string&, AuthDone<std::optional<SignInSession>> done) override {
    answer<std::optional<SignInSession>>("claimWithEmail", std::move(done), sessionAnswer);
  }
  void signInWithGoogle(AuthDone<void> done) override { answer<void>("signInWithGoogle", std::move(done), voidAnswer); }
  void linkGoogleIdentity(AuthDone<void> done) override {
    answer<void>("linkGoogleIdentity", std::move(done), voidAnswer);
  }
  void signInAnonymously(AuthDone<std::optional<SignInSession>> done) override {
    answer<std::optional<SignInSession>>("signInAnonymously", std::move(done), sessionAnswer);
  }
  void signOut(AuthDone<void> done) override { answer<void>("signOut", std::move(done), voidAnswer); }
  void acceptsCallback(const AuthCallback&, std::function<void(bool)> done) override {
    calls.push_back("acceptsCallback");
    // Answers at once from acceptsLinks and never parks.
    done(acceptsLinks);
  }
  void completeCallback(const AuthCallback&, AuthDone<AuthCallbackResult> done) override {
    answer<AuthCallbackResult>("completeCallback", std::move(done), callbackAnswer);
  }
  std::optional<AuthAnswer<AuthCallbackResult>> callbackAnswer;
  void completeClaimCallback(const AuthCallback&, AuthDone<AuthCallbackResult> done) override {
    answer<AuthCallbackResult>("completeClaimCallback", std::move(done), callbackAnswer);
  }
  void confirmWithGoogleCallback(const AuthCallback&, const std::string&,
                                 std::function<void(AuthGoogleConfirmation)> done) override {
    calls.push_back("confirmWithGoogleCallback");
    done(googleConfirmation);
  }
  // The Google confirmation is given at once, with another account as the default.
  AuthGoogleConfirmation googleConfirmation = AuthGoogleOtherAccount{};
  void deleteAccount(const std::optional<std::string>&, AuthDone<void> done) override {
    answer<void>("deleteAccount", std::move(done), deleteAnswer);
  }
  // Defaults to a default-constructed answer, so deleteAccount finishes at once unless the test
  // clears this field.
  std::optional<AuthAnswer<void>> deleteAnswer = AuthAnswer<void>{};
  // Tests push repository events through eventSubject.
  Observable<AuthRepositoryEvent> events() const override { return eventSubject.observable(); }
};

// The account side: opens answer at once with `openResult`, or wait when
// `holdOpens` is set.
class FakeAccountPort final : public AuthAccountPort {
 public:
  // Entries read "open <id>", "clear <id>" or "close <id>" (depending on clearData), or the name
  // of a requireSignIn or resume call.
  std::vector<std::string> calls;
  AccountOpenResult openResult = AccountOpenResult::opened;
  bool holdOpens = false;
  // Finishes of held opens, oldest first; releaseOpen runs one of them.
  std::deque<std::function<void()>> heldOpens;
  std::optional<std::string> open_;
  bool signInRequired_ = false;
  AccountOpenOptions lastOptions;

  // The finish step captures the user id and done, so a held open applies its result only when it
  // is released. Only an opened result changes state: switching to another user sets the flag from
  // requireSignInFor's remembered user, while reopening the same user keeps the current flag.
  void open(const std::string& userId, bool, AccountOpenOptions options,
            std::function<void(AccountOutcome<AccountOpenResult>)> done) override {
    calls.push_back("open " + userId);
    lastOptions = options;
    auto finish = [this, userId, done = std::move(done)] {
      if (openResult == AccountOpenResult::opened) {
        if (open_ != userId) signInRequired_ = signInRequiredNext_ == userId;
        open_ = userId;
      }
      done(openResult);
    };
    if (holdOpens) return heldOpens.push_back(std::move(finish));
    finish();
  }
  void releaseOpen() {
    // Runs the oldest held open; call it only while one is held.
    auto next = std::move(heldOpens.front());
    heldOpens.pop_front();
    next();
  }
  void close(const std::string& userId, bool clearData, Completion done) override {
    calls.push_back(std::string(clearData ? "clear " : "close ") + userId);
    // Closing an account other than the open one changes nothing but the call record.
    if (open_ == userId) open_.reset(), signInRequired_ = false;
    done({});
  }
  void requireSignIn(Completion done) override {
    calls.push_back("requireSignIn");
    // With no account open, this has no effect on the flag.
    if (open_) signInRequired_ = true;
    done({});
  }
  std::optional<std::string> signInRequiredNext_;
  void requireSignInFor(const std::string& userId, Completion done) override {
    calls.push_back("requireSignInFor " + userId);
    // If the user is open now, the flag is set at once; otherwise it is remembered and applied
    // when open next switches to that user.
    if (open_ == userId) return requireSignIn(std::move(done));
    signInRequiredNext_ = userId;
    done({});
  }
  void resumeSignedIn(bool, Completion done) override {
    calls.push_back("resumeSignedIn");
    signInRequired_ = false;
    done({});
  }
  void resumeClaimedTransfers(Completion done) override {
    calls.push_back("resumeClaimedTransfers");
    done({});
  }
  // Answers at once whatever the limit.
  void uploadPending(std::chrono::milliseconds, Completion done) override {
    calls.push_back("uploadPending");
    done({});
  }
  std::optional<std::string> openAccountId() const override { return open_; }
  // The flag counts only while an account is open.
  bool signInRequiredOnDevice() const override { return open_ && signInRequired_; }
};

}  // namespace velmo::testing_auth
