/*
 * Builds the end-to-end setup in the constructor in a fixed order. The local service starts first,
 * because the backend client needs its URL and key. The backend client is then awaited on the
 * test's work loop, the database pointer is fetched from the storage thread, and the runtime is
 * wired to all of them last. Tests drive everything through until, and read the database through
 * onStorage and count.
 */
#pragma once

// The accounts of a run over the local backend service, end to end: the
// service on a free port, the storage thread with the synced database, the
// backend client and the account runtime, with the application thread apart.
// Used by the data package's tests and by the features built on the runtime.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/data/account/account_runtime.h"
#include "velmo/data/storage_thread.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo::testing {

// This is the runtime's retry delay. until also advances the loop's clock by this amount each
// round, so every pending retry timer can elapse.
constexpr auto kRetryDelay = std::chrono::milliseconds(300);

// Reads always miss and writes are dropped, so no secret outlives a call.
class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

class AccountRuntimeFixture : public ::testing::Test {
 protected:
  AccountRuntimeFixture() {
    LocalBackendOptions serviceOptions;
    serviceOptions.dataDirectory = folder.path() / "service";
    serviceOptions.log = [](std::string_view) {};
    serviceOptions.keepAliveInterval = std::chrono::milliseconds(200);
    service = std::make_unique<LocalBackend>(std::move(serviceOptions));

    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &ui;
    options.secretStore = std::make_shared<NoSecrets>();
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    options.openUrl = [](const std::string&) { return false; };  // no browser in tests
    // The fixture stops if the await yields nothing or the outcome failed.
    auto built = ui.await<Outcome<std::shared_ptr<Backend>>>([&](auto done) {
      initializeBackend(options, {service->url(), service->publishableKey(), service->url()}, done);
    });
    if (!built || !*built) throw std::runtime_error("The backend client did not start.");
    backend = **built;

    auto database = ui.await<LocalDataStorage::Answer<LocalDatabase*>>(
        [&](auto done) { storage.facade().run([](LocalDataCore& core) { return core.database.get(); }, done); });
    if (!database || !*database) throw std::runtime_error("The database did not open.");

    AccountRuntimeOptions runtimeOptions;
    runtimeOptions.storage = &storage.facade();
    runtimeOptions.storageScheduler = &storage.scheduler();
    runtimeOptions.database = **database;
    runtimeOptions.application = &ui;
    runtimeOptions.backend = backend.get();
    runtimeOptions.syncEndpoint = service->url();
    runtimeOptions.http = http;
    runtimeOptions.reporter = reporter;
    // The runtime can abort in-flight requests on the shared HTTP client.
    runtimeOptions.cancelRequests = [this] { http->cancelInFlight(); };
    runtimeOptions.attachmentsDirectory = folder.path() / "attachments";
    runtimeOptions.retryDelay = kRetryDelay;
    runtime = std::make_unique<AccountRuntime>(std::move(runtimeOptions));
  }

  ~AccountRuntimeFixture() override {
    // What the engine posted runs before the storage thread closes the file.
    runtime.reset();
    // A check that never holds, with a zero limit, only drains work that is already queued.
    ui.runUntil([] { return false; }, std::chrono::seconds(0));
  }

  // Runs the application thread until the check holds, letting retry timers elapse.
  bool until(const std::function<bool()>& check, std::chrono::seconds limit = std::chrono::seconds(20)) {
    // The deadline is measured in real time. Each round runs the loop for at most one second and
    // then moves the loop's clock forward by one retry delay, so a check that waits on a retry
    // still gets there.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!check()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      ui.runUntil(check, std::chrono::seconds(1));
      ui.advanceBy(kRetryDelay);
    }
    return true;
  }
  template <class T>
  T onStorage(std::function<T(LocalDataCore&)> job) {
    const auto answer = ui.await<LocalDataStorage::Answer<T>>([&](auto done) { storage.facade().run(job, done); });
    if (!answer || !*answer) throw std::runtime_error("the storage job did not answer");
    return **answer;
  }
  std::int64_t count(const std::string& sql) {
    // The query must return at least one row whose first column is an integer; the value of the
    // first row is taken.
    return onStorage<std::int64_t>([sql](LocalDataCore& core) { return *core.database->select(sql)[0][0].integer(); });
  }

  // Members are built in declaration order, so the folder and the loop exist before storage uses
  // them. They are destroyed in reverse, so the runtime goes before the storage thread.
  testing::TempDirectory folder;
  testing::WorkLoop ui;
  std::unique_ptr<LocalBackend> service;
  std::shared_ptr<CancellableHttpClient> http = std::make_shared<CancellableHttpClient>(makeCurlHttpClient(ui));
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<Backend> backend;
  // The synced database file lives in the temporary folder, and open failures have no handler.
  StorageThread storage{(folder.path() / syncedDatabaseFileName).string(), systemUtcClock(), ui, {}};
  std::unique_ptr<AccountRuntime> runtime;
};

}  // namespace velmo::testing
