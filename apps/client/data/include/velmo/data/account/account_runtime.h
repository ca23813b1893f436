#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/utc_clock.h"
#include "velmo/data/account/account_session.h"
#include "velmo/data/account/account_sign_in.h"
#include "velmo/data/local_data_storage.h"
#include "velmo/sync_engine/sync_engine.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

class Backend;
class ErrorReportSink;
class HttpClient;
class LocalDatabase;
class PowerSyncLocalStore;
class Scheduler;

// What the account runtime is built over; everything must outlive it.
struct AccountRuntimeOptions {
  LocalDataStorage* storage = nullptr;
  // The storage thread and the core's database there: the sync engine's
  // database work runs on it and holds the database by reference.
  Scheduler* storageScheduler = nullptr;
  LocalDatabase* database = nullptr;
  Scheduler* application = nullptr;
  Backend* backend = nullptr;
  std::string syncEndpoint;
  std::shared_ptr<HttpClient> http;             // write checkpoints
  std::shared_ptr<ErrorReportSink> reporter;    // upload and download failures
  std::function<void()> cancelRequests;         // the open account's requests in flight
  std::filesystem::path attachmentsDirectory;
  UtcClock clock = systemUtcClock();
  std::chrono::milliseconds retryDelay{5000};
};

// Everything that runs for the accounts of one run, made once by start-up
// over the backend client and the storage thread: the sync engine over the
// synced database, the account session over the storage facade, sign-in
// (which admits backend sessions into the account session), the first-sync
// state and the sync now action. Application thread only. Destroy it before
// the storage thread: the engine's last database jobs are already posted
// when it goes.
class AccountRuntime {
 public:
  explicit AccountRuntime(AccountRuntimeOptions options);
  ~AccountRuntime();
  AccountRuntime(const AccountRuntime&) = delete;
  AccountRuntime& operator=(const AccountRuntime&) = delete;

  const std::shared_ptr<AccountSession>& session() const { return session_; }
  const std::shared_ptr<AccountSignIn>& signIn() const { return signIn_; }
  SyncEngine& syncEngine() { return *engine_; }

  // The engine's status with the refused-change flag, none before the first.
  const std::optional<SyncStatus>& status() const { return status_; }
  Observable<SyncStatus> statusChanges() const { return statusChanges_.observable(); }
  const RefusedChange& refusedChange() const { return *refused_; }

  // The first sync of the open account, as its page shows it; its changes.
  FirstSyncState firstSync() const;
  Observable<FirstSyncState> firstSyncChanges() const { return firstSyncChanges_.observable(); }
  // The user goes on without the first download.
  void continueOffline();

  // Asks the engine to connect again at once and hands back its outcome; an
  // unexpected failure (not a connection or sign-in problem) is reported.
  void syncNow(std::function<void(Outcome<void>)> done = {});

 private:
  AccountServices services();
  void onStatus(const SyncStatus& status);
  void publishFirstSync();

  AccountRuntimeOptions options_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<PowerSyncLocalStore> store_;
  std::shared_ptr<PowerSyncSyncEngine> engine_;
  std::shared_ptr<SessionSyncEngine> sessionEngine_;
  std::unique_ptr<RefusedChange> refused_;
  std::optional<SyncStatus> status_;
  Subject<SyncStatus> statusChanges_;
  Subject<bool> firstDownloadChanges_;
  std::shared_ptr<FirstSyncChoices> choices_ = std::make_shared<FirstSyncChoices>();
  FirstSyncState lastFirstSync_;
  Subject<FirstSyncState> firstSyncChanges_;
  Subscription statusSubscription_;
  Subscription choicesSubscription_;
  Subscription accountSubscription_;
  std::shared_ptr<AccountSession> session_;
  std::shared_ptr<AccountSignIn> signIn_;
};

}  // namespace velmo
