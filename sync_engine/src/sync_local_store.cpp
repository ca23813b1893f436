/*
 * Owns the sync client, the change source over the database and the download-failure reporter.
 * connect starts a watch that feeds every client status to the reporter, then hands the client a
 * connector carrying the upload-outcome callback. Both disconnect paths cancel that watch, and
 * clearing also forgets the failures already reported. Pending counts are read on the storage
 * scheduler and delivered on the application scheduler. The status and diagnostics streams start
 * from the current client status.
 */
#include "velmo/sync_engine/sync_local_store.h"

#include "ordered_reads.h"

namespace velmo {

// changes_ and client_ read options_, which is only valid if options_ is declared before them, as
// member initialisation follows declaration order.
PowerSyncLocalStore::PowerSyncLocalStore(Options options)
    : options_(std::move(options)),
      changes_(std::make_shared<PowerSyncClientChangeSource>(options_.database.get())),
      client_(SyncClient::create({options_.database, options_.storage, options_.application, options_.http,
                                  options_.log, options_.retryDelay})),
      downloadFailures_(options_.reporter) {}

void PowerSyncLocalStore::connect(const SyncConnection& connection, std::function<void(UploadOutcome)> onOutcome) {
  watchDownloadFailures();
  client_->connect(std::make_shared<PowerSyncConnector>(connection, std::move(onOutcome), changes_,
                                                       options_.storage.get(), options_.application.get()));
}

void PowerSyncLocalStore::watchDownloadFailures() {
  downloadFailureWatch_ = client_->statuses().subscribe([this](const SyncClientStatus& status) {
    const SyncClientFacts facts = status.facts();
    downloadFailures_.observe(facts.connected, facts.downloadError, facts.lastSyncedAt);
  });
}

void PowerSyncLocalStore::disconnect(Callback<Outcome<void>> done) {
  downloadFailureWatch_.cancel();
  // Reports success unconditionally once the client has disconnected; done must not be empty.
  client_->disconnect([done = std::move(done)] { done({}); });
}

void PowerSyncLocalStore::disconnectAndClear(Callback<Outcome<void>> done) {
  downloadFailureWatch_.cancel();
  downloadFailures_.forget();
  client_->disconnectAndClear(std::move(done));
}

void PowerSyncLocalStore::pendingUploadCount(Callback<Outcome<std::int64_t>> done) {
  options_.storage.get().post([changes = changes_, application = &options_.application.get(),
                                weak = weak_from_this(), done = std::move(done)] {
    Outcome<std::int64_t> count;
    try {
      count = changes->pendingCount();
    } catch (...) {
      // A failing read becomes an error outcome instead of escaping on the storage thread.
      count = currentError();
    }
    application->post([weak, done, count] {
      if (weak.lock()) done(count);
    });
  });
}

Observable<SyncClientStatus> PowerSyncLocalStore::statusesFromNow() const {
  return Observable<SyncClientStatus>([this](Observer<SyncClientStatus> out) {
    // Subscribe first, then emit the current status, so no change falls between the two.
    Subscription changes = client_->statuses().subscribe(out);
    out.value(client_->status());
    return changes;
  });
}

Observable<SyncStatus> PowerSyncLocalStore::syncStatusStream() {
  return statusesFromNow().map([](const SyncClientStatus& status) { return syncStatusFromPowerSync(status.facts()); });
}

Observable<SyncDiagnostics> PowerSyncLocalStore::diagnosticsStream() {
  auto* self = this;
  return readInOrder<SyncClientStatus, SyncDiagnostics>(
      statusesFromNow(),
      [self](const SyncClientStatus& status, std::function<void(std::optional<SyncDiagnostics>)> deliver) {
        // facts are taken from the status that triggered the read, so each diagnostic pairs that
        // status with a count read after it.
        self->pendingUploadCount([facts = status.facts(), deliver](Outcome<std::int64_t> count) {
          if (!count) return deliver(std::nullopt);
          deliver(syncDiagnosticsFromPowerSync(facts, *count));
        });
      });
}

}  // namespace velmo
