// The change batch procedure and the sync stream over real HTTP.
#include <sqlite3.h>

#include "local_backend_fixture.h"
#include "sync_stream_reader.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/change_upload.h"

namespace velmo {
namespace {

using nlohmann::json;
using testing::SyncStreamReader;

// Every batch in this file is posted here, wrapped as an object whose "changes" array holds the
// operations in the order they are applied.
constexpr const char* kApply = "/rest/v1/rpc/apply_client_changes";

// Fills every column the tests expect a task PUT to need; the refusal cases copy this and then
// drop or add a single key, so each copy is wrong in exactly one way.
json taskData(const std::string& userId, const std::string& title) {
  return {{"access_scope_id", userId}, {"user_id", userId},     {"title", title},      {"status", "active"},
          {"home_type", "inbox"},      {"when_kind", "anytime"}, {"when_slot", "day"}, {"sort_key", "5"},
          {"created_at", "2026-01-05T00:00:00.000Z"},            {"updated_at", "2026-01-05T00:00:00.000Z"}};
}
// The row id travels beside "data", not inside it; the rows read back from the stream are checked
// to carry no "id" key.
json putTask(const std::string& id, const std::string& userId, const std::string& title) {
  return {{"op", "PUT"}, {"table", "tasks"}, {"id", id}, {"data", taskData(userId, title)}};
}
// A placement is keyed by user and item key, so a second placement of the same item for the same
// user is refused with 409 in the refusal test.
json placement(const std::string& id, const std::string& userId, const std::string& itemKey) {
  return {{"op", "PUT"},
          {"table", "sidebar_placements"},
          {"id", id},
          {"data",
           {{"user_id", userId}, {"item_key", itemKey}, {"region", "top"}, {"position", 1},
            {"created_at", "c"}, {"updated_at", "u"}}}};
}

// The user id goes into row data as owner, and the token is sent as the bearer on every request.
struct Account {
  std::string userId;
  std::string token;
};

class ChangeServiceTest : public testing::LocalBackendTest {
 protected:
  // Each call signs in anonymously, so every call yields a new, separate user.
  Account account() {
    const json session = anonymousSession();
    return {session["user"]["id"], session["access_token"]};
  }
  // An empty key sends no Idempotency-Key header, so that batch is never matched against an
  // earlier one.
  testing::HttpReply apply(const Account& who, const json& changes, const std::string& key = "") {
    httplib::Headers headers;
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    return send("POST", kApply, json{{"changes", changes}}, who.token, headers);
  }
  // The rows a fresh client of the account receives, by id: the data of each
  // operation that is not a removal or a move.
  std::map<std::string, json> rowsOf(const Account& who) {
    // Waiting for exactly one checkpoint_complete means the whole first download has arrived
    // before the lines are read.
    SyncStreamReader stream(service->port(), who.token, json{{"buckets", json::array()}});
    // EXPECT rather than ASSERT because the helper returns a value; on a timeout the map is built
    // from whatever lines did arrive.
    EXPECT_TRUE(stream.waitFor([](const auto& lines) { return SyncStreamReader::count(lines, "checkpoint_complete") == 1; }));
    std::map<std::string, json> rows;
    for (const auto& line : stream.lines()) {
      if (!line.contains("data")) continue;
      // Operations are replayed in arrival order: a later PUT of an id replaces the earlier data,
      // REMOVE drops it, and any other op, such as MOVE, changes nothing.
      for (const auto& op : line["data"]["data"]) {
        // The row data arrives as a JSON string inside the operation and must be parsed a second
        // time.
        if (op["op"] == "PUT") rows[op["object_id"]] = json::parse(op["data"].get<std::string>());
        if (op["op"] == "REMOVE") rows.erase(op["object_id"]);
      }
    }
    return rows;
  }
};

// Traced: t1 and t2 are put, t1's title is patched to "One!", and t2 is deleted, so exactly one
// row, t1, must come back.
TEST_F(ChangeServiceTest, ABatchPutsPatchesAndDeletesTheUsersRows) {
  const Account ada = account();
  const auto reply = apply(ada, json::array({putTask("t1", ada.userId, "One"), putTask("t2", ada.userId, "Two"),
                                             {{"op", "PATCH"}, {"table", "tasks"}, {"id", "t1"}, {"data", {{"title", "One!"}}}},
                                             {{"op", "DELETE"}, {"table", "tasks"}, {"id", "t2"}}}));
  ASSERT_EQ(reply.status, 200) << reply.text;
  EXPECT_EQ(reply.body, (json{{"applied", true}}));
  const auto rows = rowsOf(ada);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows.at("t1")["title"], "One!");
  // The patch carried only the title, so a status in the streamed row shows that the stored row
  // was merged and sent whole.
  EXPECT_EQ(rows.at("t1")["status"], "active") << "the row is sent whole";
  EXPECT_FALSE(rows.at("t1").contains("id"));
}

TEST_F(ChangeServiceTest, ARefusedBatchAppliesNothingAndCarriesTheCodeTheClientClassifies) {
  const Account ada = account();
  const Account bob = account();
  // Seeds a task owned by the second account for the first to try to take, and an "inbox"
  // placement that a second placement then collides with.
  ASSERT_EQ(apply(bob, json::array({putTask("bobs", bob.userId, "Bob's")})).status, 200);
  ASSERT_EQ(apply(ada, json::array({placement("p1", ada.userId, "inbox")})).status, 200);

  // All three use id t9 and differ from a valid put in one field only: no title, an extra column,
  // or an object as the title.
  json untitled = putTask("t9", ada.userId, "x");
  untitled["data"].erase("title");
  json strangeColumn = putTask("t9", ada.userId, "x");
  strangeColumn["data"]["colour"] = "red";
  json objectValue = putTask("t9", ada.userId, "x");
  objectValue["data"]["title"] = json{{"a", 1}};
  struct Case {
    const char* what;
    json bad;
    int status;
    const char* code;
  };
  // Each case pairs the expected HTTP status with the "code" field of the error body.
  const std::vector<Case> cases = {
      {"another user's row", putTask("bobs", ada.userId, "Mine now"), 403, "42501"},
      {"a row naming another user", putTask("t9", bob.userId, "For Bob"), 403, "42501"},
      {"a second placement of one item", placement("p2", ada.userId, "inbox"), 409, "23505"},
      {"a missing required column", untitled, 400, "23502"},
      {"an unknown column", strangeColumn, 400, "42703"},
      {"an unknown table", json{{"op", "PUT"}, {"table", "users"}, {"id", "x"}, {"data", json::object()}}, 404, "42P01"},
      {"an unknown operation", json{{"op", "UPSERT"}, {"table", "tasks"}, {"id", "x"}, {"data", json::object()}}, 400,
       "22023"},
      {"a value that is an object", objectValue, 400, "22P02"},
      {"a change that is not an object", json("PUT"), 400, "22023"},
  };
  // Each bad change follows a valid put of "first" in the same batch, so any leftover "first" row
  // would show that part of a refused batch was kept.
  for (const auto& c : cases) {
    const auto reply = apply(ada, json::array({putTask("first", ada.userId, "Applied first"), c.bad}));
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.text;
    EXPECT_EQ(reply.body.value("code", ""), c.code) << c.what;
    // Rebuilds the error the client would have thrown from this reply; every refusal here must be
    // classified as not transient, unlike the locked-database case below.
    const auto failure = classifyChangeUploadError(std::make_exception_ptr(
        RestError(reply.body.value("message", ""), reply.body.value("code", ""), reply.status)));
    EXPECT_FALSE(failure.isTransient()) << c.what;
  }
  const auto rows = rowsOf(ada);
  EXPECT_FALSE(rows.contains("first")) << "a refused batch leaves nothing behind";
  // The attempt to take over the other account's row left its title as it was seeded.
  EXPECT_EQ(rowsOf(bob).at("bobs")["title"], "Bob's");

  // Deleting or patching another user's row changes nothing, as if it were not there.
  EXPECT_EQ(apply(ada, json::array({{{"op", "DELETE"}, {"table", "tasks"}, {"id", "bobs"}},
                                    {{"op", "PATCH"}, {"table", "tasks"}, {"id", "bobs"}, {"data", {{"title", "x"}}}}}))
                .status,
            200);
  // The DELETE and PATCH aimed at the other account's row still return 200, yet its title is
  // unchanged.
  EXPECT_EQ(rowsOf(bob).at("bobs")["title"], "Bob's");

  // Even an empty batch is refused when the token is invalid, with PGRST301 as the body's code.
  EXPECT_EQ(send("POST", kApply, json{{"changes", json::array()}}, std::string("not-a-token")).body["code"], "PGRST301");
}

TEST_F(ChangeServiceTest, ABatchMeetingALockedDatabaseIsASerializationFailureWorthRetrying) {
  const Account ada = account();
  // A second connection opened directly on the service's database file, outside HTTP.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / "data" / "local-backend.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, so the service cannot begin its own write
  // transaction while this connection holds it.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto reply = apply(ada, json::array({putTask("t1", ada.userId, "One")}));
  // The lock is released right after the reply, before any check, so that the retry at the end
  // runs against an unlocked database.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(reply.body["code"], "40001") << reply.text;
  const auto failure = classifyChangeUploadError(
      std::make_exception_ptr(RestError(reply.body["message"], reply.body["code"], reply.status)));
  // This one failure must be classified as transient, which the refusals above must not be.
  EXPECT_TRUE(failure.isTransient());
  // The same batch is accepted once the lock is gone.
  EXPECT_EQ(apply(ada, json::array({putTask("t1", ada.userId, "One")})).status, 200);
}

TEST_F(ChangeServiceTest, ABatchSentAgainUnderItsKeyIsAnsweredWithoutBeingAppliedAgain) {
  const Account ada = account();
  const json first = json::array({putTask("t1", ada.userId, "First")});
  // Two batches under two keys; the second overwrites t1's title with "Second".
  ASSERT_EQ(apply(ada, first, "client-a:1").status, 200);
  ASSERT_EQ(apply(ada, json::array({putTask("t1", ada.userId, "Second")}), "client-a:2").status, 200);
  // The first batch's reply was lost; the client sends it again.
  const auto replay = apply(ada, first, "client-a:1");
  EXPECT_EQ(replay.status, 200);
  EXPECT_EQ(replay.body, (json{{"applied", true}}));
  EXPECT_EQ(rowsOf(ada).at("t1")["title"], "Second");

  // Another body under a used key is a batch of its own; so is one without a key.
  ASSERT_EQ(apply(ada, json::array({putTask("t1", ada.userId, "Third")}), "client-a:1").status, 200);
  EXPECT_EQ(rowsOf(ada).at("t1")["title"], "Third");
  // Keys belong to their user.
  const Account bob = account();
  // The second account reuses a key the first account already used, and its batch is still
  // applied.
  ASSERT_EQ(apply(bob, json::array({putTask("b1", bob.userId, "Bob's")}), "client-a:2").status, 200);
  EXPECT_TRUE(rowsOf(bob).contains("b1"));
}

// Reuses the change fixture and its helpers under a separate name for the stream tests.
class SyncServiceTest : public ChangeServiceTest {};

TEST_F(SyncServiceTest, TheFirstCheckpointCarriesTheBucketsChecksumAndAResumedStreamOnlyWhatIsNew) {
  const Account ada = account();
  const Account bob = account();
  // Two puts, then a patch of t1 in a later batch; the other account's row must not appear in this
  // account's bucket.
  ASSERT_EQ(apply(ada, json::array({putTask("t1", ada.userId, "One"), putTask("t2", ada.userId, "Two")})).status, 200);
  ASSERT_EQ(apply(ada, json::array({{{"op", "PATCH"}, {"table", "tasks"}, {"id", "t1"}, {"data", {{"title", "1"}}}}})).status,
            200);
  ASSERT_EQ(apply(bob, json::array({putTask("b1", bob.userId, "Bob's")})).status, 200);

  SyncStreamReader stream(service->port(), ada.token, json{{"buckets", json::array()}, {"client_id", "c1"}});
  ASSERT_TRUE(stream.waitFor([](const auto& lines) { return SyncStreamReader::count(lines, "checkpoint_complete") == 1; }));
  const auto lines = stream.lines();
  // The first streamed line is the checkpoint, listing each bucket with its checksum and operation
  // count.
  const json checkpoint = lines.front().at("checkpoint");
  ASSERT_EQ(checkpoint["buckets"].size(), 1u);
  const json bucket = checkpoint["buckets"][0];
  // Unsigned addition wraps modulo 2^32; comparing it as int32 against the bucket's checksum lets
  // a total past 2^31 match a negative checksum.
  std::uint32_t sum = 0;
  std::vector<std::string> ops;
  for (const auto& line : lines) {
    if (!line.contains("data")) continue;
    EXPECT_EQ(line["data"]["bucket"], bucket["bucket"]);
    for (const auto& op : line["data"]["data"]) {
      sum += op["checksum"].get<std::uint32_t>();
      ops.push_back(op["op"].get<std::string>() + (op.contains("object_id") ? " " + op["object_id"].get<std::string>() : ""));
    }
  }
  EXPECT_EQ(bucket["checksum"].get<std::int32_t>(), static_cast<std::int32_t>(sum));
  // Three operations remain: a MOVE in place of t1's first put, the put of t2, and the later put
  // of t1.
  EXPECT_EQ(bucket["count"], 3);
  // The first write of t1 is replaced by the later one: only its checksum travels.
  EXPECT_EQ(ops, (std::vector<std::string>{"MOVE", "PUT t2", "PUT t1"}));
  const auto complete =
      std::find_if(lines.begin(), lines.end(), [](const json& line) { return line.contains("checkpoint_complete"); });
  // The checkpoint_complete line must name the same last operation as the opening checkpoint.
  EXPECT_EQ((*complete)["checkpoint_complete"]["last_op_id"], checkpoint["last_op_id"]);

  // Resuming the bucket after the checkpoint's last op id, with nothing written since, must end
  // its first checkpoint without any data line.
  SyncStreamReader resumed(service->port(), ada.token,
                           json{{"buckets", json::array({{{"name", bucket["bucket"]}, {"after", checkpoint["last_op_id"]}}})}});
  ASSERT_TRUE(resumed.waitFor([](const auto& seen) { return SyncStreamReader::count(seen, "checkpoint_complete") == 1; }));
  EXPECT_EQ(SyncStreamReader::count(resumed.lines(), "data"), 0u);
}

TEST_F(SyncServiceTest, AnUploadReachesTheOtherOpenStreamWithinASecondWithTheWriteCheckpoint) {
  const Account ada = account();
  // Two streams for one account, told apart only by client id.
  SyncStreamReader other(service->port(), ada.token, json{{"client_id", "device-b"}});
  SyncStreamReader own(service->port(), ada.token, json{{"client_id", "device-a"}});
  // Builds a predicate that is true once exactly n checkpoint_complete lines have arrived: 1 is
  // the first download, 2 follows the upload's diff.
  const auto completed = [](std::size_t n) {
    return [n](const auto& lines) { return SyncStreamReader::count(lines, "checkpoint_complete") == n; };
  };
  ASSERT_TRUE(other.waitFor(completed(1)));
  ASSERT_TRUE(own.waitFor(completed(1)));

  ASSERT_EQ(apply(ada, json::array({putTask("t1", ada.userId, "From A")})).status, 200);
  // Timing starts after the upload is acknowledged, so the limit covers only delivery to the other
  // stream.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(other.waitFor(completed(2), std::chrono::seconds(1)));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  const auto lines = other.lines();
  const auto diff = std::find_if(lines.begin(), lines.end(), [](const json& l) { return l.contains("checkpoint_diff"); });
  ASSERT_NE(diff, lines.end());
  EXPECT_EQ((*diff)["checkpoint_diff"]["updated_buckets"].size(), 1u);
  // The account had no rows before, so its one data line is the upload itself.
  EXPECT_EQ(SyncStreamReader::count(lines, "data"), 1u);

  // Device A asks for a write checkpoint: its own stream, and only its own, names it.
  const auto checkpoint =
      sendRaw("GET", "/write-checkpoint2.json?client_id=device-a", "", {{"Authorization", "Token " + ada.token}});
  ASSERT_EQ(checkpoint.status, 200);
  EXPECT_EQ(checkpoint.body["data"]["write_checkpoint"], "1");
  ASSERT_TRUE(own.waitFor([](const auto& seen) {
    return std::ranges::any_of(seen, [](const json& l) {
      return l.contains("checkpoint_diff") && l["checkpoint_diff"]["write_checkpoint"] == "1";
    });
  }));
  // No diff on device-b's stream carries a write checkpoint.
  for (const auto& line : other.lines()) {
    if (line.contains("checkpoint_diff")) {
      EXPECT_TRUE(line["checkpoint_diff"]["write_checkpoint"].is_null());
    }
  }
}

TEST_F(SyncServiceTest, StreamsSayWhenTheTokenEndsAndRefuseABadOne) {
  const Account ada = account();
  // An invalid token ends the stream with status 401.
  SyncStreamReader refused(service->port(), "not-a-token", json::object());
  ASSERT_TRUE(refused.waitForEnd());
  EXPECT_EQ(refused.status(), 401);

  SyncStreamReader stream(service->port(), ada.token, json::object());
  // A keep-alive line reports the token's remaining seconds; a fresh token must have more than
  // 3500 left.
  ASSERT_TRUE(stream.waitFor([](const auto& lines) { return SyncStreamReader::count(lines, "token_expires_in") >= 1; }));
  const auto alive = stream.lines();
  const auto keepAlive = std::find_if(alive.begin(), alive.end(), [](const json& l) { return l.contains("token_expires_in"); });
  EXPECT_GT((*keepAlive)["token_expires_in"].get<int>(), 3500);

  // An hour of clock skew carries the token past its end; the stream's last line is then
  // token_expires_in 0, and the stream closes.
  clockSkewSeconds = 3600;
  ASSERT_TRUE(stream.waitForEnd());
  EXPECT_EQ(stream.lines().back(), (json{{"token_expires_in", 0}}));
}

}  // namespace
}  // namespace velmo
