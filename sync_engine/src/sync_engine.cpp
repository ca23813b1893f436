/*
 * Sends connect, retry and exclusive actions through serialize, which hands each step to
 * operations_ with a finished callback and makes sure that callback runs, even when the step
 * throws, before the caller's done. Callbacks that outlive a call capture alive_ and do nothing
 * once it reads false. The status, diagnostics and upload-outcome streams come from the store or
 * the engine only when a connection is configured. Without one, status emits unavailable once and
 * the other two never emit. watchSyncStatusWithRefusedChange rebuilds the status subscription
 * whenever the refused-change flag changes.
 */
#include "velmo/sync_engine/sync_engine.h"

#include "ordered_reads.h"

namespace velmo {
namespace {

// The turn of an exclusive action, over the engine's store.
class PowerSyncTurn final : public SyncEngineTurn {
 public:
  explicit PowerSyncTurn(std::shared_ptr<SyncLocalStore> store) : store_(std::move(store)) {}
  // Both calls go straight to the store; clearLocalData uses disconnectAndClear, which also
  // forgets download failures already reported.
  void disconnect(Callback<Outcome<void>> done) override { store_->disconnect(std::move(done)); }
  void clearLocalData(Callback<Outcome<void>> done) override { store_->disconnectAndClear(std::move(done)); }

 private:
  std::shared_ptr<SyncLocalStore> store_;
};

// An observable that never emits and returns an empty Subscription, used where a stream has no
// source.
template <class T>
Observable<T> never() {
  return Observable<T>([](Observer<T>) { return Subscription(); });
}

}  // namespace

PowerSyncSyncEngine::PowerSyncSyncEngine(std::shared_ptr<SyncLocalStore> store, std::optional<SyncConnection> connection)
    : store_(std::move(store)), connection_(std::move(connection)) {}

void PowerSyncSyncEngine::serialize(Step step, Callback<Outcome<void>> done) {
  operations_.run([step = std::move(step), done = std::move(done)](std::function<void()> finished) {
    // finished is called before done, so operations_ is released even if done throws; done may be
    // empty.
    auto finish = [done, finished](Outcome<void> result) {
      finished();
      if (done) done(std::move(result));
    };
    try {
      step(finish);
    } catch (...) {
      // A step that throws before finishing still ends its turn, with the caught exception as its
      // error.
      finish(currentError());
    }
  });
}

// Connects only when a connection is configured and the store is not already connected, and
// reports success at once without waiting for the connection to come up.
void PowerSyncSyncEngine::connectStep(Callback<Outcome<void>> done) {
  if (connection_ && !store_->isConnected()) {
    store_->connect(*connection_, [this, alive = alive_](UploadOutcome outcome) {
      // alive_ guards against reporting into an engine that has been destroyed while the store
      // still holds this callback.
      if (*alive) report(outcome);
    });
  }
  done({});
}

void PowerSyncSyncEngine::connect(Callback<Outcome<void>> done) {
  serialize([this](auto finish) { connectStep(std::move(finish)); }, std::move(done));
}

void PowerSyncSyncEngine::retry(Callback<Outcome<void>> done) {
  serialize(
      [this](Callback<Outcome<void>> finish) {
        // Nothing to tear down: a disconnected store just reconnects.
        if (!store_->isConnected()) return connectStep(std::move(finish));
        store_->disconnect([this, alive = alive_, finish](Outcome<void> disconnected) {
          if (!*alive) return;
          // A failed disconnect ends the retry with its error and does not reconnect.
          if (!disconnected) return finish(disconnected);
          connectStep(finish);
        });
      },
      std::move(done));
}

void PowerSyncSyncEngine::exclusive(SyncEngineTurnAction action, Callback<Outcome<void>> done) {
  serialize(
      [store = store_, action = std::move(action)](Callback<Outcome<void>> finish) {
        auto turn = std::make_shared<PowerSyncTurn>(store);
        // The turn lives until the action has finished.
        action(*turn, [turn, finish](Outcome<void> result) { finish(std::move(result)); });
      },
      std::move(done));
}

Observable<std::int64_t> PowerSyncSyncEngine::watchPendingChangeCount() {
  // Emits one tick at subscription and one per later status; the tick values are ignored, since
  // each tick only prompts a fresh read of the count.
  auto laterStatuses = Observable<int>([this](Observer<int> out) {
    // The status current at subscription is skipped: the count is read at once instead.
    auto first = std::make_shared<bool>(true);
    Subscription statuses = watchStatus().subscribe([out, first](const SyncStatus&) {
      // std::exchange returns true only on the first call, so only the first status is dropped.
      if (!std::exchange(*first, false)) out.value(0);
    });
    // Subscribing first and ticking after means a status arriving between the two is not lost.
    out.value(0);
    return statuses;
  });
  return readInOrder<int, std::int64_t>(
      laterStatuses, [store = store_](const int&, std::function<void(std::optional<std::int64_t>)> deliver) {
        store->pendingUploadCount([deliver](Outcome<std::int64_t> count) {
          deliver(count ? std::optional(*count) : std::nullopt);
        });
      });
}

Observable<SyncStatus> PowerSyncSyncEngine::watchStatus() {
  if (!connection_) {
    return Observable<SyncStatus>([](Observer<SyncStatus> out) {
      out.value(SyncStatus{.phase = SyncPhase::unavailable});
      return Subscription();
    });
  }
  return store_->syncStatusStream();
}

Observable<SyncDiagnostics> PowerSyncSyncEngine::watchDiagnostics() {
  return connection_ ? store_->diagnosticsStream() : never<SyncDiagnostics>();
}

Observable<UploadOutcome> PowerSyncSyncEngine::watchUploadOutcomes() {
  return connection_ ? outcomes_.observable() : never<UploadOutcome>();
}

void PowerSyncSyncEngine::report(UploadOutcome outcome) {
  // Once closed_ is set, outcomes from a still-running upload are dropped.
  if (!closed_) outcomes_.emit(outcome);
}

Observable<SyncStatus> watchSyncStatusWithRefusedChange(SyncEngine& engine, const RefusedChange& refusedChange) {
  // engine and refusedChange are captured by reference and must outlive every subscription.
  return Observable<SyncStatus>([&engine, &refusedChange](Observer<SyncStatus> out) {
    auto statuses = std::make_shared<Subscription>();
    auto restart = [&engine, &refusedChange, out, statuses] {
      // The new subscription begins with the current status, now judged by the new flag.
      *statuses = engine.watchStatus().subscribe(
          [&refusedChange, out](const SyncStatus& status) { out.value(withRefusedChange(status, refusedChange.value())); });
    };
    // Any change of the flag, true or false, rebuilds the status subscription.
    auto flag = std::make_shared<Subscription>(refusedChange.changes().subscribe([restart](const bool&) { restart(); }));
    restart();
    // Cancelling the result cancels both the flag watch and the current status watch.
    return Subscription([statuses, flag] {
      flag->cancel();
      statuses->cancel();
    });
  });
}

void FirstSyncChoices::continueOffline() {
  // Only the first call emits; later calls change nothing.
  if (std::exchange(continuedOffline_, true)) return;
  changes_.emit(true);
}

void FirstSyncChoices::retry(SyncEngine& engine, std::function<void()> done) {
  // The retry outcome is ignored: done runs after success and failure alike.
  engine.retry([done = std::move(done)](Outcome<void>) {
    if (done) done();
  });
}

}  // namespace velmo
