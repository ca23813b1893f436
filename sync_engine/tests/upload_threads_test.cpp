// The engine's uploads with the storage thread and the application thread
// apart: the database lives on a worker thread, the test thread runs the
// application loop, and the transport holds each batch until the test answers.
#include <gtest/gtest.h>

#include <future>

#include "fake_sync_service.h"
#include "synced_test_database.h"
#include "velmo/backend/http_client.h"
#include "velmo/base/worker_thread.h"
#include "velmo/sync_engine/sync_engine.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

class SignedInSession final : public SyncSessionSource {
 public:
  std::optional<SyncSession> currentSession() const override { return SyncSession{"token", "u"}; }
  bool sessionExpired() const override { return false; }
  void refreshSession(Callback<Outcome<std::optional<SyncSession>>> done) override { done(currentSession()); }
};

// Records each batch as the titles it carries and keeps its reply until answered.
class HeldTransport final : public ClientChangeTransport {
 public:
  void apply(std::vector<ClientChange> changes, std::string /*idempotencyKey*/,
             Callback<Outcome<std::vector<ClientChange>>> done) override {
    std::vector<std::string> titles;
    for (const auto& change : changes) titles.push_back(change.data.value("title", ""));
    batches.push_back(titles);
    held.push_back(std::move(done));
  }
  void applyOldest() {
    auto done = std::move(held.front());
    held.erase(held.begin());
    done(std::vector<ClientChange>{});
  }
  std::vector<std::vector<std::string>> batches;
  std::vector<Callback<Outcome<std::vector<ClientChange>>>> held;
};

class UploadThreadsTest : public ::testing::Test {
 public:
  UploadThreadsTest() {
    onStorage([this] { db = testing::openSyncedTestDatabase(fixedInstant); });
    store = std::make_shared<PowerSyncLocalStore>(
        PowerSyncLocalStore::Options{*db, storage, loop, http, nullptr, {}, std::chrono::milliseconds(5000)});
    engine = std::make_unique<PowerSyncSyncEngine>(
        store, SyncConnection{std::make_shared<SignedInSession>(), service.url(), transport, nullptr});
  }
  ~UploadThreadsTest() override {
    engine.reset();
    store.reset();
    // The database closes on its own thread, after the work already posted there.
    onStorage([this] { db.reset(); });
  }

  // Runs on the storage thread and waits for it.
  void onStorage(std::function<void()> work) {
    std::promise<void> ran;
    storage.post([&] {
      work();
      ran.set_value();
    });
    ran.get_future().wait();
  }
  void writeTitle(const std::string& title) {
    onStorage([&] {
      if (db->select("SELECT 1 FROM tasks WHERE id = 't1'").empty()) return testing::insertTask(*db, "t1", title);
      db->execute("UPDATE tasks SET title = ? WHERE id = 't1'", {title});
    });
  }
  std::int64_t queued() {
    std::int64_t count = -1;
    onStorage([&] { count = db->select("SELECT count(*) FROM ps_crud")[0][0].integer().value_or(-1); });
    return count;
  }
  // Lets every chain of storage work and application work started so far run
  // its course: each turn waits for the storage queue, then for the loop.
  void settle() {
    for (int turn = 0; turn < 4; ++turn) {
      bool reached = false;
      storage.post([&] { loop.post([&] { reached = true; }); });
      ASSERT_TRUE(loop.runUntil([&] { return reached; }));
    }
  }
  void connect() {
    service.script({{R"({"token_expires_in":3600})"}, true});
    engine->connect([](Outcome<void>) {});
  }
  bool runUntilBatches(std::size_t count) { return loop.runUntil([&] { return transport->batches.size() == count; }); }

  WorkerThread storage;
  testing::WorkLoop loop;
  std::shared_ptr<HttpClient> http = makeCurlHttpClient(loop);
  testing::FakeSyncService service;
  std::shared_ptr<HeldTransport> transport = std::make_shared<HeldTransport>();
  std::unique_ptr<LocalDatabase> db;
  std::shared_ptr<PowerSyncLocalStore> store;
  std::unique_ptr<PowerSyncSyncEngine> engine;
};

TEST_F(UploadThreadsTest, ARetryDuringABatchSendsEachTransactionOnceInQueueOrder) {
  for (const char* title : {"v1", "v2", "v3"}) writeTitle(title);
  connect();
  ASSERT_TRUE(runUntilBatches(1));

  bool retried = false;
  service.script({{R"({"token_expires_in":3600})"}, true});
  engine->retry([&](Outcome<void>) { retried = true; });
  ASSERT_TRUE(loop.runUntil([&] { return retried; }));
  writeTitle("v4");  // queues a change: the new connection wants to upload at once
  settle();
  EXPECT_EQ(transport->batches.size(), 1u) << "a second batch went out while the first was in flight";

  for (std::size_t sent = 1; sent <= 4; ++sent) {
    ASSERT_TRUE(runUntilBatches(sent));
    settle();
    ASSERT_EQ(transport->held.size(), 1u);
    transport->applyOldest();
  }
  ASSERT_TRUE(loop.runUntil([&] { return queued() == 0; }));
  EXPECT_EQ(transport->batches, (std::vector<std::vector<std::string>>{{"v1"}, {"v2"}, {"v3"}, {"v4"}}));
}

// The batch in flight is abandoned when its owner goes: its late reply
// completes nothing and reaches nothing freed.
TEST_F(UploadThreadsTest, ALateReplyAfterTheOwnerWentCompletesNothing) {
  struct Case {
    const char* name;
    std::function<void(UploadThreadsTest&)> leave;
  };
  const std::vector<Case> cases = {
      {"account cleared",
       [](UploadThreadsTest& test) {
         bool cleared = false;
         test.engine->exclusive([](SyncEngineTurn& turn, auto done) { turn.clearLocalData(done); },
                                [&](Outcome<void>) { cleared = true; });
         ASSERT_TRUE(test.loop.runUntil([&] { return cleared; }));
       }},
      {"engine and store destroyed",
       [](UploadThreadsTest& test) {
         test.engine.reset();
         test.store.reset();
       }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    transport->batches.clear();
    if (!engine) {
      store = std::make_shared<PowerSyncLocalStore>(
          PowerSyncLocalStore::Options{*db, storage, loop, http, nullptr, {}, std::chrono::milliseconds(5000)});
      engine = std::make_unique<PowerSyncSyncEngine>(
          store, SyncConnection{std::make_shared<SignedInSession>(), service.url(), transport, nullptr});
    }
    writeTitle("mine");
    connect();
    ASSERT_TRUE(runUntilBatches(1));
    each.leave(*this);
    writeTitle("next");  // the next account's first change
    const std::int64_t waiting = queued();
    transport->applyOldest();
    settle();
    EXPECT_EQ(queued(), waiting);
  }
}

TEST_F(UploadThreadsTest, AStoreDestroyedWithItsCountQueuedNeverAnswers) {
  bool answered = false;
  store->pendingUploadCount([&](Outcome<std::int64_t>) { answered = true; });
  engine.reset();
  store.reset();
  settle();
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace velmo
