// The sync engine over the real extension, a fake sync service and the real
// backend client talking to a fake backend, all on 127.0.0.1.
#include "velmo/sync_engine/sync_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_sync_service.h"
#include "sync_lines.h"
#include "synced_test_database.h"
#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/http_client.h"
#include "velmo/base/worker_thread.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using nlohmann::json;

constexpr const char* kApplyPath = "/rest/v1/rpc/apply_client_changes";

// Passed as the clock to every test database, so each run sees the same instant.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

// Holds nothing: reads give no value, and writes and removes are dropped, so nothing outlives the
// test.
class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

// A session whose token the test controls; refreshes give the next number.
class TestSessionSource final : public SyncSessionSource {
 public:
  // Gives no session while signed out; otherwise the token is named by the counter, so the first
  // session is "token-1" and each successful refresh gives the next number.
  std::optional<SyncSession> currentSession() const override {
    if (!signedIn) return std::nullopt;
    return SyncSession{"token-" + std::to_string(token), "u"};
  }
  bool sessionExpired() const override { return expired; }
  // Counts every attempt, failed ones too. A failure leaves the token and the expired flag as they
  // were; a success moves the token on (1 to "token-2"), clears the expired flag and reports the
  // new session.
  void refreshSession(Callback<Outcome<std::optional<SyncSession>>> done) override {
    ++refreshes;
    if (refreshFails) return done(errorOf(std::runtime_error("offline")));
    ++token;
    expired = false;
    done(currentSession());
  }

  // Switches the tests flip between calls; refreshes lets them check how often a renewal was asked
  // for.
  bool signedIn = true;
  bool expired = false;
  bool refreshFails = false;
  int token = 1;
  int refreshes = 0;
};

class SyncEngineTest : public ::testing::Test {
 protected:
  // Builds the real backend against the fake backend server with in-memory sessions, then the
  // engine with this session source, the fake sync service and an upload adapter over the
  // backend's change upload.
  void SetUp() override {
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &loop;
    options.secretStore = std::make_shared<NoSecrets>();
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>([&](auto done) {
      initializeBackend(options, {backendServer.url(), "publishable-key", service.url()}, done);
    });
    // The outer check fails if initialization never finished on the loop, the inner one if it
    // finished with an error.
    ASSERT_TRUE(built && *built);
    backend = **built;
    engine = makeEngine(SyncConnection{session, service.url(),
                                       std::make_shared<ClientChangeTransportAdapter>(backend->changeUpload()),
                                       reporter});
  }
  // Disconnects inside an exclusive turn and waits for it, so no stream or upload is still running
  // once the fixture's members are destroyed.
  void TearDown() override {
    if (!engine) return;
    bool stopped = false;
    engine->exclusive([](SyncEngineTurn& turn, auto done) { turn.disconnect(done); }, [&](auto) { stopped = true; });
    EXPECT_TRUE(loop.runUntil([&] { return stopped; }));
  }

  // Replaces store as well, so after a second call store belongs to the newest engine. The 5000 ms
  // is the same span the authentication test advances the loop by to reach the next attempt.
  std::unique_ptr<PowerSyncSyncEngine> makeEngine(std::optional<SyncConnection> connection) {
    store = std::make_shared<PowerSyncLocalStore>(
        PowerSyncLocalStore::Options{*db, loop, loop, http, reporter, {}, std::chrono::milliseconds(5000)});
    return std::make_unique<PowerSyncSyncEngine>(store, std::move(connection));
  }

  // Throws when the operation never completes, so the test fails instead of reading an empty
  // result; otherwise hands back the operation's own outcome.
  Outcome<void> run(const std::function<void(Callback<Outcome<void>>)>& operation) {
    auto result = loop.await<Outcome<void>>(operation);
    if (!result) throw std::runtime_error("The engine operation did not finish in time.");
    return *result;
  }
  std::int64_t count(const std::string& table) {
    // Gives -1 when the count is not an integer, which no expected count matches.
    return db->select("SELECT count(*) FROM " + table)[0][0].integer().value_or(-1);
  }
  // Queues a PUT of rows "t0" up to "t<rows-1>" and returns one checkpoint's lines; firstSync(3)
  // gives a checkpoint, one data line with op ids 1 to 3 and a checkpoint_complete.
  std::vector<std::string> firstSync(int rows) {
    for (int i = 0; i < rows; ++i) bucket.put("tasks", testing::taskRow("t" + std::to_string(i), "Task"));
    return bucket.checkpointLines();
  }
  // Needs recordStatuses() to be active, since it only looks at the last recorded status.
  bool runUntilStatus(SyncPhase phase) {
    return loop.runUntil([&] { return !statuses.empty() && statuses.back().phase == phase; });
  }
  // Once the client waits for the service's last write checkpoint, streams
  // the next checkpoint, which holds it (and the bucket's new operations).
  bool confirmUploads() {
    // Reads, in a transaction, the request id the client currently waits for, as text.
    const auto awaited = [&] {
      return db->transaction([&] {
        return db->select("SELECT CAST(powersync_control('target_checkpoint_request_id', NULL) AS TEXT) AS id")[0]
            .text("id");
      });
    };
    // The client waits for the newest write checkpoint the fake service handed out: after one
    // upload the service has handed out one, so the loop runs until the awaited id is "1", then
    // the pushed checkpoint carries "1".
    if (!loop.runUntil([&] { return awaited() == std::to_string(service.writeCheckpoints()); })) return false;
    service.push(bucket.checkpointLines(awaited()));
    return true;
  }
  // Runs whatever is posted now, and what that posts.
  void drain() { loop.runUntil([] { return false; }, std::chrono::seconds(0)); }
  // Every status is appended in order; the tests hold the returned subscription in a local for the
  // test's whole run.
  Subscription recordStatuses() {
    return engine->watchStatus().subscribe([this](const SyncStatus& status) { statuses.push_back(status); });
  }

  // Declared first so it is destroyed last, after the HTTP client, store and engine that were
  // built on it.
  testing::WorkLoop loop;
  std::shared_ptr<HttpClient> http = makeCurlHttpClient(loop);
  testing::FakeSyncService service;
  testing::FakeBackend backendServer;
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<Backend> backend;
  std::shared_ptr<TestSessionSource> session = std::make_shared<TestSessionSource>();
  std::unique_ptr<LocalDatabase> db = testing::openSyncedTestDatabase(fixedInstant);
  testing::SyncBucketFixture bucket{"user_tasks"};
  std::shared_ptr<PowerSyncLocalStore> store;
  std::unique_ptr<PowerSyncSyncEngine> engine;
  std::vector<SyncStatus> statuses;
};

// The first sync brings three rows; a local insert is then counted, uploaded and confirmed, ending
// with five tasks: t0 to t2, "mine", and "t9" from the service.
TEST_F(SyncEngineTest, ALocalWriteIsCountedUploadedAndConfirmedByTheNextCheckpoint) {
  // Every batch posted to the backend is reported as applied.
  backendServer.reply("POST", kApplyPath, 200, json{{"applied", true}});
  service.script({firstSync(3), true});
  std::vector<std::int64_t> pending;
  auto counting = engine->watchPendingChangeCount().subscribe([&](const std::int64_t& n) { pending.push_back(n); });
  auto recording = recordStatuses();
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(loop.runUntil([&] { return count("tasks") == 3; }));
  ASSERT_TRUE(loop.runUntil([&] { return statuses.back().phase == SyncPhase::upToDate && statuses.back().hasSynced; }));
  // Rows that only came down from the service never count as pending changes.
  ASSERT_TRUE(std::ranges::all_of(pending, [](auto n) { return n == 0; }));

  // Lets every count from the first sync arrive, so before marks where the local write's counts
  // begin.
  drain();
  const std::size_t before = pending.size();
  testing::insertTask(*db, "mine", "Mine");
  ASSERT_TRUE(loop.runUntil([&] {
    return backendServer.requestsTo(kApplyPath).size() == 1 && pending.back() == 0 &&
           statuses.back().phase == SyncPhase::upToDate;
  }));
  // Counted once while it waited, gone once its batch was applied.
  const std::vector<std::int64_t> after(pending.begin() + static_cast<std::ptrdiff_t>(before), pending.end());
  EXPECT_EQ(std::ranges::max(after), 1);
  EXPECT_EQ(after.back(), 0);
  EXPECT_TRUE(std::ranges::any_of(statuses, [](const SyncStatus& s) { return s.phase == SyncPhase::uploading; }));
  // The single uploaded batch carries the locally inserted row.
  EXPECT_EQ(backendServer.requestsTo(kApplyPath)[0].json().at("changes")[0].at("id"), "mine");

  // Checkpoints are held back until one carries the write checkpoint taken after the upload.
  bucket.put("tasks", testing::taskRow("mine", "Mine"));
  bucket.put("tasks", testing::taskRow("t9", "From elsewhere"));
  // Only the checkpoint carrying the write checkpoint lets the held-back rows through, bringing
  // the count from 3 plus "mine" to 5.
  ASSERT_TRUE(confirmUploads());
  EXPECT_TRUE(loop.runUntil([&] { return count("tasks") == 5; }));
}

// Two batches are refused, yet the flag is raised once; a later fully applied batch lowers it
// again.
TEST_F(SyncEngineTest, RefusedBatchesRaiseTheRefusedChangeFlagOnce) {
  // The backend refuses the first change of every batch.
  backendServer.reply("POST", kApplyPath, 200, json{{"rejected", json::array({{{"index", 0}}})}});
  service.script({firstSync(1), true});
  RefusedChange refused(engine->watchUploadOutcomes());
  std::vector<bool> flags;
  auto flagging = refused.changes().subscribe([&](const bool& flag) { flags.push_back(flag); });
  std::vector<SyncStatus> shown;
  auto showing = watchSyncStatusWithRefusedChange(*engine, refused).subscribe([&](const SyncStatus& s) {
    shown.push_back(s);
  });
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(loop.runUntil([&] { return !shown.empty() && shown.back().phase == SyncPhase::upToDate; }));

  testing::insertTask(*db, "a", "First");
  testing::insertTask(*db, "b", "Second");
  // Both inserts are posted as separate batches, and the local queue empties even though the
  // backend refused them.
  ASSERT_TRUE(loop.runUntil([&] { return backendServer.requestsTo(kApplyPath).size() == 2 && count("ps_crud") == 0; }));
  ASSERT_TRUE(confirmUploads());
  ASSERT_TRUE(loop.runUntil([&] { return shown.back().problem.has_value(); }));
  // One raise for two refused batches.
  EXPECT_EQ(flags, std::vector{true});
  EXPECT_EQ(shown.back().phase, SyncPhase::problem);
  EXPECT_EQ(shown.back().problem->kind, SyncProblemKind::changeRefused);

  // The next batch applied in full lowers it.
  backendServer.reply("POST", kApplyPath, 200, json{{"applied", true}});
  // With the backend now applying batches, this insert's batch lowers the flag, making the flags
  // true then false.
  testing::insertTask(*db, "c", "Third");
  ASSERT_TRUE(loop.runUntil([&] { return flags.size() == 2; }));
  EXPECT_FALSE(flags.back());
}

// One scripted keep-alive line per connection; the count of tokens the service received is the
// count of connections opened.
TEST_F(SyncEngineTest, ConnectWhileConnectedDoesNothingAndRetryConnectsAgain) {
  const std::string keepAlive = json{{"token_expires_in", 3600}}.dump();
  service.script({{keepAlive}, true});
  service.script({{keepAlive}, true});
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(loop.runUntil([&] { return service.tokens().size() == 1 && store->isConnected(); }));
  // A second connect while connected opens no new connection, so the count stays at one after
  // draining.
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  drain();
  EXPECT_EQ(service.tokens().size(), 1u);
  // Retry connects again even though the engine was already connected.
  ASSERT_TRUE(run([&](auto done) { engine->retry(done); }));
  EXPECT_TRUE(loop.runUntil([&] { return service.tokens().size() == 2; }));
}

// An engine without a connection completes connect and retry, shows one unavailable status, emits
// no outcomes or diagnostics, and reports only the initial pending count of 0 even after a local
// insert.
TEST_F(SyncEngineTest, WithoutAConnectionTheEngineIsUnavailable) {
  engine = makeEngine(std::nullopt);
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(run([&](auto done) { engine->retry(done); }));
  auto recording = recordStatuses();
  int outcomes = 0;
  int diagnostics = 0;
  auto o = engine->watchUploadOutcomes().subscribe([&](const UploadOutcome&) { ++outcomes; });
  auto d = engine->watchDiagnostics().subscribe([&](const SyncDiagnostics&) { ++diagnostics; });
  std::vector<std::int64_t> pending;
  auto p = engine->watchPendingChangeCount().subscribe([&](const std::int64_t& n) { pending.push_back(n); });
  // Waits for the initial pending count before inserting, so the later comparison shows that the
  // insert added no count.
  ASSERT_TRUE(loop.runUntil([&] { return !pending.empty(); }));
  testing::insertTask(*db, "a", "Offline");
  drain();

  EXPECT_EQ(statuses, std::vector{SyncStatus{.phase = SyncPhase::unavailable}});
  // Unavailable counts as a completed first sync.
  EXPECT_EQ(FirstSyncState::fromSyncStatus(statuses[0]).phase, FirstSyncPhase::complete);
  EXPECT_EQ(outcomes + diagnostics, 0);
  EXPECT_EQ(pending, std::vector<std::int64_t>{0});
  EXPECT_EQ(service.tokens().size(), 0u);
}

TEST_F(SyncEngineTest, ARefusedTokenIsAnAuthenticationProblemAndRenewsTheSessionBeforeTheRetry) {
  // The fake service refuses the connection with a 401 carrying a service code.
  service.failWith(401, R"({"error":{"code":"PSYNC_S2101","status":401}})");
  auto recording = recordStatuses();
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(runUntilStatus(SyncPhase::problem));
  EXPECT_EQ(statuses.back().problem->kind, SyncProblemKind::authentication);
  EXPECT_EQ(FirstSyncState::fromSyncStatus(statuses.back()).phase, FirstSyncPhase::sessionExpired);
  // The problem is shown before any retry, so no renewal has happened yet.
  EXPECT_EQ(session->refreshes, 0);

  // The retry asks for credentials again: the refused token is renewed first.
  service.script({firstSync(2), true});
  ASSERT_TRUE(loop.runUntil([&] {
    // Moves the loop's clock forward while the second attempt has not arrived, reaching the
    // delayed retry without waiting in real time.
    if (service.tokens().size() < 2) loop.advanceBy(std::chrono::milliseconds(5000));
    return count("tasks") == 2;
  }));
  EXPECT_EQ(session->refreshes, 1);
  // The refused first token was replaced by the renewed one before the second attempt.
  EXPECT_EQ(service.tokens(), (std::vector<std::string>{"Token token-1", "Token token-2"}));
  ASSERT_TRUE(runUntilStatus(SyncPhase::upToDate));
}

TEST_F(SyncEngineTest, AnExclusiveTurnClearsTheSyncedDataAndAFailingTurnBlocksNothing) {
  // The backend never answers, so the inserted row stays in the local upload queue.
  backendServer.hang("POST", kApplyPath);
  service.script({firstSync(4), true});
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  ASSERT_TRUE(loop.runUntil([&] { return count("tasks") == 4; }));
  testing::insertTask(*db, "mine", "Waiting");
  auto pending = loop.await<Outcome<std::int64_t>>([&](auto done) { engine->pendingChangeCount(done); });
  ASSERT_TRUE(pending && *pending);
  EXPECT_EQ(**pending, 1);

  // A turn that throws completes its caller with a failed outcome.
  const auto failed = run([&](auto done) {
    engine->exclusive([](SyncEngineTurn&, auto) -> void { throw std::runtime_error("turn failed"); }, done);
  });
  EXPECT_FALSE(failed);
  // A later turn still runs after the failed one.
  ASSERT_TRUE(run([&](auto done) {
    engine->exclusive([](SyncEngineTurn& turn, auto finish) { turn.clearLocalData(finish); }, done);
  }));
  // Clearing removed both the synced rows and the queued local change, and left the store
  // disconnected.
  EXPECT_EQ(count("tasks"), 0);
  EXPECT_EQ(count("ps_crud"), 0);
  EXPECT_FALSE(store->isConnected());

  service.script({{json{{"token_expires_in", 3600}}.dump()}, true});
  // Connecting after the clear works; the second token seen marks the new connection.
  ASSERT_TRUE(run([&](auto done) { engine->connect(done); }));
  EXPECT_TRUE(loop.runUntil([&] { return service.tokens().size() == 2; }));
}

// The connector's credentials, without the network.
class PowerSyncConnectorTest : public ::testing::Test {
 protected:
  // Uses no transport or reporter, and an endpoint that is never contacted; upload outcomes are
  // ignored, and the inline scheduler is passed for both scheduler parameters.
  std::shared_ptr<PowerSyncConnector> connector() {
    return std::make_shared<PowerSyncConnector>(SyncConnection{session, "http://sync.invalid", nullptr, nullptr},
                                                [](UploadOutcome) {}, changes, storage, storage);
  }
  // Relies on fetchCredentials completing before it returns; value() throws if it has not.
  Outcome<std::optional<SyncCredentials>> fetch(PowerSyncConnector& c) {
    std::optional<Outcome<std::optional<SyncCredentials>>> result;
    c.fetchCredentials([&](auto credentials) { result = std::move(credentials); });
    return result.value();
  }

  InlineScheduler storage;
  std::unique_ptr<LocalDatabase> db = testing::openSyncedTestDatabase(fixedInstant);
  std::shared_ptr<PowerSyncClientChangeSource> changes = std::make_shared<PowerSyncClientChangeSource>(*db);
  std::shared_ptr<TestSessionSource> session = std::make_shared<TestSessionSource>();
};

// Signed out gives a successful empty result; signed in gives the current token without a renewal.
// After invalidation, a failed renewal is an error, and the invalidation survives so the next
// fetch renews to "token-2". A later fetch reuses that token, so refreshes is 2, one failed and
// one successful, and an expired session renews again to "token-3".
TEST_F(PowerSyncConnectorTest, RenewsTheSessionOnlyWhenExpiredOrRefused) {
  session->signedIn = false;
  auto none = fetch(*connector());
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  EXPECT_EQ(session->refreshes, 0);

  session->signedIn = true;
  auto c = connector();
  auto current = fetch(*c);
  ASSERT_TRUE(current && *current);
  EXPECT_EQ((*current)->token, "token-1");
  EXPECT_EQ((*current)->endpoint, "http://sync.invalid");
  EXPECT_EQ(session->refreshes, 0);

  c->invalidateCredentials();
  session->refreshFails = true;
  EXPECT_FALSE(fetch(*c));
  session->refreshFails = false;
  EXPECT_EQ((*fetch(*c))->token, "token-2") << "still invalidated after the failed renewal";
  EXPECT_EQ((*fetch(*c))->token, "token-2");
  EXPECT_EQ(session->refreshes, 2);

  session->expired = true;
  EXPECT_EQ((*fetch(*c))->token, "token-3");
}

}  // namespace
}  // namespace velmo
