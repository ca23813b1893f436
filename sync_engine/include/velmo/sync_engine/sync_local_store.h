#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/client_change.h"
#include "velmo/sync_engine/sync_client.h"
#include "velmo/sync_engine/sync_connection.h"
#include "velmo/sync_engine/sync_errors.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

class ErrorReportSink;
class HttpClient;
class LocalDatabase;

// The sync client over the synced database, as the engine drives it.
class SyncLocalStore {
 public:
  virtual ~SyncLocalStore() = default;
  // Connects with a new connector for the connection; its upload outcomes go to `onOutcome`.
  virtual void connect(const SyncConnection& connection, std::function<void(UploadOutcome)> onOutcome) = 0;
  virtual void disconnect(Callback<Outcome<void>> done) = 0;
  // Disconnects, then empties every synced table and the upload queue.
  virtual void disconnectAndClear(Callback<Outcome<void>> done) = 0;
  // The client's status says connected.
  virtual bool isConnected() const = 0;
  // How many changes wait in the upload queue.
  virtual void pendingUploadCount(Callback<Outcome<std::int64_t>> done) = 0;
  // The current status at subscription, then each change.
  virtual Observable<SyncStatus> syncStatusStream() = 0;
  virtual Observable<SyncDiagnostics> diagnosticsStream() = 0;
};

// The local store over the replication extension: the sync client loop, the
// upload queue and the reporting of download failures.
//
// Lives on the application thread and is owned by shared_ptr; the database is
// used only on the storage scheduler. The schedulers must outlive the store,
// and the database the storage work the store posted (close it on the
// storage scheduler after the store is gone).
class PowerSyncLocalStore final : public SyncLocalStore,
                                  public std::enable_shared_from_this<PowerSyncLocalStore> {
 public:
  struct Options {
    std::reference_wrapper<LocalDatabase> database;
    std::reference_wrapper<Scheduler> storage;
    std::reference_wrapper<Scheduler> application;
    std::shared_ptr<HttpClient> http;             // write checkpoints
    std::shared_ptr<ErrorReportSink> reporter;    // download failures
    std::function<void(const std::string& severity, const std::string& line)> log;
    std::chrono::milliseconds retryDelay{5000};
  };

  explicit PowerSyncLocalStore(Options options);
  PowerSyncLocalStore(const PowerSyncLocalStore&) = delete;
  PowerSyncLocalStore& operator=(const PowerSyncLocalStore&) = delete;

  void connect(const SyncConnection& connection, std::function<void(UploadOutcome)> onOutcome) override;
  void disconnect(Callback<Outcome<void>> done) override;
  void disconnectAndClear(Callback<Outcome<void>> done) override;
  bool isConnected() const override { return client_->status().connected(); }
  void pendingUploadCount(Callback<Outcome<std::int64_t>> done) override;
  Observable<SyncStatus> syncStatusStream() override;
  Observable<SyncDiagnostics> diagnosticsStream() override;

 private:
  // Every listener gets the client's current status first, then each change.
  Observable<SyncClientStatus> statusesFromNow() const;
  void watchDownloadFailures();

  Options options_;
  std::shared_ptr<PowerSyncClientChangeSource> changes_;  // used on the storage scheduler only
  std::shared_ptr<SyncClient> client_;
  SyncDownloadFailureReporter downloadFailures_;
  Subscription downloadFailureWatch_;
};

}  // namespace velmo
