// The sync client loop against a fake sync service: the rows reach the raw
// tables through the replication extension.
#include "velmo/sync_engine/sync_client.h"

#include <gtest/gtest.h>

#include "fake_sync_service.h"
#include "sync_lines.h"
#include "synced_test_database.h"
#include "velmo/backend/http_client.h"
#include "velmo/sync_engine/client_change.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using nlohmann::json;

// Numbered tokens, renewed after each invalidation; no uploads.
class TokenConnector final : public SyncClientConnector {
 public:
  explicit TokenConnector(std::string endpoint) : endpoint_(std::move(endpoint)) {}
  void fetchCredentials(Callback<Outcome<std::optional<SyncCredentials>>> done) override {
    if (std::exchange(invalidated_, false)) ++token_;
    done(SyncCredentials{endpoint_, "token-" + std::to_string(token_), "u"});
  }
  void invalidateCredentials() override { invalidated_ = true; }
  void uploadData(Callback<Outcome<bool>> done) override { done(false); }

 private:
  std::string endpoint_;
  int token_ = 1;
  bool invalidated_ = false;
};

class SyncClientTest : public ::testing::Test {
 protected:
  void connect() { client->connect(std::make_shared<TokenConnector>(service.url())); }
  void TearDown() override {
    bool stopped = false;
    client->disconnect([&] { stopped = true; });
    EXPECT_TRUE(loop.runUntil([&] { return stopped; }));
  }

  std::int64_t taskCount() { return db->select("SELECT count(*) FROM tasks")[0][0].integer().value_or(-1); }
  bool runUntilTasks(std::int64_t count) { return loop.runUntil([&] { return taskCount() == count; }); }
  std::vector<std::string> taskLines(int from, int to) {
    for (int i = from; i < to; ++i) bucket.put("tasks", testing::taskRow("t" + std::to_string(i), "Task"));
    return bucket.checkpointLines();
  }

  testing::WorkLoop loop;
  testing::FakeSyncService service;
  std::unique_ptr<LocalDatabase> db =
      testing::openSyncedTestDatabase([] { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; });
  testing::SyncBucketFixture bucket{"user_tasks"};
  std::shared_ptr<SyncClient> client =
      SyncClient::create({*db, loop, loop, makeCurlHttpClient(loop), {}, std::chrono::milliseconds(5000)});
};

TEST_F(SyncClientTest, AFirstSyncOfAFewHundredRowsThenAnIncrementalCheckpoint) {
  auto lines = taskLines(0, 300);
  const auto more = taskLines(300, 310);
  lines.insert(lines.end(), more.begin(), more.end());
  service.script({lines, true});
  connect();
  ASSERT_TRUE(runUntilTasks(310));
  EXPECT_TRUE(loop.runUntil([&] { return client->status().connected() && client->status().facts().hasSynced == true; }));
  const auto facts = client->status().facts();
  EXPECT_EQ(facts.hasSynced, true);
  ASSERT_TRUE(facts.lastSyncedAt);
  // Read as an instant of this century.
  EXPECT_GT(*facts.lastSyncedAt, Instant{std::chrono::sys_days{std::chrono::year{2020} / 1 / 1}});
  EXPECT_LT(*facts.lastSyncedAt, Instant{std::chrono::sys_days{std::chrono::year{2100} / 1 / 1}});
  EXPECT_EQ(service.tokens(), std::vector<std::string>{"Token token-1"});
}

TEST_F(SyncClientTest, ADroppedConnectionIsRetriedAfterTheDelay) {
  service.script({taskLines(0, 5), false});
  service.script({taskLines(5, 8), true});
  connect();
  ASSERT_TRUE(runUntilTasks(5));
  // The retry waits for its delay on the scheduler's clock.
  EXPECT_EQ(service.tokens().size(), 1u);
  // The drop reaches the client on its own time: the clock moves on by the
  // retry delay at every turn until the retry has reconnected.
  ASSERT_TRUE(loop.runUntil([&] {
    if (service.tokens().size() < 2) loop.advanceBy(std::chrono::milliseconds(5000));
    return taskCount() == 8;
  }));
  EXPECT_EQ(service.tokens().size(), 2u);
}

TEST_F(SyncClientTest, AnExpiredTokenIsRefreshedAndTheStreamReopened) {
  service.script({{json{{"token_expires_in", 0}}.dump()}, true});
  service.script({taskLines(0, 3), true});
  connect();
  // The stream closes and opens again after the retry delay, with a new token.
  ASSERT_TRUE(loop.runUntil([&] {
    if (service.tokens().size() < 2) loop.advanceBy(std::chrono::milliseconds(5000));
    return taskCount() == 3;
  }));
  EXPECT_EQ(service.tokens(), (std::vector<std::string>{"Token token-1", "Token token-2"}));
}

}  // namespace
}  // namespace velmo
