// Two synced data cores signed in to one account through the service: the
// real synced database, sync engine, backend client and replication extension.
#include "local_backend_fixture.h"
#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/http_client.h"
#include "velmo/sync_engine/sync_engine.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

Instant systemNow() { return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now()); }

constexpr auto kRetryDelay = std::chrono::milliseconds(500);

// One device: its own database file, backend session and sync engine.
struct Device {
  Device(testing::WorkLoop& workLoop, const LocalBackend& service, const std::filesystem::path& file)
      : loop(workLoop), db(openSyncedDatabase(file.string(), systemNow)) {
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &loop;
    options.secretStore = std::make_shared<NoSecrets>();
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>([&](auto done) {
      initializeBackend(options, {service.url(), service.publishableKey(), service.url()}, done);
    });
    if (!built || !*built) throw std::runtime_error("The backend facade did not start.");
    backend = **built;
    store = std::make_shared<PowerSyncLocalStore>(
        PowerSyncLocalStore::Options{*db, loop, loop, http, reporter, {}, kRetryDelay});
    engine = std::make_unique<PowerSyncSyncEngine>(
        store, SyncConnection{std::make_shared<SyncSessionSourceAdapter>(backend->session()), service.url(),
                              std::make_shared<ClientChangeTransportAdapter>(backend->changeUpload()), reporter});
  }
  void disconnect() {
    bool stopped = false;
    engine->exclusive([](SyncEngineTurn& turn, auto done) { turn.disconnect(done); }, [&](auto) { stopped = true; });
    loop.runUntil([&] { return stopped; });
  }

  std::string signIn(const std::string& email) {
    auto session = loop.await<AuthResult<std::optional<BackendAuthSession>>>(
        [&](auto done) { backend->auth().signIn(email, "correct horse", done); });
    if (!session || !*session || !**session) throw std::runtime_error("The sign-in failed.");
    bool connected = false;
    engine->connect([&](auto) { connected = true; });
    loop.runUntil([&] { return connected; });
    return (***session).userId;
  }

  void insertTask(const std::string& userId, const std::string& id, const std::string& title) {
    db->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, 'active', 'inbox', 'anytime', 'day', '5', "
        "'2026-01-05T00:00:00.000Z', '2026-01-05T00:00:00.000Z')",
        {id, userId, userId, title});
  }
  std::optional<std::string> title(const std::string& id) {
    const auto rows = db->select("SELECT title FROM tasks WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return rows[0].text("title");
  }
  std::int64_t taskCount() { return db->select("SELECT count(*) AS n FROM tasks")[0].integer("n"); }

  testing::WorkLoop& loop;
  std::shared_ptr<HttpClient> http = makeCurlHttpClient(loop);
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::unique_ptr<LocalDatabase> db;
  std::shared_ptr<Backend> backend;
  std::shared_ptr<PowerSyncLocalStore> store;
  std::unique_ptr<PowerSyncSyncEngine> engine;
};

class TwoDevicesTest : public testing::LocalBackendTest {
 protected:
  void SetUp() override {
    confirmedAccount("ada@example.com");
    confirmedAccount("bob@example.com");
  }
  // Runs the loop until the check holds, letting retry timers elapse.
  bool until(const std::function<bool()>& check, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!check()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.runUntil(check, std::chrono::seconds(1));
      loop.advanceBy(kRetryDelay);
    }
    return true;
  }

  // Every device is disconnected, and what their work posted has run, before
  // any is destroyed: the upload pipeline's posted work outlives no device.
  // (A disconnect while a batch is in flight frees the pipeline its posted
  // work still uses, so the uploads finish first.)
  void TearDown() override {
    until([&] {
      return std::ranges::all_of(devices, [](const auto& d) { return d->db->select("SELECT 1 FROM ps_crud").empty(); });
    });
    loop.runUntil([] { return false; }, std::chrono::seconds(0));
    for (auto& device : devices) device->disconnect();
    loop.runUntil([] { return false; }, std::chrono::seconds(1));
    devices.clear();
  }
  Device& device(const std::string& file) {
    devices.push_back(std::make_unique<Device>(loop, *service, folder.path() / file));
    return *devices.back();
  }

  testing::WorkLoop loop;
  std::vector<std::unique_ptr<Device>> devices;
};

TEST_F(TwoDevicesTest, ATaskMadeOnOneDeviceReachesTheOtherAndEditsAndDeletionsConverge) {
  Device& a = device("a.db");
  Device& b = device("b.db");
  const std::string ada = a.signIn("ada@example.com");
  ASSERT_EQ(b.signIn("ada@example.com"), ada);

  a.insertTask(ada, "t1", "Written on A");
  ASSERT_TRUE(until([&] { return b.title("t1") == "Written on A"; }));

  b.db->execute("UPDATE tasks SET title = 'Edited on B' WHERE id = 't1'");
  a.insertTask(ada, "t2", "Second");
  ASSERT_TRUE(until([&] { return a.title("t1") == "Edited on B" && b.title("t2") == "Second"; }));

  a.db->execute("DELETE FROM tasks WHERE id = 't1'");
  ASSERT_TRUE(until([&] { return !b.title("t1") && b.taskCount() == 1; }));
  EXPECT_EQ(a.taskCount(), 1);
  EXPECT_TRUE(a.reporter->reports().empty());

  // The second user's device sees none of the first user's rows, and its own arrive.
  Device& c = device("c.db");
  const std::string bob = c.signIn("bob@example.com");
  c.insertTask(bob, "b1", "Bob's");
  ASSERT_TRUE(until([&] { return c.store->isConnected() && c.db->select("SELECT 1 FROM ps_crud").empty(); }));
  a.insertTask(ada, "t3", "Third");
  ASSERT_TRUE(until([&] { return b.title("t3") == "Third"; }));
  EXPECT_EQ(c.taskCount(), 1);
  EXPECT_FALSE(b.title("b1"));
}

TEST_F(TwoDevicesTest, WritesMadeWhileTheServiceIsStoppedUploadAfterItRestarts) {
  Device& a = device("a.db");
  Device& b = device("b.db");
  const std::string ada = a.signIn("ada@example.com");
  b.signIn("ada@example.com");
  a.insertTask(ada, "t1", "Before");
  ASSERT_TRUE(until([&] { return b.title("t1") == "Before"; }));

  stop();
  a.insertTask(ada, "t2", "While stopped");
  until([&] { return false; }, std::chrono::seconds(2));  // attempts that fail
  restart();
  ASSERT_TRUE(until([&] { return b.title("t2") == "While stopped"; }));
  EXPECT_EQ(a.taskCount(), 2);
}

}  // namespace
}  // namespace velmo
