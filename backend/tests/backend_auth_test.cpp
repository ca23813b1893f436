#include "auth_client.h"
#include "backend_auth_mapping.h"
#include "backend_fixture.h"
#include "velmo/backend/backend_errors.h"

namespace velmo::testing {
namespace {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;

TEST(ClassifyAuthErrorTest, TheFirstMatchingRuleGivesTheReason) {
  struct Case {
    std::exception_ptr error;
    Action action;
    Reason reason;
  };
  auto api = [](const char* message, std::optional<std::string> code = {}) {
    return std::make_exception_ptr(AuthApiError(message, std::move(code), 400));
  };
  const std::vector<Case> cases = {
      {std::make_exception_ptr(HttpClientError(HttpClientError::Kind::connection, "refused")), Action::signIn,
       Reason::offline},
      {std::make_exception_ptr(AuthRetryableFetchError("gateway")), Action::signUp, Reason::offline},
      {api("Request timed out", "request_timeout"), Action::signIn, Reason::offline},
      {api("nope", "invalid_credentials"), Action::signIn, Reason::invalidCredentials},
      {std::make_exception_ptr(AuthError("Invalid LOGIN Credentials")), Action::signIn, Reason::invalidCredentials},
      {api("expired", "otp_expired"), Action::verifyCode, Reason::expiredCode},
      {api("expired", "otp_expired"), Action::signIn, Reason::invalidLink},
      {api("Token has expired or is invalid"), Action::verifyCode, Reason::expiredCode},
      {api("Invalid OTP"), Action::verifyCode, Reason::invalidCode},
      {api("exists", "email_exists"), Action::claimAccount, Reason::addressAlreadyHasAccount},
      {api("exists", "identity_already_exists"), Action::claimAccount, Reason::addressAlreadyHasAccount},
      {api("exists", "email_exists"), Action::signUp, Reason::existingAccount},
      {api("User already registered"), Action::signUp, Reason::existingAccount},
      {api("slow down", "over_email_send_rate_limit"), Action::resendVerification, Reason::resendRateLimited},
      {api("slow down", "over_email_send_rate_limit"), Action::signUp, Reason::emailRateLimited},
      {api("Email rate limit exceeded"), Action::passwordReset, Reason::emailRateLimited},
      {api("Too many requests"), Action::signIn, Reason::rateLimited},
      {std::make_exception_ptr(AuthWeakPasswordError("weak", {"length", "pwned"}, 422)), Action::signUp,
       Reason::compromisedPassword},
      {std::make_exception_ptr(AuthWeakPasswordError("weak", {"length"}, 422)), Action::signUp, Reason::weakPassword},
      {api("same", "same_password"), Action::resetPassword, Reason::samePassword},
      {api("Signups not allowed for this instance"), Action::signUp, Reason::signupsClosed},
      {api("flow", "flow_state_not_found"), Action::callback, Reason::invalidLink},
      {std::make_exception_ptr(AuthError("The sign-in link has expired")), Action::callback, Reason::invalidLink},
      {std::make_exception_ptr(AuthError("The sign-in link has expired")), Action::signIn, Reason::unknown},
      {std::make_exception_ptr(std::runtime_error("The browser did not open for Google sign-in.")),
       Action::googleSignIn, Reason::unknown},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(classifyAuthError(cases[i].error, cases[i].action), cases[i].reason) << "case " << i;
  }
}

TEST(BackendAuthValuesTest, TextFormsNeverShowTheAddress) {
  EXPECT_STREQ(BackendAuthFailure(Reason::offline, Action::signIn).what(),
               "BackendAuthFailure(reason: offline, action: signIn)");
  const BackendAuthSession session{"user-1", "a@example.com", {BackendSignInMethod::email}, false};
  EXPECT_EQ(session.toString(), "BackendAuthSession(userId: user-1)");
  EXPECT_EQ(session, (BackendAuthSession{"user-1", "a@example.com", {BackendSignInMethod::email}, false}));
  const BackendAuthSession twoMethods{"u", std::nullopt, {BackendSignInMethod::google, BackendSignInMethod::email}};
  EXPECT_EQ(twoMethods, (BackendAuthSession{"u", std::nullopt, {BackendSignInMethod::email, BackendSignInMethod::google}}));
}

TEST(BackendAuthValuesTest, SignInMethodsComeFromMetadataThenIdentities) {
  json raw = userJson("u");
  raw["app_metadata"]["providers"] = json::array({"email", 7});
  raw["identities"] = json::array({{{"provider", "google"}}, {{"provider", "apple"}}, {{"provider", "email"}}});
  EXPECT_EQ(backendSignInMethodsFor(*parseAuthUser(raw)),
            (std::vector<BackendSignInMethod>{BackendSignInMethod::email, BackendSignInMethod::google}));
}

TEST(PkceTest, ChallengeIsTheS256OfTheVerifier) {
  // The example of RFC 7636, appendix B.
  EXPECT_EQ(pkceCodeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
            "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
  const std::string verifier = newPkceCodeVerifier();
  EXPECT_EQ(verifier.size(), 43U);
  EXPECT_NE(verifier, newPkceCodeVerifier());
}

class BackendAuthWireTest : public BackendTest {
 protected:
  void SetUp() override { start(); }

  template <class T>
  AuthResult<T> call(const std::function<void(Callback<AuthResult<T>>)>& operation) {
    return await<AuthResult<T>>(operation);
  }
  std::vector<BackendAuthEvent> events;
  Subscription watchEvents() {
    return backend->auth().events().subscribe([this](const BackendAuthEvent& event) { events.push_back(event); });
  }
};

TEST_F(BackendAuthWireTest, SignInSendsThePasswordGrantAndAnnouncesTheSession) {
  auto subscription = watchEvents();
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("user-1", "a@example.com")));
  const auto result = call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().signIn("a@example.com", "pw-1", done); });
  ASSERT_TRUE(result && *result);
  EXPECT_EQ((*result)->userId, "user-1");
  const auto sent = server.requestsTo("/auth/v1/token").at(0);
  EXPECT_EQ(sent.query.at("grant_type"), "password");
  EXPECT_EQ(sent.json(), (json{{"email", "a@example.com"}, {"password", "pw-1"}}));
  EXPECT_EQ(sent.header("apikey"), "publishable-key");
  ASSERT_EQ(events.size(), 2U);  // the state at subscription, then the sign-in
  EXPECT_EQ(std::get<BackendAuthSessionChanged>(events[0]).session, std::nullopt);
  EXPECT_EQ(std::get<BackendAuthSessionChanged>(events[1]).session->userId, "user-1");
}

TEST_F(BackendAuthWireTest, ServiceErrorsBecomeReasonsOfTheAction) {
  struct Case {
    int status;
    json body;
    Reason reason;
  };
  const std::vector<Case> cases = {
      {400, {{"error_code", "invalid_credentials"}, {"msg", "Invalid login credentials"}}, Reason::invalidCredentials},
      {400, {{"error", "invalid_grant"}, {"error_description", "Email not confirmed"}}, Reason::emailNotConfirmed},
      {429, {{"error_code", "over_request_rate_limit"}, {"msg", "slow"}}, Reason::rateLimited},
      {503, nullptr, Reason::offline},
      {500, {{"msg", "boom"}}, Reason::unknown},
  };
  for (const auto& [status, body, reason] : cases) {
    server.reply("POST", "/auth/v1/token", status, body);
    const auto result = call<std::optional<BackendAuthSession>>(
        [&](auto done) { backend->auth().signIn("a@example.com", "pw", done); });
    ASSERT_FALSE(result) << status;
    EXPECT_EQ(result.error().reason(), reason) << status << body;
    EXPECT_EQ(result.error().action(), Action::signIn);
  }
  server.hang("POST", "/auth/v1/token");
  const auto slow = call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().signIn("a@example.com", "pw", done); });
  EXPECT_EQ(slow.error().reason(), Reason::offline);
}

TEST_F(BackendAuthWireTest, SignUpAwaitingConfirmationSendsAPkceChallenge) {
  server.reply("POST", "/auth/v1/signup", 200, userJson("user-2", "new@example.com"));
  const auto result = call<BackendSignUpResult>(
      [&](auto done) { backend->auth().signUp("New@Example.com", "pw-2", "velmo://auth/callback", done); });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->session, std::nullopt);
  EXPECT_EQ(result->email, "new@example.com");
  const auto sent = server.requestsTo("/auth/v1/signup").at(0);
  EXPECT_EQ(sent.query.at("redirect_to"), "velmo://auth/callback");
  EXPECT_EQ(sent.json()["code_challenge_method"], "s256");
  ASSERT_TRUE(secrets->waitUntil([&](const auto& items) { return items.contains(verifierKey()); }));
  EXPECT_EQ(sent.json()["code_challenge"],
            pkceCodeChallenge(PendingAuthFlow::decode(secrets->items().at(verifierKey()))->verifier));
}

TEST_F(BackendAuthWireTest, AWeakPasswordFromABreachIsCompromised) {
  server.reply("POST", "/auth/v1/signup", 422,
               {{"error_code", "weak_password"}, {"msg", "weak"}, {"weak_password", {{"reasons", {"pwned"}}}}});
  const auto result = call<BackendSignUpResult>(
      [&](auto done) { backend->auth().signUp("a@example.com", "password", "velmo://auth/callback", done); });
  EXPECT_EQ(result.error().reason(), Reason::compromisedPassword);
  EXPECT_EQ(result.error().action(), Action::signUp);
}

TEST_F(BackendAuthWireTest, ClaimingWithAnAddressWaitsForItsCode) {
  signInAs(userJson("anon-1", std::nullopt, true));
  server.reply("PUT", "/auth/v1/user", 200, userJson("anon-1", std::nullopt, true));
  const auto waiting = call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().claimWithEmail("me@example.com", "pw-3", done); });
  ASSERT_TRUE(waiting);
  EXPECT_EQ(*waiting, std::nullopt);
  ASSERT_EQ(server.requestsTo("/auth/v1/user").size(), 1U);
  EXPECT_EQ(server.requestsTo("/auth/v1/user")[0].json(), (json{{"email", "me@example.com"}}));
}

TEST_F(BackendAuthWireTest, AConfirmedClaimSetsThePasswordAndRenewsTheSession) {
  signInAs(userJson("anon-1", std::nullopt, true));
  server.reply("PUT", "/auth/v1/user", 200, userJson("anon-1", "me@example.com"));
  server.reply("POST", "/auth/v1/token", 200, sessionJson(userJson("anon-1", "me@example.com"), kNowSeconds + 7200));
  const auto claimed = call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().claimWithEmail("me@example.com", "pw-3", done); });
  ASSERT_TRUE(claimed && *claimed);
  EXPECT_FALSE((*claimed)->isAnonymous);
  EXPECT_EQ(server.requestsTo("/auth/v1/user").at(1).json(), (json{{"password", "pw-3"}}));
  EXPECT_EQ(server.requestsTo("/auth/v1/token").back().query.at("grant_type"), "refresh_token");
}

TEST_F(BackendAuthWireTest, AClaimCodeWithoutASessionFails) {
  signInAs(userJson("anon-1", std::nullopt, true));
  server.reply("POST", "/auth/v1/verify", 200, userJson("anon-1", "me@example.com"));
  const auto result = call<BackendAuthSession>(
      [&](auto done) { backend->auth().verifyClaimCode("123456", "me@example.com", "pw", done); });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().reason(), Reason::unknown);
  EXPECT_EQ(result.error().action(), Action::verifyCode);
  EXPECT_EQ(server.requestsTo("/auth/v1/verify").at(0).json()["type"], "email_change");
}

TEST_F(BackendAuthWireTest, GoogleSignInOpensTheAuthorisationAddressOrFails) {
  const auto opened = call<void>([&](auto done) { backend->auth().signInWithGoogle("velmo://auth/callback", done); });
  ASSERT_TRUE(opened);
  ASSERT_EQ(openedUrls.size(), 1U);
  EXPECT_TRUE(openedUrls[0].starts_with(server.url() + "/auth/v1/authorize?provider=google&redirect_to=velmo%3A%2F%2F"));
  EXPECT_TRUE(openedUrls[0].contains("&code_challenge_method=s256"));

  browserOpens = false;
  const auto failed = call<void>([&](auto done) { backend->auth().signInWithGoogle("velmo://auth/callback", done); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().reason(), Reason::unknown);
  EXPECT_EQ(failed.error().action(), Action::googleSignIn);
}

TEST_F(BackendAuthWireTest, EventsTellRecoveryAndAnExpiredSessionApart) {
  auto subscription = watchEvents();
  server.reply("POST", "/auth/v1/verify", 200, sessionJson(userJson("user-1", "a@example.com")));
  ASSERT_TRUE((call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().verifyRecoveryCode("123456", "a@example.com", done); })));
  ASSERT_TRUE(std::holds_alternative<BackendAuthRecoveryStarted>(events.back()));

  server.reply("POST", "/auth/v1/token", 400,
               {{"error_code", "refresh_token_not_found"}, {"msg", "Invalid Refresh Token"}});
  const auto refreshed = await<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>>(
      [&](auto done) { backend->session().refresh(done); });
  ASSERT_TRUE(refreshed);
  EXPECT_EQ(*refreshed, std::nullopt);  // the session is over: sign in again
  EXPECT_TRUE(std::holds_alternative<BackendAuthSessionEnded>(events.back()));
  EXPECT_FALSE(backend->session().currentToken());
}

TEST_F(BackendAuthWireTest, SignOutEndsTheSessionAtTheBackendAndHere) {
  signInAs(userJson("user-1"));
  server.reply("POST", "/auth/v1/logout", 204, nullptr);
  ASSERT_TRUE(call<void>([&](auto done) { backend->auth().signOut(done); }));
  EXPECT_EQ(server.requestsTo("/auth/v1/logout").at(0).header("Authorization"),
            "Bearer " + fakeJwt("user-1", kNowSeconds + 3600));
  EXPECT_FALSE(backend->session().currentToken());
  EXPECT_TRUE(secrets->waitUntil([&](const auto& items) { return !items.contains(sessionKey()); }));
}

}  // namespace
}  // namespace velmo::testing
