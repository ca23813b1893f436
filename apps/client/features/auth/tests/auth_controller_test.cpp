/*
 * Tests AuthController against scripted doubles. The repository's answers are either preset or
 * held until the test replies; a fake account port records opens and clears; a link source lets
 * the test publish callbacks; and a manual clock fixes time. Each test drives intents on the
 * controller, feeds backend answers or events in a chosen order, then checks the resulting
 * AuthState, the repository and account calls, and the remembered sign-in methods. The Google
 * tests build a separate GoogleWorld per scenario so claim and sign-in flows share no state.
 */
#include "velmo/auth/auth_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "auth_test_doubles.h"
#include "velmo/auth/auth_failure.h"

namespace velmo {
namespace {

using namespace testing_auth;
using ::testing::ElementsAre;

// A fixed instant, so resend pauses can be checked as exact offsets from it.
const Instant kNow = Instant{std::chrono::seconds(1'800'000'000)};

struct ControllerFixture : ::testing::Test {
  ScriptedAuthRepository repository;
  FakeAccountPort account;
  AuthCallbackSource links;
  ManualUtcClock clock{kNow};
  std::vector<std::string> remembered;
  std::shared_ptr<AuthController> controller;

  // The last controller argument records each sign-in method the controller asks to remember.
  // Passing restore=false leaves the restore call to the test.
  void start(bool restore = true) {
    controller = AuthController::create({&repository, &account, &links, clock.asClock(),
                                         [this](const std::string& method) { remembered.push_back(method); }});
    if (restore) controller->restoreSession();
  }
  const AuthState& state() const { return controller->state(); }
};

// The typed address is padded with blanks, yet the notice shows the address from the backend's
// answer. The resend pause starts 60 seconds from now.
TEST_F(ControllerFixture, ASignUpWaitsOnTheCheckEmailStepAndTheCodeOpensTheNewAccount) {
  start();
  ASSERT_EQ(state().status, AuthStatus::unauthenticated);
  repository.signUpAnswer = AuthSignUpResult{std::nullopt, "recorded@example.com"};
  controller->signUp("  typed@example.com ", "secret1");

  ASSERT_TRUE(state().notice);
  EXPECT_EQ(state().notice->kind, AuthNoticeKind::checkEmail);
  EXPECT_EQ(state().notice->email, "recorded@example.com");  // the address the backend recorded
  EXPECT_EQ(state().notice->emailFlow, AuthEmailFlow::signup);
  EXPECT_EQ(state().resendAvailableAt, kNow + std::chrono::seconds(60));

  // Five digits, or a code while another step runs, start nothing.
  controller->verifyEmailCode("12345");
  // Only restore and sign-up reached the repository, so the five-digit code started no
  // verification.
  EXPECT_THAT(repository.calls, ElementsAre("restoreSession", "signUp"));

  // The blanks inside the code are stripped before sending, as the recorded "123456" shows.
  controller->verifyEmailCode(" 123 456 ");
  EXPECT_EQ(state().operation, AuthOperation::verifyingCode);
  EXPECT_EQ(state().notice->kind, AuthNoticeKind::checkEmail);  // the step stays while verifying
  // reply completes the held verifySignupCode call with this session.
  repository.reply<std::optional<SignInSession>>("verifySignupCode", session("u1", "recorded@example.com"));

  EXPECT_THAT(repository.codes, ElementsAre("123456"));
  EXPECT_EQ(state().status, AuthStatus::authenticated);
  EXPECT_TRUE(state().isNewAccount);
  // The new-account flag reaches the options the account port receives when opening.
  EXPECT_TRUE(account.lastOptions.newAccount);
  EXPECT_THAT(remembered, ElementsAre("email"));
}

// An invalid-code failure is an error tied to the code field and keeps the email. clearCodeError
// restores the check-email notice with empty text, and a later correct code still signs in.
TEST_F(ControllerFixture, AWrongCodeStaysOnTheStepUnderTheFieldAndAnEditBringsThePlainStepBack) {
  start();
  repository.signUpAnswer = AuthSignUpResult{std::nullopt, "ada@example.com"};
  controller->signUp("ada@example.com", "secret1");
  controller->verifyEmailCode("000000");
  repository.reply<std::optional<SignInSession>>("verifySignupCode", std::unexpected(BackendAuthFailureReason::invalidCode));

  ASSERT_TRUE(state().notice);
  EXPECT_EQ(state().notice->kind, AuthNoticeKind::error);
  EXPECT_EQ(state().notice->field(), AuthFailureField::code);
  EXPECT_EQ(authFieldError(state(), AuthFailureField::code),
            "That code is wrong or has expired. Check your email for the newest code.");
  EXPECT_EQ(state().notice->email, "ada@example.com");

  controller->clearCodeError();
  EXPECT_EQ(state().notice->kind, AuthNoticeKind::checkEmail);
  EXPECT_EQ(state().notice->message, "");

  controller->verifyEmailCode("123456");
  repository.reply<std::optional<SignInSession>>("verifySignupCode", session("u1"));
  EXPECT_EQ(state().status, AuthStatus::authenticated);
}

// holdOpens keeps the open pending, so the same session arrives twice: once from the sign-in reply
// and once as an event. The account must open once and the method be remembered once.
TEST_F(ControllerFixture, ASignInWhoseSessionAlsoArrivesAsAnEventOpensTheAccountOnce) {
  start();
  account.holdOpens = true;
  controller->signIn("ada@example.com", "secret1");
  repository.reply<std::optional<SignInSession>>("signIn", session("u1"));
  repository.eventSubject.emit(AuthSessionChanged{session("u1")});
  account.releaseOpen();

  EXPECT_THAT(account.calls, ElementsAre("open u1"));
  EXPECT_EQ(state().status, AuthStatus::authenticated);
  EXPECT_THAT(remembered, ElementsAre("email"));
}

// The notice is cleared while sign-in is in flight, so the later failure shows nothing but still
// ends the operation. A session arriving by event afterwards is still accepted.
TEST_F(ControllerFixture, ClearingTheNoticeDropsTheSignInsFailureButTheEventsSessionIsStillAdmitted) {
  start();
  controller->signIn("ada@example.com", "wrong");
  controller->clearNotice();
  repository.reply<std::optional<SignInSession>>("signIn", std::unexpected(BackendAuthFailureReason::invalidCredentials));
  EXPECT_FALSE(state().notice);
  EXPECT_EQ(state().operation, AuthOperation::idle);

  repository.eventSubject.emit(AuthSessionChanged{session("u1")});
  EXPECT_EQ(state().status, AuthStatus::authenticated);
}

// Each case runs on fresh doubles so replies cannot leak between cases; the link source is null
// here.
TEST_F(ControllerFixture, FailuresBecomeTheirTextsByTheRunningStep) {
  struct Case {
    std::function<void(AuthController&)> intent;
    std::string call;
    BackendAuthFailureReason reason;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](AuthController& c) { c.signIn("a@b.co", "x"); }, "signIn", BackendAuthFailureReason::unknown,
       "We couldn’t sign you in. Try again in a moment."},
      {[](AuthController& c) { c.signIn("a@b.co", "x"); }, "signIn", BackendAuthFailureReason::offline,
       "Velmo can’t reach the network. Check your connection and try again."},
      {[](AuthController& c) { c.continueWithoutAccount(); }, "signInAnonymously", BackendAuthFailureReason::unknown,
       "We couldn’t start Velmo. Try again in a moment."},
      {[](AuthController& c) { c.requestPasswordReset("a@b.co"); }, "requestPasswordReset",
       BackendAuthFailureReason::unknown, "We couldn’t send the reset email. Try again in a moment."},
  };
  for (const auto& c : cases) {
    ScriptedAuthRepository fresh;
    FakeAccountPort port;
    auto subject = AuthController::create({&fresh, &port, nullptr, clock.asClock(), {}});
    subject->restoreSession();
    c.intent(*subject);
    // requestPasswordReset answers with no value, so its reply has a different type from the
    // session-returning calls.
    if (c.call == "requestPasswordReset") {
      fresh.reply<void>(c.call, std::unexpected(c.reason));
    } else {
      fresh.reply<std::optional<SignInSession>>(c.call, std::unexpected(c.reason));
    }
    ASSERT_TRUE(subject->state().notice) << c.call;
    EXPECT_EQ(subject->state().notice->message, c.message) << c.call;
    EXPECT_EQ(subject->state().operation, AuthOperation::idle);
  }
}

// An anonymous session counts as new and unclaimed, and nothing is remembered because there is no
// email or Google method.
TEST_F(ControllerFixture, ContinuingWithoutAnAccountOpensANewAnonymousAccountAndRemembersNoMethod) {
  start();
  repository.sessionAnswer = session("anon", std::nullopt, true);
  controller->continueWithoutAccount();
  EXPECT_EQ(state().status, AuthStatus::authenticated);
  EXPECT_TRUE(state().isNewAccount);
  EXPECT_TRUE(state().isUnclaimed());
  EXPECT_TRUE(remembered.empty());
}

// A link the repository refuses must not start completion. No state change is emitted, and the
// acceptance check is the last repository call.
TEST_F(ControllerFixture, ALinkNobodyAskedForLeavesTheCheckEmailStepAsItWasAndSendsNothing) {
  start();
  repository.signUpAnswer = AuthSignUpResult{std::nullopt, "ada@example.com"};
  controller->signUp("ada@example.com", "secret1");
  const AuthState before = state();
  repository.acceptsLinks = false;
  std::vector<AuthOperation> operations;
  auto watch = controller->changes().subscribe([&](const AuthState& s) { operations.push_back(s.operation); });

  links.publish("velmo://auth/callback?token_hash=forged&type=signup");

  EXPECT_TRUE(operations.empty());  // never completingCallback
  EXPECT_EQ(state().notice, before.notice);
  EXPECT_EQ(repository.calls.back(), "acceptsCallback");
}

// The same link published twice completes only once. An email-link confirmation shows a notice and
// marks the account new.
TEST_F(ControllerFixture, AnAwaitedEmailLinkSignsInOnceThoughItArrivesTwice) {
  start();
  repository.callbackAnswer = AuthCallbackResult{session("u1"), "ada@example.com", false};
  links.publish("velmo://auth/callback?code=abc&type=signup");
  links.publish("velmo://auth/callback?code=abc&type=signup");
  EXPECT_EQ(std::count(repository.calls.begin(), repository.calls.end(), "completeCallback"), 1);
  EXPECT_EQ(state().status, AuthStatus::authenticated);
  ASSERT_TRUE(state().notice);
  EXPECT_EQ(state().notice->message, "Your email link is confirmed. You can continue in Velmo.");
  EXPECT_TRUE(state().isNewAccount);
}

// With restoreAnswer reset, restoreSession stays pending, and a link published meanwhile is not
// even checked. Once the restore answers, the restored account opens first and then the account
// from the recovery link.
TEST_F(ControllerFixture, ALaunchLinkWaitsForTheRestoredSession) {
  repository.restoreAnswer.reset();  // the restore waits
  repository.callbackAnswer = AuthCallbackResult{session("u2"), std::nullopt, true};
  start();
  links.publish("velmo://auth/callback?code=abc&type=recovery");
  EXPECT_EQ(std::count(repository.calls.begin(), repository.calls.end(), "acceptsCallback"), 0);

  repository.reply<std::optional<SignInSession>>("restoreSession", session("u1"));
  EXPECT_THAT(account.calls, ElementsAre("open u1", "open u2"));
  EXPECT_EQ(state().status, AuthStatus::recoveryChallenge);
}

// After the session ends, signInRequired keeps the old account shown. A sign-in to another user
// that the port says needs confirmation then waits in pendingAccountSwitch.
TEST_F(ControllerFixture, AnAccountSwitchWaitsForConsentAndCancellingKeepsTheOpenAccount) {
  repository.restoreAnswer = std::optional<SignInSession>(session("old"));
  start();
  ASSERT_EQ(state().status, AuthStatus::authenticated);
  repository.eventSubject.emit(AuthSessionEnded{});
  ASSERT_TRUE(state().signInRequired);

  account.openResult = AccountOpenResult::needsConfirmation;
  controller->signIn("other@example.com", "secret1");
  repository.reply<std::optional<SignInSession>>("signIn", session("new", "other@example.com"));
  ASSERT_TRUE(state().pendingAccountSwitch);
  EXPECT_EQ(state().status, AuthStatus::authenticated);  // the paused account is still shown

  controller->cancelAccountSwitch();
  EXPECT_FALSE(state().pendingAccountSwitch);
  EXPECT_EQ(account.open_, "old");
  // The sign-out of the refused session does not close the account that stayed.
  repository.reply<void>("signOut", {});
  // The session-gone event that follows the refused session's sign-out also leaves the kept
  // account open.
  repository.eventSubject.emit(AuthSessionChanged{std::nullopt});
  EXPECT_EQ(account.open_, "old");
  EXPECT_EQ(state().status, AuthStatus::authenticated);
}

// A session-ended event that arrives while the open is held does not undo the open. The account
// stays open and the user must sign in again.
TEST_F(ControllerFixture, ASessionEndingWhileItsAccountOpensLeavesItOpenAndSignInRequired) {
  start();
  account.holdOpens = true;
  controller->signIn("ada@example.com", "secret1");
  repository.reply<std::optional<SignInSession>>("signIn", session("u1"));
  repository.eventSubject.emit(AuthSessionEnded{});
  account.releaseOpen();
  EXPECT_EQ(state().status, AuthStatus::authenticated);
  EXPECT_TRUE(state().signInRequired);
  EXPECT_EQ(account.open_, "u1");
}

// voidAnswer makes the server sign-out fail as offline. Pending changes are still uploaded before
// the account is cleared, and the user ends signed out with no error notice.
TEST_F(ControllerFixture, SignOutUploadsFirstThenClearsAndEndsSignedOutEvenWhenTheServerFails) {
  repository.restoreAnswer = std::optional<SignInSession>(session("u1"));
  start();
  repository.voidAnswer = std::unexpected(BackendAuthFailureReason::offline);
  controller->signOut();
  EXPECT_THAT(account.calls, ElementsAre("open u1", "uploadPending", "clear u1"));
  EXPECT_EQ(state().status, AuthStatus::unauthenticated);
  EXPECT_FALSE(state().notice);
}

// Signing out of an anonymous account without the confirmation flag changes nothing. With the
// flag, deletion waits for the server, and only its success clears the device and shows the
// deleted notice.
TEST_F(ControllerFixture, AnUnclaimedAccountIsDeletedOnlyWithTheDialogsConfirmationAndOnlyAfterTheServerConfirmed) {
  repository.restoreAnswer = std::optional<SignInSession>(session("anon", std::nullopt, true));
  start();
  controller->signOut();
  EXPECT_EQ(state().status, AuthStatus::authenticated);  // nothing without the confirmation

  // Resetting deleteAnswer holds the deletion until the test replies.
  repository.deleteAnswer.reset();
  repository.voidAnswer = AuthAnswer<void>{};
  controller->signOut(true);
  EXPECT_EQ(state().operation, AuthOperation::deletingAccount);
  EXPECT_THAT(account.calls, ElementsAre("open anon"));  // nothing cleared before the server's word
  repository.reply<void>("deleteAccount", {});
  EXPECT_EQ(state().status, AuthStatus::unauthenticated);
  ASSERT_TRUE(state().notice);
  EXPECT_EQ(state().notice->message, "Your Velmo account was deleted.");
  EXPECT_EQ(account.calls.back(), "clear anon");
}

// The scripted session answer fails with invalidCredentials, so deleteAccount never reaches the
// repository and the deletion-specific text appears.
TEST_F(ControllerFixture, AWrongPasswordRefusesTheDeletionAndLeavesTheDevice) {
  repository.restoreAnswer = std::optional<SignInSession>(session("u1"));
  start();
  repository.sessionAnswer = std::unexpected(BackendAuthFailureReason::invalidCredentials);
  controller->deleteAccount("wrong");
  EXPECT_EQ(state().notice->message, "That password isn’t right. Nothing was deleted.");
  EXPECT_EQ(std::count(repository.calls.begin(), repository.calls.end(), "deleteAccount"), 0);
  EXPECT_EQ(account.open_, "u1");
}

// An empty session answer makes the claim wait for a code. Verifying the code passes the original
// password and keeps the same user id, now with an email, then resumes transfers.
TEST_F(ControllerFixture, AnEmailClaimWaitsForItsCodeAndKeepsTheSameUser) {
  repository.restoreAnswer = std::optional<SignInSession>(session("anon", std::nullopt, true));
  start();
  repository.sessionAnswer = std::optional<SignInSession>();
  controller->claimWithEmail("ada@example.com", "secret1");
  ASSERT_EQ(state().notice->emailFlow, AuthEmailFlow::claim);
  EXPECT_EQ(state().status, AuthStatus::authenticated);

  controller->verifyEmailCode("123456");
  repository.reply<SignInSession>("verifyClaimCode", session("anon", "ada@example.com"));
  EXPECT_THAT(repository.passwords, ElementsAre("secret1"));
  EXPECT_FALSE(state().isUnclaimed());
  EXPECT_EQ(state().session->email, "ada@example.com");
  EXPECT_EQ(account.calls.back(), "resumeClaimedTransfers");
}

// While a deletion waits for Google confirmation, a Google return goes to
// confirmWithGoogleCallback and never to completeCallback. The scripted confirmation reports a
// different account.
TEST_F(ControllerFixture, AGoogleReturnDuringADeletionWaitIsNeverASignIn) {
  repository.restoreAnswer = std::optional<SignInSession>(session("u1"));
  start();
  controller->confirmDeletionWithGoogle();
  links.publish("velmo://auth/callback?code=google");
  EXPECT_EQ(std::count(repository.calls.begin(), repository.calls.end(), "completeCallback"), 0);
  EXPECT_EQ(std::count(repository.calls.begin(), repository.calls.end(), "confirmWithGoogleCallback"), 1);
  EXPECT_EQ(state().notice->message, "That Google account isn’t the one signed in here. Nothing was deleted.");
}

// An error link during the Google wait ends the wait with the app's own text rather than anything
// taken from the link.
TEST_F(ControllerFixture, TheLocalBackendsGoogleRefusalEndsTheWaitOnTheAppsOwnText) {
  start();
  controller->signInWithGoogle();
  ASSERT_EQ(state().operation, AuthOperation::waitingForGoogle);
  links.publish("velmo://auth/callback?error=invalid_request&error_code=validation_failed");
  EXPECT_EQ(state().operation, AuthOperation::idle);
  EXPECT_EQ(state().notice->message, "Google sign-in didn’t finish. Try again, or continue with email.");
}

// Ten seconds in, a resend refused as too early keeps the check-email notice. It moves the pause
// to 60 seconds from the current time, which is 70 seconds from the start.
TEST_F(ControllerFixture, AResendRefusedAsTooEarlyShowsNoErrorAndStartsThePauseAgain) {
  start();
  repository.signUpAnswer = AuthSignUpResult{std::nullopt, "ada@example.com"};
  controller->signUp("ada@example.com", "secret1");
  clock.advance(std::chrono::seconds(10));
  repository.voidAnswer = std::unexpected(BackendAuthFailureReason::resendRateLimited);
  controller->resendEmail("ada@example.com", AuthEmailFlow::signup);
  EXPECT_EQ(state().notice->kind, AuthNoticeKind::checkEmail);
  EXPECT_EQ(state().resendAvailableAt, kNow + std::chrono::seconds(70));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

using namespace testing_auth;

// Per-scenario setup: a given stored session, void calls that succeed, and no remember hook.
struct GoogleWorld {
  ScriptedAuthRepository repository;
  FakeAccountPort account;
  AuthCallbackSource links;
  ManualUtcClock clock{Instant{std::chrono::seconds(1'800'000'000)}};
  std::shared_ptr<AuthController> controller;
  void start(std::optional<SignInSession> stored) {
    repository.restoreAnswer = stored;
    repository.voidAnswer = AuthAnswer<void>{};
    controller = AuthController::create({&repository, &account, &links, clock.asClock(), {}});
    controller->restoreSession();
  }
  const AuthState& state() const { return controller->state(); }
};

// A cancelled Google claim ignores a late return entirely, but a late return after a cancelled
// Google sign-in still signs in.
TEST(GoogleFlows, ACancelledClaimDropsTheLateReturnButACancelledSignInStillSignsIn) {
  GoogleWorld claim;
  claim.start(session("anon", std::nullopt, true));
  claim.controller->claimWithGoogle();
  claim.controller->cancelGoogleClaim();
  claim.links.publish("velmo://auth/callback?code=late-claim");
  const auto& calls = claim.repository.calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "completeClaimCallback"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "completeCallback"), 0);
  EXPECT_TRUE(claim.state().isUnclaimed());

  GoogleWorld plain;
  plain.start(std::nullopt);
  plain.controller->signInWithGoogle();
  plain.controller->cancelGoogleSignIn();
  plain.repository.callbackAnswer = AuthCallbackResult{session("g1"), "g@example.com", false};
  plain.links.publish("velmo://auth/callback?code=late-sign-in");
  EXPECT_EQ(plain.state().status, AuthStatus::authenticated);
  EXPECT_FALSE(plain.state().notice);  // a Google return shows no e-mail notice
}

// A claim that returns a different user fails with the claim fallback text and leaves the account
// unclaimed. An identity_already_exists error link maps to addressAlreadyHasAccount and records
// Google as the method.
TEST(GoogleFlows, AClaimReturningAnotherUserFailsAndAnAddressTakenElsewhereSaysSo) {
  GoogleWorld world;
  world.start(session("anon", std::nullopt, true));
  world.controller->claimWithGoogle();
  world.repository.callbackAnswer = AuthCallbackResult{session("someone-else"), "g@example.com", false};
  world.links.publish("velmo://auth/callback?code=claim");
  ASSERT_TRUE(world.state().notice);
  EXPECT_EQ(world.state().notice->message, "We couldn’t claim this account. Nothing was changed. Try again in a moment.");
  EXPECT_TRUE(world.state().isUnclaimed());

  world.controller->claimWithGoogle();
  world.links.publish("velmo://auth/callback?error=server_error&error_code=identity_already_exists");
  EXPECT_EQ(world.state().notice->failureReason, BackendAuthFailureReason::addressAlreadyHasAccount);
  EXPECT_EQ(world.state().notice->signInMethod, AuthSignInMethod::google);
}

}  // namespace
}  // namespace velmo
