/*
 * Builds one device for multi-device sync tests: a local database file, a Backend facade started
 * against the service URL, a PowerSync local store over the database, and a sync engine joining
 * the store to the backend's session and change upload. All work runs on the shared WorkLoop, and
 * the blocking helpers, the constructor, signIn and disconnect, run that loop until their callback
 * fires. loop, http and reporter are declared first, so they are set before the constructor body
 * uses them. runUntilSettled alternates loop runs with advancing its time so the store's retry
 * timers come due.
 */
#pragma once

// One device signed in to the local backend: its own database file, backend
// session and sync engine (the real synced database, replication extension,
// backend client and sync engine), driven from a test's work loop.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/backend/http_client.h"
#include "velmo/sync_engine/sync_engine.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {

// Reads always find nothing and writes and removals are ignored, so nothing outlives the device.
class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

// The system clock cut to Instant's resolution; also handed to the database as its clock.
inline Instant systemNow() {
  return std::chrono::time_point_cast<Instant::duration>(std::chrono::system_clock::now());
}

// The store's retry delay; runUntilSettled advances the loop by exactly this much so a pending
// retry is due on each pass.
constexpr auto kSyncedDeviceRetryDelay = std::chrono::milliseconds(500);

struct SyncedDevice {
  SyncedDevice(WorkLoop& workLoop, const std::string& serviceUrl, const std::string& publishableKey,
               const std::filesystem::path& file)
      : loop(workLoop), db(openSyncedDatabase(file.string(), systemNow)) {
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &loop;
    options.secretStore = std::make_shared<NoSecrets>();
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    // Runs the loop until initializeBackend calls back; either no result or a result that converts
    // to false throws.
    auto built = loop.await<Outcome<std::shared_ptr<Backend>>>(
        [&](auto done) { initializeBackend(options, {serviceUrl, publishableKey, serviceUrl}, done); });
    if (!built || !*built) throw std::runtime_error("The backend facade did not start.");
    backend = **built;
    // Uses the backend's http client and reporter, and the loop in both scheduling roles.
    store = std::make_shared<PowerSyncLocalStore>(
        PowerSyncLocalStore::Options{*db, loop, loop, http, reporter, {}, kSyncedDeviceRetryDelay});
    engine = std::make_unique<PowerSyncSyncEngine>(
        store, SyncConnection{std::make_shared<SyncSessionSourceAdapter>(backend->session()), serviceUrl,
                              std::make_shared<ClientChangeTransportAdapter>(backend->changeUpload()), reporter});
  }
  void disconnect() {
    bool stopped = false;
    // The disconnect runs as one exclusive engine turn; its completion sets the flag that ends the
    // loop run.
    engine->exclusive([](SyncEngineTurn& turn, auto done) { turn.disconnect(done); }, [&](auto) { stopped = true; });
    loop.runUntil([&] { return stopped; });
  }

  std::string signIn(const std::string& email, const std::string& password = "correct horse") {
    auto session = loop.await<AuthResult<std::optional<BackendAuthSession>>>(
        [&](auto done) { backend->auth().signIn(email, password, done); });
    // Three levels must all hold: a result came back, it converts to true, and it holds a session;
    // the user id is read through all three.
    if (!session || !*session || !**session) throw std::runtime_error("The sign-in failed.");
    bool connected = false;
    // The engine connects only after sign-in, so the session it reads already exists.
    engine->connect([&](auto) { connected = true; });
    loop.runUntil([&] { return connected; });
    return (***session).userId;
  }

  void insertTask(const std::string& userId, const std::string& id, const std::string& title) {
    // Binds id, then userId for both access_scope_id and user_id, then title; the fixed texts
    // match the stored values of TaskStatus, TaskHomeType, TaskWhenKind and TaskWhenSlot.
    db->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES (?, ?, ?, ?, 'active', 'inbox', 'anytime', 'day', '5', "
        "'2026-01-05T00:00:00.000Z', '2026-01-05T00:00:00.000Z')",
        {id, userId, userId, title});
  }
  std::optional<std::string> title(const std::string& id) {
    const auto rows = db->select("SELECT title FROM tasks WHERE id = ?", {id});
    // An absent row gives no title, which is how the tests detect a deletion.
    if (rows.empty()) return std::nullopt;
    return rows[0].text("title");
  }
  std::int64_t taskCount() { return db->select("SELECT count(*) AS n FROM tasks")[0].integer("n"); }
  // ps_crud holds local writes waiting for upload, so no row means the queue has drained.
  bool uploadQueueEmpty() { return db->select("SELECT 1 FROM ps_crud LIMIT 1").empty(); }

  WorkLoop& loop;
  // Declared after loop, so loop is bound before the client is made from it.
  std::shared_ptr<HttpClient> http = makeCurlHttpClient(loop);
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::unique_ptr<LocalDatabase> db;
  std::shared_ptr<Backend> backend;
  std::shared_ptr<PowerSyncLocalStore> store;
  std::unique_ptr<PowerSyncSyncEngine> engine;
};

// Runs the loop until the check holds, letting the devices' retry timers
// elapse; false after the limit.
inline bool runUntilSettled(WorkLoop& loop, const std::function<bool()>& check,
                            std::chrono::seconds limit = std::chrono::seconds(20)) {
  // The limit is wall-clock time, not loop time, so advancing the loop doesn't use it up.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!check()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Runs the loop for up to a second, then moves its time by the retry delay so a waiting retry
    // can fire on the next pass.
    loop.runUntil(check, std::chrono::seconds(1));
    loop.advanceBy(kSyncedDeviceRetryDelay);
  }
  return true;
}

}  // namespace velmo::testing
