/*
 * Tests how a batch of local changes becomes JSON, goes to the apply_client_changes procedure, and
 * how the reply or failure is turned into refused positions or a failure reason. The pure
 * functions are checked first: the entry's JSON form, refusedPositions on parsed replies for a
 * batch of three, and classifyChangeUploadError on thrown errors. ChangeUploadWireTest then drives
 * the whole path through BackendTest's fake backend and real HTTP client. It checks the request
 * body and headers, what reaches the error reporter, and how a hanging or stopped server maps to
 * offline.
 */
#include "backend_fixture.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/base/errors.h"

namespace velmo::testing {
namespace {

using Reason = BackendChangeUploadFailureReason;
using Op = BackendChangeUploadOperation;

// Members come out in op, table, id, data order. Put and patch keep their data, even an empty
// object, but a delete drops it even when the entry holds some.
TEST(ChangeUploadEntryTest, JsonFormKeepsMemberOrderAndLeavesDataOutOfDeletes) {
  EXPECT_EQ((BackendChangeUploadEntry{Op::put, "tasks", "t1", json{{"title", "A"}}}.toJson().dump()),
            R"({"op":"PUT","table":"tasks","id":"t1","data":{"title":"A"}})");
  EXPECT_EQ((BackendChangeUploadEntry{Op::patch, "tags", "g1", json::object()}.toJson().dump()),
            R"({"op":"PATCH","table":"tags","id":"g1","data":{}})");
  EXPECT_EQ((BackendChangeUploadEntry{Op::del, "areas", "a1", json{{"x", 1}}}.toJson().dump()),
            R"({"op":"DELETE","table":"areas","id":"a1"})");
}

// In these cases a reply is read when it has applied true or a non-empty rejected list of objects
// whose integer indices fall inside the batch. Positions come back sorted with duplicates kept, so
// indices 2 and 0 give 0, 2.
TEST(RefusedPositionsTest, ReadsPositionsAndCountsAnUnreadableReplyAsTransient) {
  struct Case {
    const char* reply;
    std::optional<std::vector<int>> positions;  // none: a transient server failure
  };
  const std::vector<Case> cases = {
      {R"({"applied": true})", std::vector<int>{}},
      {R"({"applied": true, "rejected": []})", std::vector<int>{}},
      {R"({"rejected": [{"index": 2}, {"index": 0}]})", std::vector<int>{0, 2}},
      {R"({"rejected": [{"index": 1}, {"index": 1}]})", std::vector<int>{1, 1}},
      {R"({"applied": true, "rejected": [{"index": 0}]})", std::vector<int>{0}},
      // Replies that cannot be read keep the batch queued instead of dropping it.
      {R"({"rejected": []})", std::nullopt},
      {R"({})", std::nullopt},
      {R"({"applied": false})", std::nullopt},
      {R"([])", std::nullopt},
      {R"({"rejected": [{"index": 3}]})", std::nullopt},
      {R"({"rejected": [{"index": -1}]})", std::nullopt},
      {R"({"rejected": [{"index": "1"}]})", std::nullopt},
      {R"({"rejected": [1]})", std::nullopt},
  };
  for (const auto& [reply, positions] : cases) {
    // The batch size is 3, so an index of 3 or -1 makes the whole reply unreadable rather than
    // being skipped.
    const auto result = refusedPositions(json::parse(reply), 3);
    if (positions) {
      ASSERT_TRUE(result) << reply;
      EXPECT_EQ(*result, *positions) << reply;
    } else {
      ASSERT_FALSE(result) << reply;
      // An unreadable reply must be a transient server failure, so the caller keeps the batch
      // instead of treating it as refused.
      EXPECT_EQ(result.error().reason(), Reason::server) << reply;
      EXPECT_TRUE(result.error().isTransient()) << reply;
    }
  }
}

TEST(ClassifyChangeUploadErrorTest, RestCodesDecideBetweenTransientAndRejected) {
  // Every error is built with HTTP status 400, so the reason comes from the code string alone. For
  // example "503" maps to server and "429" to rate-limited despite the 400.
  const std::vector<std::pair<std::string, Reason>> cases = {
      {"23505", Reason::rejected},     {"PGRST116", Reason::rejected},    {"22P02", Reason::rejected},
      {"422", Reason::rejected},       {"409", Reason::rejected},         {"40001", Reason::server},
      {"08006", Reason::server},       {"XX000", Reason::server},         {"503", Reason::server},
      {"PGRST000", Reason::server},    {"PGRST300", Reason::server},      {"429", Reason::rateLimited},
      {"401", Reason::unauthenticated}, {"403", Reason::unauthenticated}, {"PGRST301", Reason::unauthenticated},
      {"408", Reason::offline},        {"302", Reason::unknown},          {"4000", Reason::unknown},
      {"", Reason::unknown},
      // A backend without the procedure: missing deployment, not a bad batch.
      {"404", Reason::server},         {"PGRST202", Reason::server},
  };
  for (const auto& [code, reason] : cases) {
    const auto failure = classifyChangeUploadError(std::make_exception_ptr(RestError("m", code, 400)));
    EXPECT_EQ(failure.reason(), reason) << code;
    // Only rejected is a permanent failure; every other reason, unknown included, must report
    // itself as transient.
    EXPECT_EQ(failure.isTransient(), reason != Reason::rejected) << code;
  }
}

// Errors without a REST code are sorted by their type. A connection error or a retryable auth
// fetch is offline, an auth API error with 401 is unauthenticated, and any other exception is
// unknown.
TEST(ClassifyChangeUploadErrorTest, OtherErrorsByKind) {
  EXPECT_EQ(classifyChangeUploadError(
                std::make_exception_ptr(HttpClientError(HttpClientError::Kind::connection, "refused")))
                .reason(),
            Reason::offline);
  EXPECT_EQ(classifyChangeUploadError(std::make_exception_ptr(AuthRetryableFetchError("down"))).reason(),
            Reason::offline);
  EXPECT_EQ(classifyChangeUploadError(std::make_exception_ptr(AuthApiError("bad jwt", "bad_jwt", 401))).reason(),
            Reason::unauthenticated);
  EXPECT_EQ(classifyChangeUploadError(std::make_exception_ptr(std::runtime_error("odd"))).reason(), Reason::unknown);
  const auto rejected = BackendChangeUploadFailure::rejected(nullptr);
  // A failure that was already classified keeps its own reason when it is classified again.
  EXPECT_EQ(classifyChangeUploadError(std::make_exception_ptr(rejected)).reason(), Reason::rejected);
  // what() names the failure kind, adds the reason for transient ones, and prints "none" for a
  // null cause.
  EXPECT_STREQ(rejected.what(), "BackendRejectedChangeUploadFailure(cause: none)");
  EXPECT_STREQ(BackendChangeUploadFailure::transient(Reason::offline, nullptr).what(),
               "BackendTransientChangeUploadFailure(BackendChangeUploadFailureReason.offline, cause: none)");
}

class ChangeUploadWireTest : public BackendTest {
 protected:
  static constexpr const char* path = "/rest/v1/rpc/apply_client_changes";
  // The put's title is marked private so the reporting tests can check that it never leaks into a
  // report.
  const std::vector<BackendChangeUploadEntry> batch = {
      {Op::put, "tasks", "t1", json{{"title", "Private title"}}},
      {Op::del, "tags", "g1", json::object()},
  };

  // await throws if the loop gives up before the call answers, so a stuck request fails the test
  // instead of hanging it.
  ChangeUploadResult apply(const std::string& key = "") {
    return await<ChangeUploadResult>([&](auto done) { backend->changeUpload().apply(batch, key, done); });
  }
};

TEST_F(ChangeUploadWireTest, SendsTheBatchWithTheSessionTokenToTheApiSchema) {
  start();
  // Signing in first makes the Authorization header carry the access token from sessionJson, which
  // expires an hour after kNowSeconds.
  signInAs(userJson("user-1"));
  // A reply that refuses only index 1 succeeds as a result holding that one position.
  server.reply("POST", path, 200, json{{"applied", true}, {"rejected", json::array({{{"index", 1}}})}});
  const auto result = apply("client-1:7:42");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, std::vector<int>{1});
  const auto sent = server.requestsTo(path).at(0);
  EXPECT_EQ(sent.body,
            R"({"changes":[{"op":"PUT","table":"tasks","id":"t1","data":{"title":"Private title"}},)"
            R"({"op":"DELETE","table":"tags","id":"g1"}]})");
  EXPECT_EQ(sent.header("Content-Profile"), "api");
  EXPECT_EQ(sent.header("Idempotency-Key"), "client-1:7:42");
  EXPECT_EQ(sent.header("apikey"), "publishable-key");
  EXPECT_EQ(sent.header("Authorization"), "Bearer " + fakeJwt("user-1", kNowSeconds + 3600));
  // A partly refused batch is a normal result and sends nothing to the error reporter.
  EXPECT_TRUE(reporter->reports().empty());
}

TEST_F(ChangeUploadWireTest, ARefusedBatchIsReportedByItsCodesOnly) {
  start();
  server.reply("POST", path, 409, json{{"code", "23505"}, {"message", "duplicate key: Private title"}});
  const auto result = apply();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().reason(), Reason::rejected);
  const auto reports = reporter->reports();
  ASSERT_EQ(reports.size(), 1U);
  // The tags hold the code, the status and a count of operations per table. Tables are sorted by
  // name, although tasks comes first in the batch.
  EXPECT_EQ(reports[0].tags.at("code"), "23505");
  EXPECT_EQ(reports[0].tags.at("status"), "409");
  EXPECT_EQ(reports[0].tags.at("changes"), "tags:DELETEx1,tasks:PUTx1");
  // Neither the tags nor the message may contain the private title, which appears both in the
  // batch and in the server's message.
  for (const auto& [key, value] : reports[0].tags) EXPECT_FALSE(value.contains("Private")) << key;
  EXPECT_FALSE(reports[0].message.contains("Private"));
}

TEST_F(ChangeUploadWireTest, FailingAndMalformedRepliesStayQueued) {
  struct Case {
    int status;
    std::string body;
    std::string contentType;
    Reason reason;
  };
  const std::vector<Case> cases = {
      {404, "<html>Not Found</html>", "text/html", Reason::server},  // a proxy without the procedure
      {404, R"({"code":"PGRST202","message":"Could not find the function"})", "application/json", Reason::server},
      {503, "", "text/plain", Reason::server},
      {200, "not json", "application/json", Reason::server},
      {200, "{}", "application/json", Reason::server},
      {401, R"({"code":"PGRST301","message":"JWT expired"})", "application/json", Reason::unauthenticated},
      {429, "", "text/plain", Reason::rateLimited},
  };
  start();
  for (const auto& [status, body, contentType, reason] : cases) {
    // Each iteration replaces the canned reply for the path before the next apply.
    server.replyText("POST", path, status, body, contentType);
    const auto result = apply();
    ASSERT_FALSE(result) << status << " " << body;
    EXPECT_EQ(result.error().reason(), reason) << status << " " << body;
  }
  // Transient failures stay queued quietly; none of these cases reaches the reporter.
  EXPECT_TRUE(reporter->reports().empty());
}

TEST_F(ChangeUploadWireTest, ASlowOrUnreachableBackendIsOffline) {
  start();
  // The request never answers, so the 2000 ms request timeout set in options() ends it as offline.
  server.hang("POST", path);
  EXPECT_EQ(apply().error().reason(), Reason::offline);

  // Nothing listens on the port of a server that has stopped.
  std::string deadUrl;
  {
    // The server is destroyed at the end of this block, leaving a URL whose port has no listener.
    FakeBackend gone;
    deadUrl = gone.url();
  }
  BackendOptions deadOptions = options(BackendSessionStore::memory);
  auto built = loop.await<Outcome<std::shared_ptr<Backend>>>(
      [&](auto done) { initializeBackend(deadOptions, {deadUrl, "k", ""}, done); });
  ASSERT_TRUE(built && *built);
  // The refused connection is classified as offline, the same reason as the timeout above.
  const auto result = await<ChangeUploadResult>([&](auto done) { (**built)->changeUpload().apply(batch, "", done); });
  EXPECT_EQ(result.error().reason(), Reason::offline);
}

}  // namespace
}  // namespace velmo::testing
