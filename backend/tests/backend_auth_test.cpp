/*
 * Tests the backend's auth layer at three levels: mapping thrown errors to a failure reason for
 * each action, the session value types and PKCE helpers, and wire tests that drive backend->auth()
 * and backend->session() against the fixture's fake server. Wire tests queue canned replies with
 * server.reply, replyText or hang. They run one operation through await so that its callback
 * completes on the work loop. They then inspect the requests the server saw, the events gathered
 * through watchEvents, and the secret store. Timing tests move the loop's clock with advanceBy and
 * wait until no request is in flight, so refresh schedules can be counted exactly.
 */
#include "auth_client.h"
#include "backend_auth_mapping.h"
#include "backend_fixture.h"
#include "velmo/backend/backend_errors.h"

namespace velmo::testing {
namespace {

using Reason = BackendAuthFailureReason;
using Action = BackendAuthAction;

// Each row pairs an error with the action it came from, because the same error maps differently by
// action. For example, otp_expired is expiredCode for verifyCode but invalidLink for signIn, and
// email_exists is addressAlreadyHasAccount when claiming but existingAccount on sign-up. Rows
// without a code test matching on the message alone, including "Invalid LOGIN Credentials" in
// mixed case. A weak-password reason list that contains "pwned" gives compromisedPassword, while
// "length" alone gives weakPassword.
TEST(ClassifyAuthErrorTest, TheFirstMatchingRuleGivesTheReason) {
  struct Case {
    std::exception_ptr error;
    Action action;
    Reason reason;
  };
  // Wraps an AuthApiError with status 400. The code defaults to none, so rows that omit it
  // exercise message matching only.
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
  // Indexing rather than a range-for lets a failure name the row that broke.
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
  // Two sessions whose sign-in methods are listed in different orders compare equal.
  const BackendAuthSession twoMethods{"u", std::nullopt, {BackendSignInMethod::google, BackendSignInMethod::email}};
  EXPECT_EQ(twoMethods, (BackendAuthSession{"u", std::nullopt, {BackendSignInMethod::email, BackendSignInMethod::google}}));
}

// Metadata providers come first, and the non-string 7 is skipped. The identities then add google.
// Apple does not appear in the result, and the repeated email is listed once, giving {email,
// google}.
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
  // The verifier is 43 characters long, and two calls give different values, so it is not fixed.
  const std::string verifier = newPkceCodeVerifier();
  EXPECT_EQ(verifier.size(), 43U);
  EXPECT_NE(verifier, newPkceCodeVerifier());
}

// Starts the backend before each test. call<T> is await narrowed to an auth result. events
// collects every event delivered while a subscription from watchEvents is held.
class BackendAuthWireTest : public BackendTest {
 protected:
  void SetUp() override { start(); }

  template <class T>
  AuthResult<T> call(const std::function<void(Callback<AuthResult<T>>)>& operation) {
    return await<AuthResult<T>>(operation);
  }
  std::vector<BackendAuthEvent> events;
  // Tests keep the returned Subscription in a local for the test's length and read events after
  // each call.
  Subscription watchEvents() {
    return backend->auth().events().subscribe([this](const BackendAuthEvent& event) { events.push_back(event); });
  }
};

// Sign-in posts email and password as the JSON body, puts grant_type=password in the query and
// sends the publishable key as the apikey header.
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
  // The first event carries no session because the subscription reports the state at the moment it
  // was made, before any sign-in.
  EXPECT_EQ(std::get<BackendAuthSessionChanged>(events[0]).session, std::nullopt);
  EXPECT_EQ(std::get<BackendAuthSessionChanged>(events[1]).session->userId, "user-1");
}

// The same sign-in meets each canned reply in turn. The reason comes from error_code, from an
// error/error_description pair ("Email not confirmed" gives emailNotConfirmed), or from status
// 429. A 503 with no body is offline, while a 500 with an unmatched message stays unknown. After
// the table, a request that never gets a reply also ends as offline, so a time-out counts as a
// network failure.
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
  // The verifier reaches the secret store separately from the reply, so the test waits for it. It
  // then checks that the sent challenge is pkceCodeChallenge of the decoded stored verifier.
  ASSERT_TRUE(secrets->waitUntil([&](const auto& items) { return items.contains(verifierKey()); }));
  EXPECT_EQ(sent.json()["code_challenge"],
            pkceCodeChallenge(PendingAuthFlow::decode(secrets->items().at(verifierKey()))->verifier));
}

// The 422 body lists "pwned" under weak_password.reasons, which yields compromisedPassword rather
// than weakPassword.
TEST_F(BackendAuthWireTest, AWeakPasswordFromABreachIsCompromised) {
  server.reply("POST", "/auth/v1/signup", 422,
               {{"error_code", "weak_password"}, {"msg", "weak"}, {"weak_password", {{"reasons", {"pwned"}}}}});
  const auto result = call<BackendSignUpResult>(
      [&](auto done) { backend->auth().signUp("a@example.com", "password", "velmo://auth/callback", done); });
  EXPECT_EQ(result.error().reason(), Reason::compromisedPassword);
  EXPECT_EQ(result.error().action(), Action::signUp);
}

// An anonymous user claiming an address first sends only the email in a PUT to /user. The reply
// still has no email, so confirmation is pending: the result holds no session, and the password is
// not sent in this call.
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

// Here the PUT reply already carries the email. The claim therefore sends a second PUT with only
// the password, then renews with the refresh_token grant, so the returned session is no longer
// anonymous.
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

// verifyClaimCode posts type email_change. A 200 reply that holds a user but no session still
// fails, and is reported as unknown for verifyCode.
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

// The opened address starts with the backend's authorize path for provider google and the
// percent-encoded redirect, and it names the s256 challenge method. With browserOpens false, the
// same call fails as unknown for googleSignIn.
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

// A recovery code that yields a session raises BackendAuthRecoveryStarted as its last event rather
// than a plain session change. A later refresh whose token is refused succeeds with no token,
// raises BackendAuthSessionEnded and clears currentToken.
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

// Sign-out sends the current access token as a bearer header and clears the local token. It also
// deletes the stored session; that deletion is awaited because it may land after the call returns.
TEST_F(BackendAuthWireTest, SignOutEndsTheSessionAtTheBackendAndHere) {
  signInAs(userJson("user-1"));
  server.reply("POST", "/auth/v1/logout", 204, nullptr);
  ASSERT_TRUE(call<void>([&](auto done) { backend->auth().signOut(done); }));
  EXPECT_EQ(server.requestsTo("/auth/v1/logout").at(0).header("Authorization"),
            "Bearer " + fakeJwt("user-1", kNowSeconds + 3600));
  EXPECT_FALSE(backend->session().currentToken());
  EXPECT_TRUE(secrets->waitUntil([&](const auto& items) { return !items.contains(sessionKey()); }));
}

// Expiry numbers are range-checked before any conversion: one out of range
// counts as absent and the next source is read (the token's own "exp").
TEST(AuthSessionExpiryTest, AnExpiryOutOfRangeFallsBackToTheTokensOwn) {
  // Worked values: expires_at is used as given, and expires_in is added to now, so 120 gives
  // kNowSeconds + 120. A value of 10000000000000, negative values, text, huge floats and lifetimes
  // near or past the 64-bit limit all fall back to the token's exp. In the last row the token's
  // exp is out of range too, so no expiry is known.
  const Instant now{std::chrono::seconds(kNowSeconds)};
  const std::int64_t tokenExpiry = kNowSeconds + 3600;
  struct Case {
    const char* name;
    json expiry;  // members merged into the reply
    std::optional<std::int64_t> tokenExpiresAt;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"a plain expiry time", {{"expires_at", kNowSeconds + 60}}, tokenExpiry, kNowSeconds + 60},
      {"a lifetime", {{"expires_in", 120}}, tokenExpiry, kNowSeconds + 120},
      {"a huge float time", {{"expires_at", 1e300}}, tokenExpiry, tokenExpiry},
      {"a time in microseconds", {{"expires_at", 10000000000000LL}}, tokenExpiry, tokenExpiry},
      {"a negative time", {{"expires_at", -5}}, tokenExpiry, tokenExpiry},
      {"a time as text", {{"expires_at", "soon"}}, tokenExpiry, tokenExpiry},
      {"a huge float lifetime", {{"expires_in", 3.6e36}}, tokenExpiry, tokenExpiry},
      {"a lifetime near the integer limit", {{"expires_in", 9223372036854775000LL}}, tokenExpiry, tokenExpiry},
      {"an unsigned lifetime over the limit", {{"expires_in", 18446744073709551615ULL}}, tokenExpiry, tokenExpiry},
      {"a negative lifetime", {{"expires_in", -10}}, tokenExpiry, tokenExpiry},
      {"the token's expiry out of range as well", {{"expires_at", 1e300}}, 10000000000000LL, std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // Each reply is a complete session whose token carries tokenExpiresAt as its exp. update then
    // adds or overwrites only the expiry members under test.
    json reply = {{"access_token", fakeJwt("user-1", *test.tokenExpiresAt)},
                  {"refresh_token", "r"},
                  {"user", userJson("user-1")}};
    reply.update(test.expiry);
    const auto session = parseAuthSession(reply, now);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->expiresAt, test.expected);
  }
}

// Each body must fail the sign-in or give no session, and must leave no current token. The bodies
// are 15000 levels of objects inside user_metadata, a reply padded past 2 MiB (2 << 20 is
// 2,097,152 characters), and JSON cut off after its first key.
TEST_F(BackendAuthWireTest, AnOversizedDeepOrUnreadableReplyFailsTheCallAndKeepsNoSession) {
  std::string deep = R"({"access_token":"a","refresh_token":"r","user":{"id":"u","user_metadata":)";
  for (int i = 0; i < 15000; ++i) deep += R"({"a":)";
  // The 15000 closing braces match the nested objects, and the final two close user and the outer
  // object.
  deep += "1" + std::string(15000, '}') + "}}";
  json large = sessionJson(userJson("user-1"));
  large["user"]["user_metadata"] = {{"padding", std::string(2 << 20, 'x')}};
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"user metadata nested 15000 deep", deep},
      {"a reply over the size limit", large.dump()},
      {"a reply that is not JSON", "{\"access_token\":"},
  };
  for (const auto& [name, body] : cases) {
    SCOPED_TRACE(name);
    server.replyText("POST", "/auth/v1/token", 200, body, "application/json");
    const auto result = call<std::optional<BackendAuthSession>>(
        [&](auto done) { backend->auth().signIn("a@example.com", "pw-1", done); });
    // The check accepts either an error or a success that carries no session.
    EXPECT_FALSE(result && *result);
    EXPECT_FALSE(backend->session().currentToken());
  }
}

// Only the service's refusal of the refresh token ends a session; a rate
// limit or a server error leaves it for a later try.
TEST_F(BackendAuthWireTest, ARefreshEndsTheSessionOnlyWhenTheRefreshTokenIsRefused) {
  // Status 429, 500 and 503 keep the token. A 400 with refresh_token_not_found and a 401 end the
  // session.
  struct Case {
    int status;
    json body;
    bool ends;
  };
  const std::vector<Case> cases = {
      {429, {{"error_code", "over_request_rate_limit"}, {"msg", "Too many requests"}}, false},
      {500, {{"msg", "Internal server error"}}, false},
      {503, nullptr, false},
      {400, {{"error_code", "refresh_token_not_found"}, {"msg", "Invalid Refresh Token"}}, true},
      {401, {{"msg", "Refresh token revoked"}}, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.status);
    // Each row signs in afresh, so a session ended by an earlier row does not affect the next.
    signInAs(userJson("user-1"));
    server.reply("POST", "/auth/v1/token", test.status, test.body);
    (void)await<Result<std::optional<BackendAccessToken>, BackendSessionRefreshFailure>>(
        [&](auto done) { backend->session().refresh(done); });
    // The refresh result is discarded; only whether a token remains is checked against the row.
    EXPECT_EQ(backend->session().currentToken().has_value(), !test.ends);
  }
}

// The session arrives already expired, 600 s in the past. Renewal is not immediate: none by 9 s,
// one at 10 s, none more by 29 s, and the second at 30 s, so the pauses are 10 s and then 20 s.
TEST_F(BackendAuthWireTest, ASessionExpiredOnArrivalIsRenewedAfterGrowingPausesNotInALoop) {
  const json expired = sessionJson(userJson("user-1"), kNowSeconds - 600);
  server.reply("POST", "/auth/v1/token", 200, expired);
  ASSERT_TRUE(call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().signIn("a@example.com", "pw-1", done); }));
  // Counts renewals only, by subtracting the sign-in's own request to the token path.
  const auto refreshes = [&] { return server.requestsTo("/auth/v1/token").size() - 1; };
  // Advances the loop's clock, waits until every request has finished, then returns the renewal
  // count so far.
  const auto after = [&](std::chrono::seconds wait) {
    loop.advanceBy(wait);
    EXPECT_TRUE(loop.runUntil([&] { return http->inFlight() == 0; }));
    return refreshes();
  };
  EXPECT_EQ(after(std::chrono::seconds(9)), 0U);
  EXPECT_EQ(after(std::chrono::seconds(1)), 1U);
  EXPECT_EQ(after(std::chrono::seconds(19)), 1U) << "the second pause is twice the first";
  EXPECT_EQ(after(std::chrono::seconds(1)), 2U);
  EXPECT_TRUE(backend->session().currentToken()) << "the session stays while it cannot be renewed";
}

// expires_at, expires_in and the token's exp are all out of range, so the expiry is unknown. Such
// a session is not treated as expired, and it is renewed once after the first 10 s pause and not
// again within the following hour.
TEST_F(BackendAuthWireTest, AnExpiryOutOfRangeIsRenewedOnceAfterAPause) {
  json reply = sessionJson(userJson("user-1"));
  reply["expires_at"] = 1e300;
  reply["expires_in"] = 3.6e36;
  reply["access_token"] = fakeJwt("user-1", 10000000000000LL);
  server.reply("POST", "/auth/v1/token", 200, reply);
  ASSERT_TRUE(call<std::optional<BackendAuthSession>>(
      [&](auto done) { backend->auth().signIn("a@example.com", "pw-1", done); }));
  EXPECT_FALSE(backend->session().tokenExpired()) << "an unknown expiry";
  const auto refreshes = [&](std::chrono::seconds wait) {
    loop.advanceBy(wait);
    EXPECT_TRUE(loop.runUntil([&] { return http->inFlight() == 0; }));
    return server.requestsTo("/auth/v1/token").size() - 1;
  };
  EXPECT_EQ(refreshes(std::chrono::seconds(9)), 0U);
  EXPECT_EQ(refreshes(std::chrono::seconds(1)), 1U);
  EXPECT_EQ(refreshes(std::chrono::hours(1)), 1U) << "once only";
}

// The device clock runs two hours ahead of the server: a fresh session must
// not count as expired, nor be renewed before its time.
TEST_F(BackendAuthWireTest, AClockThatDisagreesWithTheServerUsesTheServersTime) {
  // The server's clock reads two hours behind the device's, and the session ends one hour after
  // the server's now, which is an hour before the device's now. The reply's Date header in one
  // case, and the token's iat in the other, give the server's time. Measured that way the session
  // is fresh, and 30 minutes later it has still not been renewed.
  const std::int64_t serverNow = kNowSeconds - 7200;
  const json user = userJson("user-1");
  json dated = sessionJson(user, serverNow + 3600);
  json issued = dated;
  const json claims = {{"sub", "user-1"}, {"exp", serverNow + 3600}, {"iat", serverNow}};
  // The token is built by hand so that its claims carry iat as serverNow. The dated case instead
  // uses the token that sessionJson makes.
  issued["access_token"] = base64UrlEncode(R"({"alg":"HS256"})") + "." + base64UrlEncode(claims.dump()) + ".c2ln";
  struct Case {
    const char* name;
    json reply;
    std::map<std::string, std::string> headers;
  };
  const std::vector<Case> cases = {
      {"the reply's date", dated, {{"Date", "Tue, 14 Nov 2023 20:13:20 GMT"}}},
      {"the token's issue time", issued, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    server.reply("POST", "/auth/v1/token", 200, test.reply, test.headers);
    ASSERT_TRUE(call<std::optional<BackendAuthSession>>(
        [&](auto done) { backend->auth().signIn("a@example.com", "pw-1", done); }));
    const auto requests = server.requestsTo("/auth/v1/token").size();
    EXPECT_FALSE(backend->session().tokenExpired());
    loop.advanceBy(std::chrono::minutes(30));
    EXPECT_TRUE(loop.runUntil([&] { return http->inFlight() == 0; }));
    EXPECT_EQ(server.requestsTo("/auth/v1/token").size(), requests) << "no renewal yet";
  }
}

// The address from the identities/authorize reply is checked by scheme before it is opened.
// Refused addresses fail the call and open nothing, and accepted ones are opened exactly once.
TEST_F(BackendAuthWireTest, AnIdentityLinkAddressIsOpenedOnlyWhenItIsAWebAddress) {
  signInAs(userJson("anon-1", std::nullopt, true));
  const std::pair<const char*, bool> cases[] = {
      {"file:///etc/passwd", false},
      {"smb://share.example/x", false},
      {"http://accounts.example/o", false},  // plain http is only for this machine
      {"https://accounts.example/o", true},
      {"http://127.0.0.1:1/o", true},  // the backend itself is a local one
  };
  for (const auto& [url, opens] : cases) {
    SCOPED_TRACE(url);
    // Cleared for each row, so the comparison sees only that row's opened address.
    openedUrls.clear();
    server.reply("GET", "/auth/v1/user/identities/authorize", 200, json{{"url", url}});
    const auto result = await<AuthResult<void>>(
        [&](auto done) { backend->auth().linkGoogleIdentity("velmo://auth/callback", done); });
    EXPECT_EQ(result.has_value(), opens);
    EXPECT_EQ(openedUrls, opens ? std::vector<std::string>{url} : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace velmo::testing
