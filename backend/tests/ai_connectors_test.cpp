/*
 * Checks how consent and connected-apps replies are parsed, then drives mcpConsent, connectedApps
 * and account deletion against the fake server. The wire fixture signs in user-1 first, so
 * requests carry that user's bearer token. Failure cases check which reason each adapter reports
 * for a given status or malformed reply.
 */
#include "backend_fixture.h"
#include "velmo/base/errors.h"

namespace velmo::testing {
namespace {

using ConsentReason = BackendMcpConsentFailureReason;
using AppsReason = BackendConnectedAppsFailureReason;

// Reads what() of the stored cause. A cause not derived from std::exception escapes the helper and
// fails the test.
std::string causeMessage(const std::exception_ptr& cause) {
  try {
    std::rethrow_exception(cause);
  } catch (const std::exception& error) {
    return error.what();
  }
}

TEST(ConsentResponseTest, ReadsTheRequestAndSkipsAnUnusableApp) {
  // The client name is trimmed, and an app whose name is only spaces is dropped, leaving the app
  // field nullopt.
  const auto request = consentRequestFromResponse(
      "r1", json{{"client_name", "  Assistant  "},
                 {"redirect_uri", "https://assistant.example/cb"},
                 {"app", {{"id", "a"}, {"name", "   "}, {"logo", "l"}}}});
  EXPECT_EQ(request, (BackendMcpConsentRequest{"r1", "Assistant", "https://assistant.example/cb", std::nullopt}));
  EXPECT_EQ(request.toString(), "BackendMcpConsentRequest(r1, Assistant)");

  // The three replies lack a redirect_uri, are not an object, or carry a non-string client_name.
  // Each one gives a server failure with the same fixed cause text.
  for (const json& reply : {json{{"client_name", "A"}}, json::array(), json{{"client_name", 3}, {"redirect_uri", "x"}}}) {
    try {
      consentRequestFromResponse("r1", reply);
      FAIL() << reply;
    } catch (const BackendMcpConsentFailure& failure) {
      EXPECT_EQ(failure.reason(), ConsentReason::server);
      EXPECT_EQ(causeMessage(failure.cause()), "Unexpected consent response");
    }
  }
}

TEST(ConnectedAppsResponseTest, SkipsEntriesWithoutAClientAndReadsUnknownLevelsAsRead) {
  // The entry with an empty client_id and the plain string entry are skipped. The unknown level
  // "write" reads as read, and "read_write" reads as readWrite. An entry without a name gets "".
  const auto apps = connectedAppsFromResponse(json{{"apps",
                                                    {{{"client_id", ""}, {"client_name", "x"}},
                                                     {{"client_id", "c1"}, {"access_level", "write"}},
                                                     {{"client_id", "c2"},
                                                      {"client_name", " Helper "},
                                                      {"access_level", "read_write"},
                                                      {"app", {{"id", "h"}, {"name", " Helper "}, {"logo", "h.png"}}}},
                                                     "not an object"}}});
  ASSERT_EQ(apps.size(), 2U);
  EXPECT_EQ(apps[0], (BackendConnectedApp{"c1", "", BackendConnectedAppAccessLevel::read, std::nullopt}));
  EXPECT_EQ(apps[1].accessLevel, BackendConnectedAppAccessLevel::readWrite);
  EXPECT_EQ(apps[1].app, (BackendKnownApp{"h", "Helper", "h.png"}));
  EXPECT_EQ(apps[1].toString(), "BackendConnectedApp(c2, Helper, readWrite)");

  // A reply that is an array, has no apps member, or has apps that is not an array is treated as a
  // server failure.
  for (const json& reply : {json::array(), json{{"other", 1}}, json{{"apps", "x"}}}) {
    try {
      connectedAppsFromResponse(reply);
      FAIL() << reply;
    } catch (const BackendConnectedAppsFailure& failure) {
      EXPECT_EQ(failure.reason(), AppsReason::server);
      EXPECT_EQ(causeMessage(failure.cause()), "Unexpected Connected Apps response");
    }
  }
}

// Each helper wraps an asynchronous backend call in await, so the test reads the result
// synchronously.
class AiConnectorWireTest : public BackendTest {
 protected:
  void SetUp() override {
    start();
    signInAs(userJson("user-1"));
  }
  Result<BackendMcpConsentRequest, BackendMcpConsentFailure> readConsent() {
    return await<Result<BackendMcpConsentRequest, BackendMcpConsentFailure>>(
        [&](auto done) { backend->mcpConsent().read("req 1", done); });
  }
  Result<std::vector<BackendConnectedApp>, BackendConnectedAppsFailure> listApps() {
    return await<Result<std::vector<BackendConnectedApp>, BackendConnectedAppsFailure>>(
        [&](auto done) { backend->connectedApps().list(done); });
  }
  BackendAccountDeletionResult deleteAccount(std::optional<std::string> token) {
    return await<BackendAccountDeletionResult>([&](auto done) { backend->auth().deleteAccount(token, done); });
  }
};

TEST_F(AiConnectorWireTest, ConsentIsReadByRequestIdAndDecided) {
  server.reply("GET", "/functions/v1/mcp/consent", 200,
               {{"client_name", "Assistant"}, {"redirect_uri", "https://assistant.example/cb"}});
  const auto request = readConsent();
  ASSERT_TRUE(request);
  // The request id with a space goes out as the request_id query parameter. The read is authorised
  // with the signed-in session's token.
  EXPECT_EQ(request->requestId, "req 1");
  const auto sent = server.requestsTo("/functions/v1/mcp/consent").at(0);
  EXPECT_EQ(sent.query.at("request_id"), "req 1");
  EXPECT_EQ(sent.header("Authorization"), "Bearer " + fakeJwt("user-1", kNowSeconds + 3600));

  server.reply("POST", "/functions/v1/mcp/consent", 200, json::object());
  ASSERT_TRUE((await<Result<void, BackendMcpConsentFailure>>([&](auto done) {
    backend->mcpConsent().decide("req 1", BackendConnectedAppAccessLevel::readWrite, false, done);
  })));
  // Passing false to decide sends the decision "deny", and readWrite is sent as "read_write".
  EXPECT_EQ(server.requestsTo("/functions/v1/mcp/consent").at(1).json(),
            (json{{"request_id", "req 1"}, {"decision", "deny"}, {"access_level", "read_write"}, {"complete_in", "browser"}}));
}

TEST_F(AiConnectorWireTest, FunctionFailuresByAdapter) {
  struct Case {
    int status;
    ConsentReason consent;
    AppsReason apps;
  };
  // The same status can map differently per adapter: 404 is notFound for consent but server for
  // connected apps.
  const std::vector<Case> cases = {
      {404, ConsentReason::notFound, AppsReason::server},
      {401, ConsentReason::unauthorized, AppsReason::unauthorized},
      {403, ConsentReason::unauthorized, AppsReason::unauthorized},
      {500, ConsentReason::server, AppsReason::server},
  };
  for (const auto& [status, consent, apps] : cases) {
    server.reply("GET", "/functions/v1/mcp/consent", status, json{{"error", "x"}});
    server.reply("GET", "/functions/v1/mcp/connected-apps", status, json{{"error", "x"}});
    EXPECT_EQ(readConsent().error().reason(), consent) << status;
    EXPECT_EQ(listApps().error().reason(), apps) << status;
  }
  // A 200 reply that is an array is still a failure. A request that gets no answer gives offline.
  server.reply("GET", "/functions/v1/mcp/connected-apps", 200, json::array());
  EXPECT_EQ(listApps().error().reason(), AppsReason::server);
  server.hang("GET", "/functions/v1/mcp/consent");
  EXPECT_EQ(readConsent().error().reason(), ConsentReason::offline);
}

TEST_F(AiConnectorWireTest, AnOversizedOrDeeplyNestedReplyFailsUnread) {
  // 5 << 20 is 5,242,880 characters, and the second body nests 15,000 arrays. Only the failure is
  // checked, not its reason.
  const std::string oversized = "[\"" + std::string(5 << 20, 'x') + "\"]";
  const std::string deep = std::string(15000, '[') + std::string(15000, ']');
  for (const std::string& body : {oversized, deep}) {
    server.replyText("GET", "/functions/v1/mcp/connected-apps", 200, body, "application/json");
    EXPECT_FALSE(listApps()) << body.size();
  }
}

TEST_F(AiConnectorWireTest, AccountDeletionOutcomes) {
  server.reply("POST", "/functions/v1/account-deletion", 200, json::object());
  EXPECT_TRUE(std::holds_alternative<BackendAccountDeleted>(deleteAccount("fresh-token")));
  const auto sent = server.requestsTo("/functions/v1/account-deletion").at(0);
  // An explicit token replaces the session token in the Authorization header, and the request has
  // no body.
  EXPECT_EQ(sent.header("Authorization"), "Bearer fresh-token");
  EXPECT_TRUE(sent.body.empty());

  // Without a token, the signed-in session's token is sent.
  EXPECT_TRUE(std::holds_alternative<BackendAccountDeleted>(deleteAccount(std::nullopt)));
  EXPECT_EQ(server.requestsTo("/functions/v1/account-deletion").at(1).header("Authorization"),
            "Bearer " + fakeJwt("user-1", kNowSeconds + 3600));

  server.reply("POST", "/functions/v1/account-deletion", 403, json{{"error", "not confirmed"}});
  EXPECT_TRUE(std::holds_alternative<BackendAccountDeletionNotConfirmed>(deleteAccount("t")));
  server.reply("POST", "/functions/v1/account-deletion", 500, nullptr);
  EXPECT_EQ(std::get<BackendAccountDeletionFailed>(deleteAccount("t")).reason, BackendAuthFailureReason::unknown);
  // A request that never reaches the backend counts as unknown here.
  server.hang("POST", "/functions/v1/account-deletion");
  EXPECT_EQ(std::get<BackendAccountDeletionFailed>(deleteAccount("t")).reason, BackendAuthFailureReason::unknown);
  // When the classifier is called directly with an io HttpClientError, it gives offline.
  EXPECT_EQ(std::get<BackendAccountDeletionFailed>(classifyAccountDeletionError(
                std::make_exception_ptr(HttpClientError(HttpClientError::Kind::io, "reset"))))
                .reason,
            BackendAuthFailureReason::offline);
}

}  // namespace
}  // namespace velmo::testing
