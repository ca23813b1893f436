/*
 * Checks the auth rules that need no backend: input validation, failure texts and their fields,
 * callback link parsing, the link source's queue, the onboarding step flow, the first-sync page
 * timers, and the upload limit of the account session port. Every check that involves time runs on
 * a ManualScheduler, so timeouts fire only when the test advances the clock, and the millisecond
 * boundaries below are exact.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmo/auth/auth_account.h"
#include "velmo/auth/auth_callback.h"
#include "velmo/auth/auth_failure.h"
#include "velmo/auth/first_sync_page_timers.h"
#include "velmo/auth/onboarding_flow.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

TEST(AuthInputRules, EmailPasswordAndCodeRules) {
  // The padded address passes while all-spaces fails with the empty-field text, so the email is
  // trimmed before it is checked.
  EXPECT_EQ(validateAuthEmail("  ada@example.com  "), std::nullopt);
  EXPECT_EQ(validateAuthEmail("   "), "Enter your email.");
  EXPECT_EQ(validateAuthEmail("ada@example"), "Enter a valid email address.");
  EXPECT_EQ(validateAuthEmail("ada lovelace@example.com"), "Enter a valid email address.");
  EXPECT_EQ(validateAuthPassword(""), "Enter your password.");
  // The password is not trimmed: only the empty string gets the empty-field text, five spaces are
  // short of the 6-character minimum and six spaces pass.
  EXPECT_EQ(validateAuthPassword("     "), "Use at least 6 characters.");
  EXPECT_EQ(validateAuthPassword("      "), std::nullopt);
  // Spaces anywhere in the code are dropped, and what is left must be exactly six ASCII digits;
  // five, seven or a letter all fail.
  EXPECT_TRUE(isCompleteConfirmationCode(" 1 2 3 4 5 6 "));
  EXPECT_FALSE(isCompleteConfirmationCode("12345"));
  EXPECT_FALSE(isCompleteConfirmationCode("1234567"));
  EXPECT_FALSE(isCompleteConfirmationCode("12a456"));
  EXPECT_FALSE(isCompleteConfirmationCode("١٢٣٤٥٦"));  // digits of another script
  EXPECT_EQ(normalizeConfirmationCode("123 456"), "123456");
}

TEST(AuthInputRules, FailureTextsAndTheirFields) {
  // The same reason gives a different text for account deletion than for sign-in.
  EXPECT_EQ(authFailureMessage(BackendAuthFailureReason::invalidCredentials, BackendAuthAction::deleteAccount),
            "That password isn’t right. Nothing was deleted.");
  EXPECT_EQ(authFailureMessage(BackendAuthFailureReason::invalidCredentials, BackendAuthAction::signIn),
            "Incorrect email or password.");
  EXPECT_EQ(authFailureFieldFor(BackendAuthFailureReason::weakPassword), AuthFailureField::password);
  EXPECT_EQ(authFailureFieldFor(BackendAuthFailureReason::offline), std::nullopt);
  // The provider is found from the domain without regard to case and with a two-part suffix; a
  // domain that only contains a provider's name, or an input with no at-sign, gives none.
  EXPECT_EQ(authMailProviderFor("x@OUTLOOK.CO.UK")->label, "Open Outlook");
  EXPECT_EQ(authMailProviderFor("x@gmail.com")->label, "Open Gmail");
  EXPECT_EQ(authMailProviderFor("x@myoutlook.com"), std::nullopt);
  EXPECT_EQ(authMailProviderFor("no-at-sign"), std::nullopt);
  // Stored method names must match exactly, including case.
  EXPECT_EQ(signInMethodFromStorage("Google"), std::nullopt);
  EXPECT_EQ(signInMethodFromStorage("google"), AuthSignInMethod::google);
  const AuthState state{.session = SignInSession{.userId = "u", .isAnonymous = false}, .signInRequired = true};
  EXPECT_FALSE(state.erasesDeviceOnly());
  // A default-constructed session offers email but not Google.
  EXPECT_TRUE(SignInSession{}.offersEmail());
  EXPECT_FALSE(SignInSession{}.offersGoogle());
}

TEST(AuthCallbackLinks, ParsesTheFormsInTheirOrderAndRefusesEverythingElse) {
  const AuthCallbackParser parser;
  EXPECT_TRUE(std::holds_alternative<BackendAuthorizationCodeCallback>(
      parser.parse("velmo://auth/callback?code=c&access_token=a&refresh_token=r")));
  // The query says recovery and the fragment says signup, and signup wins, so a type in the
  // fragment overrides one in the query.
  const auto typed = parser.parse("velmo://auth/callback?code=c&type=recovery#type=signup");
  EXPECT_EQ(std::get<BackendAuthorizationCodeCallback>(typed).type, BackendAuthCallbackType::signup);
  // A code with no type at all counts as a return from Google sign-in.
  EXPECT_TRUE(isGoogleReturn(parser.parse("velmo://auth/callback?code=c")));
  EXPECT_TRUE(std::holds_alternative<BackendSessionTokensCallback>(
      parser.parse("velmo://auth/callback#access_token=a&refresh_token=r")));
  // Each of these throws: a token_hash on its own, an empty type, a path other than auth/callback,
  // a scheme other than the app's, plain text, and a broken percent-escape in the fragment.
  for (const char* unusable : {"velmo://auth/callback?token_hash=h", "velmo://auth/callback?code=c&type=",
                               "velmo://auth/other?code=c", "https://auth/callback?code=c", "not a link",
                               "velmo://auth/callback?code=c#%zz"}) {
    EXPECT_THROW((void)parser.parse(unusable), AuthCallbackParseException) << unusable;
  }
  // errorOf reads error_code from an error link and gives nothing for a link that carries a code.
  EXPECT_EQ(parser.errorOf("velmo://auth/callback?error=e&error_code=email_exists")->code, "email_exists");
  EXPECT_EQ(parser.errorOf("velmo://auth/callback?code=c"), std::nullopt);
}

// Of the five links published before anyone listens, only the two distinct auth callbacks reach
// the first listener: the other schemes and paths are dropped and the repeated code=1 is not
// queued twice. A link published once both listeners exist reaches both of them, and the second
// listener never gets the queue.
TEST(AuthCallbackLinks, TheSourcePublishesEachLinkOnceAndQueuesForTheFirstListener) {
  AuthCallbackSource source;
  source.publish("velmo://auth/callback?code=1");
  source.publish("velmo-reminder://task/1");
  source.publish("velmo://oauth/consent?x=1");
  source.publish("velmo://auth/callback?code=2");
  source.publish("velmo://auth/callback?code=1");
  std::vector<std::string> first;
  std::vector<std::string> second;
  auto a = source.listen([&](const std::string& link) { first.push_back(link); });
  auto b = source.listen([&](const std::string& link) { second.push_back(link); });
  source.publish("velmo://anything/else");
  EXPECT_THAT(first, ::testing::ElementsAre("velmo://auth/callback?code=1", "velmo://auth/callback?code=2",
                                            "velmo://anything/else"));
  EXPECT_THAT(second, ::testing::ElementsAre("velmo://anything/else"));
}

// A start that is already authenticated begins on community; back on welcome stays on welcome; a
// sign-in jumps ahead to community; next on community stays put; a sign-out returns to signIn; and
// a recovery challenge also lands on signIn.
TEST(OnboardingFlowSteps, FollowsSignInAndStaysWithinTheSteps) {
  EXPECT_EQ(OnboardingFlow(AuthStatus::authenticated).step(), OnboardingStep::community);
  OnboardingFlow flow(AuthStatus::initializing);
  flow.back();
  EXPECT_EQ(flow.step(), OnboardingStep::welcome);
  flow.followAuth(AuthStatus::authenticated);  // a sign-in on the welcome step
  EXPECT_EQ(flow.step(), OnboardingStep::community);
  flow.next();
  EXPECT_EQ(flow.step(), OnboardingStep::community);
  flow.followAuth(AuthStatus::unauthenticated);
  EXPECT_EQ(flow.step(), OnboardingStep::signIn);
  flow.back();
  flow.followAuth(AuthStatus::recoveryChallenge);
  EXPECT_EQ(flow.step(), OnboardingStep::signIn);
}

TEST(FirstSyncPage, RevealsAfter400MsAndCountsAStallOnlyWithoutProgress) {
  ManualScheduler scheduler;
  int changes = 0;
  FirstSyncPageTimers timers(scheduler, [&] { ++changes; });
  timers.watch({FirstSyncPhase::downloading, std::nullopt});
  // At 399 ms the page is still hidden; the extra 1 ms brings it to exactly 400 ms, which reveals
  // it.
  scheduler.advanceBy(std::chrono::milliseconds(399));
  EXPECT_FALSE(timers.revealed());
  scheduler.advanceBy(std::chrono::milliseconds(1));
  EXPECT_TRUE(timers.revealed());
  // Watching the same phase with no progress again does not restart the clock, so the stall fires
  // at 400 + 14,600 = 15,000 ms from the first watch.
  timers.watch({FirstSyncPhase::downloading, std::nullopt});  // the same stretch: no new count
  scheduler.advanceBy(std::chrono::milliseconds(14'600));
  EXPECT_TRUE(timers.stalled());
  // Any progress value clears the stall.
  timers.watch({FirstSyncPhase::downloading, 0.2});
  EXPECT_FALSE(timers.stalled());
  // Three changes were reported: the reveal, the stall and its end.
  EXPECT_EQ(changes, 3);
  // 0.456 gives 45%, so the fraction is cut down, not rounded; 1.7 is capped at 100%; and 0.29
  // must give 29% even though 0.29 * 100 as a double is just below 29.
  EXPECT_EQ(firstSyncPercentText(0.456), "45%");
  EXPECT_EQ(firstSyncPercentText(1.7), "100%");
  EXPECT_EQ(firstSyncPercentText(0.29), "29%");
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

// Each upload round the port starts is captured in rounds, so the test decides when it ends. The
// first call's round never ends in time, so the 5 s limit answers; the second call's round ends at
// once, and the limit that follows is ignored.
TEST(AccountSessionPortUpload, TheRoundBeforeASignOutEndsWithTheUploadOrAtTheLimit) {
  ManualScheduler scheduler;
  std::vector<Completion> rounds;
  // The fake uploader only stores each round's completion for the test to call.
  auto port = makeAccountSessionPort(nullptr, [&](Completion done) { rounds.push_back(std::move(done)); }, &scheduler);
  int answers = 0;
  port->uploadPending(std::chrono::seconds(5), [&](AccountOutcome<void>) { ++answers; });
  scheduler.advanceBy(std::chrono::milliseconds(4999));
  EXPECT_EQ(answers, 0);
  scheduler.advanceBy(std::chrono::milliseconds(1));
  EXPECT_EQ(answers, 1);  // a stalled upload holds the sign-out 5 s at most
  // The first round ends only after its limit has already answered.
  rounds.front()({});
  EXPECT_EQ(answers, 1);  // and a late end answers nothing more

  port->uploadPending(std::chrono::seconds(5), [&](AccountOutcome<void>) { ++answers; });
  // rounds.back() is the second call's round; ending it answers before its 5 s limit.
  rounds.back()({});
  EXPECT_EQ(answers, 2);
  scheduler.advanceBy(std::chrono::seconds(10));
  EXPECT_EQ(answers, 2);
}

}  // namespace
}  // namespace velmo
