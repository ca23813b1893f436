// The sign-in controller over the real account session, synced database and
// sync engine (the account runtime on a storage thread of its own) against
// the local backend: the account's rows go with a sign-out and come back
// with the next sign-in.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "velmo/auth/auth_controller.h"
#include "velmo/backend/backend.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/data/account/account_runtime.h"
#include "velmo/data/storage_thread.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

constexpr auto kRetryDelay = std::chrono::milliseconds(300);

class WithAccountRuntime : public ::testing::Test {
 protected:
  WithAccountRuntime() {
    service = std::make_unique<LocalBackend>(LocalBackendOptions{.dataDirectory = folder.path() / "service",
                                                                 .log = [](std::string_view) {},
                                                                 .keepAliveInterval = std::chrono::milliseconds(200)});
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = http;
    options.scheduler = &ui;
    options.reporter = reporter;
    options.log = [](std::string_view) {};
    options.openUrl = [](const std::string&) { return false; };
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

    repository = makeBackendAuthRepository(backend->auth());
    port = makeAccountSessionPort(
        runtime->session(), [this](Completion done) { runtime->syncNow(std::move(done)); }, &ui);
    controller = AuthController::create({repository.get(), port.get(), &links, systemUtcClock(), {}});
    controller->restoreSession();
  }
  ~WithAccountRuntime() override {
    controller.reset();
    runtime.reset();
    ui.runUntil([] { return false; }, std::chrono::seconds(0));
  }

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
  std::string codeFor(const std::string& address) const {
    for (const auto& entry : std::filesystem::directory_iterator(service->outboxDirectory())) {
      std::ifstream file(entry.path());
      std::stringstream text;
      text << file.rdbuf();
      std::smatch match;
      const std::string mail = text.str();
      if (mail.find(address) != std::string::npos && std::regex_search(mail, match, std::regex("Your code: (\\d{6})"))) {
        return match[1].str();
      }
    }
    return "";
  }
  const AuthState& state() const { return controller->state(); }
  bool openFor(const std::string& userId) const { return openAccountId(runtime->session()->state()) == userId; }

  testing::TempDirectory folder;
  testing::WorkLoop ui;
  std::unique_ptr<LocalBackend> service;
  std::shared_ptr<CancellableHttpClient> http = std::make_shared<CancellableHttpClient>(makeCurlHttpClient(ui));
  std::shared_ptr<RecordingErrorReporter> reporter = std::make_shared<RecordingErrorReporter>();
  std::shared_ptr<Backend> backend;
  StorageThread storage{(folder.path() / syncedDatabaseFileName).string(), systemUtcClock(), ui, {}};
  std::unique_ptr<AccountRuntime> runtime;
  std::unique_ptr<AuthRepository> repository;
  std::unique_ptr<AuthAccountPort> port;
  AuthCallbackSource links;
  std::shared_ptr<AuthController> controller;
};

TEST_F(WithAccountRuntime, SignUpAddTasksSignOutThenSignInBringsTheRowsBack) {
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::unauthenticated; }));
  controller->signUp("ada@example.com", "a long secret");
  ASSERT_TRUE(until([&] { return state().operation == AuthOperation::idle; }));
  controller->verifyEmailCode(codeFor("ada@example.com"));
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::authenticated; }));
  const std::string userId = state().session->userId;
  ASSERT_TRUE(until([&] { return openFor(userId); }));

  onStorage<bool>([](LocalDataCore& core) {
    return core.tasks->createTaskWithReceipt(TaskRepositoryCreateRequest{.title = "Call back",
                                                                          .placement = TaskCreateInboxPlacement{}})
        .has_value();
  });
  ASSERT_TRUE(until([&] { return count("SELECT count(*) FROM ps_crud") == 0; }));

  controller->signOut();
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::unauthenticated &&
                                 state().operation == AuthOperation::idle; }));
  EXPECT_EQ(count("SELECT count(*) FROM tasks"), 0) << "sign-out clears the account's rows here";

  controller->signIn("ada@example.com", "a long secret");
  ASSERT_TRUE(until([&] { return state().status == AuthStatus::authenticated; }));
  EXPECT_EQ(state().session->userId, userId);
  EXPECT_TRUE(until([&] { return count("SELECT count(*) FROM tasks") == 1; })) << "the rows come back by sync";
}

}  // namespace
}  // namespace velmo
