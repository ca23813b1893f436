// The accounts of a run end to end, with the storage thread and the
// application thread apart: sign-in on the local backend service opens the
// account on this device, its sync runs and uploads a change, sync now
// answers, and sign-out closes the account and clears its data here.

#include "velmo/data/account/account_runtime.h"

#include <gtest/gtest.h>

#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/data/storage_thread.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

constexpr auto kRetryDelay = std::chrono::milliseconds(300);

class NoSecrets final : public SecretStore {
 public:
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

class AccountRuntimeTest : public ::testing::Test {
 protected:
  AccountRuntimeTest() {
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
    runtimeOptions.cancelRequests = [this] { http->cancelInFlight(); };
    runtimeOptions.attachmentsDirectory = folder.path() / "attachments";
    runtimeOptions.retryDelay = kRetryDelay;
    runtime = std::make_unique<AccountRuntime>(std::move(runtimeOptions));
  }

  ~AccountRuntimeTest() override {
    // What the engine posted runs before the storage thread closes the file.
    runtime.reset();
    ui.runUntil([] { return false; }, std::chrono::seconds(0));
  }

  // Runs the application thread until the check holds, letting retry timers elapse.
  bool until(const std::function<bool()>& check, std::chrono::seconds limit = std::chrono::seconds(20)) {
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
    return onStorage<std::int64_t>([sql](LocalDataCore& core) { return *core.database->select(sql)[0][0].integer(); });
  }

  testing::TempDirectory folder;
  testing::WorkLoop ui;
  std::unique_ptr<LocalBackend> service;
  std::shared_ptr<CancellableHttpClient> http = std::make_shared<CancellableHttpClient>(makeCurlHttpClient(ui));
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<Backend> backend;
  StorageThread storage{(folder.path() / syncedDatabaseFileName).string(), systemUtcClock(), ui, {}};
  std::unique_ptr<AccountRuntime> runtime;
};

TEST_F(AccountRuntimeTest, ASignedInAccountOpensSyncsItsChangesAndSignOutClearsIt) {
  std::optional<AuthResult<void>> signedIn;
  runtime->signIn()->signInAnonymously([&](AuthResult<void> result) { signedIn = std::move(result); });
  ASSERT_TRUE(until([&] { return signedIn.has_value(); }));
  ASSERT_TRUE(*signedIn) << signedIn->error().what();
  const auto& state = runtime->signIn()->state();
  ASSERT_TRUE(state.session);
  EXPECT_EQ(openAccountId(state.account), state.session->userId);
  EXPECT_TRUE(runtime->firstSync().opensApp()) << "a new account has nothing to download first";

  // A change made on this device reaches the service: the upload queue empties.
  onStorage<bool>([](LocalDataCore& core) {
    return core.tasks->createTaskWithReceipt(TaskRepositoryCreateRequest{.title = "Call back",
                                                                          .placement = TaskCreateInboxPlacement{}})
        .has_value();
  });
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 1);
  ASSERT_TRUE(until([&] { return count("SELECT count(*) FROM ps_crud") == 0; }));
  ASSERT_TRUE(until([&] { return runtime->status() && runtime->status()->phase == SyncPhase::upToDate; }));

  std::optional<Outcome<void>> synced;
  runtime->syncNow([&](Outcome<void> outcome) { synced = std::move(outcome); });
  ASSERT_TRUE(until([&] { return synced.has_value(); }));
  EXPECT_TRUE(*synced);

  std::optional<AuthResult<void>> signedOut;
  runtime->signIn()->signOut([&](AuthResult<void> result) { signedOut = std::move(result); });
  ASSERT_TRUE(until([&] { return signedOut.has_value(); }));
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_FALSE(runtime->signIn()->state().session);
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0) << "sign-out clears the account's data from this device";
}

TEST_F(AccountRuntimeTest, SigningInOverAnotherAccountsUnsyncedChangesAsksFirstAndClearsThemOnceAgreed) {
  onStorage<bool>([](LocalDataCore& core) {
    core.database->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES ('theirs', 'other', 'other', 'Task', 'active', 'inbox', 'anytime', 'day', "
        "'5', 'c', 'u')");
    return true;
  });
  ASSERT_GT(count("SELECT count(*) FROM ps_crud"), 0);

  std::optional<AuthResult<void>> signedIn;
  runtime->signIn()->signInAnonymously([&](AuthResult<void> result) { signedIn = std::move(result); });
  ASSERT_TRUE(until([&] { return signedIn.has_value(); }));
  EXPECT_TRUE(*signedIn);
  EXPECT_TRUE(runtime->signIn()->state().needsConfirmation);
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 1) << "nothing changed before the user agreed";

  std::optional<AuthResult<void>> confirmed;
  runtime->signIn()->confirmOpen([&](AuthResult<void> result) { confirmed = std::move(result); });
  ASSERT_TRUE(until([&] { return confirmed.has_value(); }));
  EXPECT_TRUE(*confirmed);
  EXPECT_FALSE(runtime->signIn()->state().needsConfirmation);
  EXPECT_TRUE(openAccountId(runtime->signIn()->state().account));
  EXPECT_EQ(count("SELECT count(*) FROM tasks WHERE access_scope_id = 'other'"), 0);
}

TEST_F(AccountRuntimeTest, RestoringWithoutAStoredSessionStaysSignedOut) {
  std::optional<AuthResult<void>> restored;
  runtime->signIn()->restore([&](AuthResult<void> result) { restored = std::move(result); });
  ASSERT_TRUE(until([&] { return restored.has_value(); }));
  EXPECT_TRUE(*restored);
  EXPECT_EQ(runtime->signIn()->state().account, AccountSessionState(AccountSignedOut{}));
  EXPECT_FALSE(runtime->signIn()->state().busy);
}

}  // namespace
}  // namespace velmo
