#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "velmo/backend/outcome.h"
#include "velmo/base/observable.h"
#include "velmo/base/operation_chain.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/sync_connection.h"
#include "velmo/sync_engine/sync_local_store.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

// What an exclusive engine turn offers: no connect runs meanwhile.
class SyncEngineTurn {
 public:
  virtual ~SyncEngineTurn() = default;
  virtual void disconnect(Callback<Outcome<void>> done) = 0;
  // Disconnects and empties every synced table and the upload queue.
  virtual void clearLocalData(Callback<Outcome<void>> done) = 0;
};

// An exclusive action: runs with the turn and calls `done` once finished.
using SyncEngineTurnAction = std::function<void(SyncEngineTurn& turn, Callback<Outcome<void>> done)>;

// The application's one handle on the sync client. Calls and callbacks
// belong to the application thread. connect, retry and exclusive run one
// after another in call order; a failure reaches only its own caller.
class SyncEngine {
 public:
  virtual ~SyncEngine() = default;
  // Connects unless connected or sync is not configured.
  virtual void connect(Callback<Outcome<void>> done) = 0;
  // Connects again now: disconnects first when connected.
  virtual void retry(Callback<Outcome<void>> done) = 0;
  virtual void exclusive(SyncEngineTurnAction action, Callback<Outcome<void>> done) = 0;
  // Entries in the upload queue; not serialised with the operations above.
  virtual void pendingChangeCount(Callback<Outcome<std::int64_t>> done) = 0;
  // The count at once, then again after each later status.
  virtual Observable<std::int64_t> watchPendingChangeCount() = 0;
  virtual Observable<SyncStatus> watchStatus() = 0;
  virtual Observable<SyncDiagnostics> watchDiagnostics() = 0;
  // Every upload batch's outcome (hot).
  virtual Observable<UploadOutcome> watchUploadOutcomes() = 0;
  // Ends the outcome stream; later outcomes are dropped.
  virtual void close() = 0;
};

// The engine over the replication extension's local store. Without a
// connection it is unavailable: nothing connects and the status says so.
class PowerSyncSyncEngine final : public SyncEngine {
 public:
  PowerSyncSyncEngine(std::shared_ptr<SyncLocalStore> store, std::optional<SyncConnection> connection);
  ~PowerSyncSyncEngine() override { *alive_ = false; }
  PowerSyncSyncEngine(const PowerSyncSyncEngine&) = delete;
  PowerSyncSyncEngine& operator=(const PowerSyncSyncEngine&) = delete;

  void connect(Callback<Outcome<void>> done) override;
  void retry(Callback<Outcome<void>> done) override;
  void exclusive(SyncEngineTurnAction action, Callback<Outcome<void>> done) override;
  void pendingChangeCount(Callback<Outcome<std::int64_t>> done) override { store_->pendingUploadCount(std::move(done)); }
  Observable<std::int64_t> watchPendingChangeCount() override;
  Observable<SyncStatus> watchStatus() override;
  Observable<SyncDiagnostics> watchDiagnostics() override;
  Observable<UploadOutcome> watchUploadOutcomes() override;
  void close() override { closed_ = true; }

 private:
  using Step = std::function<void(Callback<Outcome<void>> done)>;
  // Runs the step on the chain and hands its result to `done`.
  void serialize(Step step, Callback<Outcome<void>> done);
  void connectStep(Callback<Outcome<void>> done);
  void report(UploadOutcome outcome);

  std::shared_ptr<SyncLocalStore> store_;
  std::optional<SyncConnection> connection_;
  Subject<UploadOutcome> outcomes_;
  bool closed_ = false;
  OperationChain operations_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The engine's status with the refused-change flag applied; starts again
// with the current status whenever the flag changes.
Observable<SyncStatus> watchSyncStatusWithRefusedChange(SyncEngine& engine, const RefusedChange& refusedChange);

// The user's choice to continue without the first download, for the open
// account (make a new one when the account changes).
class FirstSyncChoices {
 public:
  bool continuedOffline() const { return continuedOffline_; }
  Observable<bool> changes() const { return changes_.observable(); }
  void continueOffline();
  // Asks the engine to connect again now; its failure is ignored.
  void retry(SyncEngine& engine, std::function<void()> done = {});

 private:
  bool continuedOffline_ = false;
  Subject<bool> changes_;
};

}  // namespace velmo
