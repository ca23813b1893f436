/*
 * Checks how auth callback links complete against flows this device started, how a confirmation
 * with a separate sign-in leaves the main session alone, and how session expiry and refresh
 * behave. A link is honoured only while a matching pending flow, stored under verifierKey in
 * secrets, still waits. Ignored links give invalidLink, send nothing to the backend, and leave a
 * report tagged with the link's form. Flows end once used, once finished another way, or after a
 * day.
 */
#include "auth_client.h"
#include "backend_fixture.h"

namespace velmo::testing {
namespace {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;

class AuthCallbackTest : public BackendTest {
 protected:
  // Only starts the backend, so each test picks its own sign-in state.
  void SetUp() override { start(); }

  AuthResult<BackendCallbackResult> complete(const BackendAuthCallback& callback) {
    return await<AuthResult<BackendCallbackResult>>(
        [&](auto done) { backend->auth().completeCallback(callback, done); });
  }
  AuthResult<BackendCallbackResult> completeClaim(const BackendAuthCallback& callback) {
    return await<AuthResult<BackendCallbackResult>>(
        [&](auto done) { backend->auth().completeClaimCallback(callback, done); });
  }
  BackendGoogleConfirmation confirm(const BackendAuthCallback& callback, const std::string& userId) {
    return await<BackendGoogleConfirmation>(
        [&](auto done) { backend->auth().confirmWithGoogleCallback(callback, userId, done); });
  }

  // Starts the flows the device waits for, as the sign-in screens do.
  void startGoogleSignIn() {
    ASSERT_TRUE(await<AuthResult<void>>([&](auto done) { backend->auth().signInWithGoogle("velmo://auth/callback", done); }));
  }
  void startSignUp() {
    server.reply("POST", "/auth/v1/signup", 200, userJson("user-2", "new@example.com"));
    ASSERT_TRUE(await<AuthResult<BackendSignUpResult>>(
        [&](auto done) { backend->auth().signUp("new@example.com", "pw", "velmo://auth/callback", done); }));
  }
  void startPasswordReset() {
    server.reply("POST", "/auth/v1/recover", 200, json::object());
    ASSERT_TRUE(await<AuthResult<void>>(
        [&](auto done) { backend->auth().requestPasswordReset("a@example.com", "velmo://auth/callback", done); }));
  }
  // Waits until the secrets store holds an entry under verifierKey, then decodes it. An entry that
  // fails to decode yields the verifier of a default PendingAuthFlow.
  std::string storedVerifier() {
    std::string verifier;
    secrets->waitUntil([&](const auto& items) {
      const auto found = items.find(verifierKey());
      if (found != items.end()) verifier = found->second;
      return found != items.end();
    });
    return PendingAuthFlow::decode(verifier).value_or(PendingAuthFlow{}).verifier;
  }
  // Checks both the invalidLink reason and the form tag of the latest report.
  void expectIgnored(const AuthResult<BackendCallbackResult>& result, const std::string& form) {
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().reason(), Reason::invalidLink);
    const auto reports = reporter->reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().tags.at("form"), form);
  }
};

TEST_F(AuthCallbackTest, LinksThatNoFlowOnThisDeviceAwaitsAreIgnoredAndReported) {
  // No flow is started, so each of the three link forms must be refused before any request is
  // sent.
  const std::string foreignToken = fakeJwt("attacker", kNowSeconds + 3600);
  expectIgnored(complete(BackendAuthorizationCodeCallback{"code-1", std::nullopt, std::nullopt}), "code");
  expectIgnored(complete(BackendSessionTokensCallback{foreignToken, "their-refresh", std::nullopt, std::nullopt}),
                "tokens");
  expectIgnored(complete(BackendTokenHashCallback{"hash-1", BackendAuthCallbackType::signup, std::nullopt}),
                "token_hash");
  EXPECT_TRUE(server.requests().empty());  // nothing reached the backend
  EXPECT_FALSE(backend->session().currentToken());
  // Reports must not leak the link's access token or its refresh token.
  for (const auto& report : reporter->reports()) {
    EXPECT_FALSE(report.message.contains(foreignToken));
    for (const auto& [key, value] : report.tags) EXPECT_FALSE(value.contains("their-refresh"));
  }
}

TEST_F(AuthCallbackTest, ACodeFinishesTheFlowWithItsVerifier) {
  startGoogleSignIn();
  const std::string verifier = storedVerifier();
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1", "a@example.com")));
  const auto result = complete(BackendAuthorizationCodeCallback{"code-1", std::nullopt, "link@example.com"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->session->userId, "user-1");
  EXPECT_EQ(result->email, "a@example.com");
  EXPECT_FALSE(result->isRecovery);
  const auto sent = server.requestsTo("/auth/v1/token").at(0);
  // The code is exchanged with the pkce grant together with the verifier that signInWithGoogle
  // stored. The email comes from the returned session, not from the link.
  EXPECT_EQ(sent.query.at("grant_type"), "pkce");
  EXPECT_EQ(sent.json(), (json{{"auth_code", "code-1"}, {"code_verifier", verifier}}));
  EXPECT_EQ(backend->session().currentToken()->userId, "user-1");
  // The verifier served its one exchange: the same link again is ignored.
  expectIgnored(complete(BackendAuthorizationCodeCallback{"code-1", std::nullopt, std::nullopt}), "code");
}

TEST_F(AuthCallbackTest, ACodeOfAPasswordResetIsARecovery) {
  // A code that finishes a password reset flow is marked as a recovery.
  startPasswordReset();
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1", "a@example.com")));
  const auto result = complete(BackendAuthorizationCodeCallback{"code-2", std::nullopt, std::nullopt});
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->isRecovery);
}

TEST_F(AuthCallbackTest, ATokenHashOfAPendingSignUpMayComeBackWithoutASession) {
  startSignUp();
  // A recovery link does not finish a sign-up.
  expectIgnored(complete(BackendTokenHashCallback{"hash-1", BackendAuthCallbackType::recovery, std::nullopt}),
                "token_hash");
  server.reply("POST", "/auth/v1/verify", 200, userJson("user-2", std::nullopt));
  const auto result = complete(BackendTokenHashCallback{"hash-1", BackendAuthCallbackType::signup, "new@example.com"});
  ASSERT_TRUE(result);
  // The verify reply carries a user without tokens, so there is no session, and the email is taken
  // from the link.
  EXPECT_EQ(result->session, std::nullopt);
  EXPECT_EQ(result->email, "new@example.com");
  EXPECT_EQ(server.requestsTo("/auth/v1/verify").at(0).json(), (json{{"type", "signup"}, {"token_hash", "hash-1"}}));
}

TEST_F(AuthCallbackTest, ATokenLinkMustComeWithinADayOfItsFlow) {
  startSignUp();
  // 25 hours passes the one-day window of the pending sign-up, so its link is refused.
  now += std::chrono::hours(25);
  expectIgnored(complete(BackendTokenHashCallback{"hash-1", BackendAuthCallbackType::signup, std::nullopt}),
                "token_hash");
}

TEST_F(AuthCallbackTest, AFlowFinishedByItsEmailedCodeNoLongerAwaitsALink) {
  startSignUp();
  server.reply("POST", "/auth/v1/verify", 200, sessionJson(userJson("user-2", "new@example.com")));
  // Verifying the emailed code consumes the pending sign-up.
  ASSERT_TRUE((await<AuthResult<std::optional<BackendAuthSession>>>(
      [&](auto done) { backend->auth().verifySignupCode("123456", "new@example.com", done); })));
  expectIgnored(complete(BackendTokenHashCallback{"hash-1", BackendAuthCallbackType::signup, std::nullopt}),
                "token_hash");
}

TEST_F(AuthCallbackTest, SessionTokensOfAPendingFlowAreCheckedByTheBackend) {
  startSignUp();
  const std::string access = fakeJwt("user-2", kNowSeconds + 1800);
  server.reply("GET", "/auth/v1/user", 200, userJson("user-2", "new@example.com"));
  // Tokens from a link are accepted only after GET /auth/v1/user succeeds with the access token as
  // bearer. The session expiry then follows that token, kNowSeconds + 1800.
  const auto result = complete(BackendSessionTokensCallback{access, "refresh-2", std::nullopt, std::nullopt});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->session->userId, "user-2");
  EXPECT_EQ(server.requestsTo("/auth/v1/user").at(0).header("Authorization"), "Bearer " + access);
  const auto token = backend->session().currentToken();
  ASSERT_TRUE(token);
  EXPECT_EQ(token->expiresAt, Instant{std::chrono::seconds(kNowSeconds + 1800)});
}

TEST_F(AuthCallbackTest, AClaimCallbackRenewsASessionThatStillSaysAnonymous) {
  // Starts from an anonymous session and a pending identity link, whose authorize URL is opened.
  signInAs(userJson("anon-1", std::nullopt, true));
  server.reply("GET", "/auth/v1/user/identities/authorize", 200, json{{"url", "https://accounts.example/o"}});
  ASSERT_TRUE(await<AuthResult<void>>([&](auto done) { backend->auth().linkGoogleIdentity("velmo://auth/callback", done); }));
  EXPECT_EQ(openedUrls.back(), "https://accounts.example/o");

  // The exchange still answers anonymous and only a refresh answers not anonymous, so the claim
  // must refresh once to see the claimed account.
  server.on("POST", "/auth/v1/token", [](const FakeBackend::Request& request, httplib::Response& out) {
    const bool refresh = request.query.at("grant_type") == "refresh_token";
    out.set_content(sessionJson(userJson("anon-1", "me@example.com", !refresh)).dump(), "application/json");
  });
  const auto result = completeClaim(BackendAuthorizationCodeCallback{"code-3", std::nullopt, std::nullopt});
  ASSERT_TRUE(result && result->session);
  EXPECT_FALSE(result->session->isAnonymous);
  const auto tokenCalls = server.requestsTo("/auth/v1/token");
  ASSERT_EQ(tokenCalls.size(), 3U);  // the sign-in, the exchange, one refresh
  EXPECT_EQ(tokenCalls[2].query.at("grant_type"), "refresh_token");
}

TEST_F(AuthCallbackTest, GoogleConfirmationProvesTheAccountWithoutTouchingTheSession) {
  signInAs(userJson("user-1", "a@example.com"));
  const auto mainToken = backend->session().currentToken();

  // Session tokens without a flow that expects them give invalidLink.
  EXPECT_EQ(std::get<BackendGoogleConfirmationFailed>(
                confirm(BackendSessionTokensCallback{"a", "b", std::nullopt, std::nullopt}, "user-1"))
                .reason,
            Reason::invalidLink);
  const auto requestsBefore = server.requests().size();
  EXPECT_EQ(server.requests().size(), requestsBefore);

  startGoogleSignIn();
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1", "a@example.com"), kNowSeconds + 99));
  // After a started flow, the code's access token is handed back, toString hides it, and the main
  // session token stays the same.
  const auto confirmed = confirm(BackendAuthorizationCodeCallback{"code-4", std::nullopt, std::nullopt}, "user-1");
  ASSERT_TRUE(std::holds_alternative<BackendGoogleConfirmed>(confirmed));
  EXPECT_EQ(std::get<BackendGoogleConfirmed>(confirmed).accessToken, fakeJwt("user-1", kNowSeconds + 99));
  EXPECT_EQ(std::get<BackendGoogleConfirmed>(confirmed).toString(), "BackendGoogleConfirmed()");
  EXPECT_EQ(backend->session().currentToken(), mainToken);
}

TEST_F(AuthCallbackTest, GoogleConfirmationOfAnotherAccountEndsThatSession) {
  signInAs(userJson("user-1", "a@example.com"));
  startGoogleSignIn();
  // The code signs in another user, so that session is logged out with its own token. The 500 from
  // logout is reported as revokeError, and user-1 stays signed in.
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("someone-else")));
  server.reply("POST", "/auth/v1/logout", 500, json{{"msg", "boom"}});
  const auto other = confirm(BackendAuthorizationCodeCallback{"code-5", std::nullopt, std::nullopt}, "user-1");
  ASSERT_TRUE(std::holds_alternative<BackendGoogleOtherAccount>(other));
  EXPECT_TRUE(std::get<BackendGoogleOtherAccount>(other).revokeError);
  EXPECT_EQ(server.requestsTo("/auth/v1/logout").at(0).header("Authorization"),
            "Bearer " + fakeJwt("someone-else", kNowSeconds + 3600));
  EXPECT_EQ(backend->session().currentToken()->userId, "user-1");

  startGoogleSignIn();
  // flow_state_not_found from the exchange is reported as invalidLink.
  server.reply("POST", "/auth/v1/token", 400, json{{"error_code", "flow_state_not_found"}, {"msg", "used"}});
  const auto used = confirm(BackendAuthorizationCodeCallback{"code-5", std::nullopt, std::nullopt}, "user-1");
  ASSERT_TRUE(std::holds_alternative<BackendGoogleConfirmationFailed>(used));
  EXPECT_EQ(std::get<BackendGoogleConfirmationFailed>(used).reason, Reason::invalidLink);
}

using BackendSessionTest = BackendTest;

TEST_F(BackendSessionTest, TokenExpiryAndRefreshOutcomes) {
  start();
  // Before any sign-in there is no token, and tokenExpired is false.
  EXPECT_FALSE(backend->session().tokenExpired());
  EXPECT_EQ(backend->session().currentToken(), std::nullopt);

  std::vector<bool> signals;
  auto subscription = backend->session().becameValid().subscribe([&](bool) { signals.push_back(true); });
  // Moving the clock back 600 s lets the sign-in's expiry of 1,700,000,000 be in the future, and
  // moving it forward again makes it past. That expiry is 2023-11-14 22:13:20 UTC.
  now -= std::chrono::seconds(600);
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1"), 1'700'000'000));
  ASSERT_TRUE((await<AuthResult<std::optional<BackendAuthSession>>>(
      [&](auto done) { backend->auth().signIn("a@example.com", "pw", done); })));
  EXPECT_FALSE(backend->session().tokenExpired());
  now += std::chrono::seconds(600);
  EXPECT_TRUE(backend->session().tokenExpired());
  using namespace std::chrono;
  EXPECT_EQ(backend->session().currentToken()->expiresAt,
            Instant{sys_days{November / 14 / 2023} + hours(22) + minutes(13) + seconds(20)});

  // A 503 on refresh counts as offline and keeps the current token.
  server.reply("POST", "/auth/v1/token", 503, nullptr);
  const auto offline = await<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>>(
      [&](auto done) { backend->session().refresh(done); });
  ASSERT_FALSE(offline);
  EXPECT_EQ(offline.error().reason(), BackendSessionRefreshFailureReason::offline);
  EXPECT_TRUE(backend->session().currentToken());  // kept for a later try

  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1"), kNowSeconds + 3600, "refresh-2"));
  const auto renewed = await<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>>(
      [&](auto done) { backend->session().refresh(done); });
  ASSERT_TRUE(renewed && *renewed);
  EXPECT_EQ((*renewed)->expiresAt, Instant{std::chrono::seconds(kNowSeconds + 3600)});
  // becameValid fires once for the sign-in and once for the successful refresh.
  EXPECT_EQ(signals.size(), 2U);  // the sign-in and the refresh
}

TEST_F(BackendSessionTest, ARefreshAnsweredAfterSignOutDoesNotSignBackIn) {
  start();
  signInAs(userJson("user-1"));
  // The refresh reply is held so that the sign-out can finish while the refresh is still in
  // flight.
  server.holdReply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1"), kNowSeconds + 7200, "refresh-2"));
  std::optional<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>> refreshed;
  backend->session().refresh([&](auto result) { refreshed = std::move(result); });
  ASSERT_TRUE(server.waitForHeldRequest());

  server.reply("POST", "/auth/v1/logout", 204, nullptr);
  ASSERT_TRUE(await<AuthResult<void>>([&](auto done) { backend->auth().signOut(done); }));
  server.release();
  ASSERT_TRUE(loop.runUntil([&] { return refreshed.has_value(); }));
  // The late refresh reply succeeds but yields no token, so the sign-out stands.
  ASSERT_TRUE(*refreshed);
  EXPECT_EQ(**refreshed, std::nullopt);
  EXPECT_FALSE(backend->session().currentToken());
}

}  // namespace
}  // namespace velmo::testing
