/*
 * Builds and owns the sync side of a run: a local store over the synced database, a sync engine
 * over the backend's session and change upload, a tracker of refused changes, and the account
 * session and sign-in that use them. Sync status from the engine, joined with the refused change,
 * reaches onStatus, which keeps it, passes it on, signals when the first download flips, and
 * republishes the first-sync state. The session gets its services from services(); the callbacks
 * there reach this object only while alive_ still holds. The destructor cancels subscriptions,
 * disposes the session and closes the engine before letting go of the engine and store.
 */
#include "velmo/data/account/account_runtime.h"

#include "velmo/backend/backend.h"
#include "velmo/base/error_reporting.h"
#include "velmo/data/account/session_sync_engine.h"
#include "velmo/sync_engine/sync_connection.h"
#include "velmo/sync_engine/sync_local_store.h"

namespace velmo {
namespace {

// The engine as the session drives it, held weakly: the session may outlive
// the runtime by the work it has in flight, the engine must not (its storage
// work holds the database, which the storage thread closes after it).
class EngineWhileTheRuntimeLives final : public SessionSyncEngine {
 public:
  explicit EngineWhileTheRuntimeLives(std::weak_ptr<SessionSyncEngine> engine) : engine_(std::move(engine)) {}

  // Forwards while the engine lives; once it is gone, the completion still gets an answer, a
  // StateError failure, so no caller is left waiting.
  void connect(Completion done) override {
    if (auto engine = engine_.lock()) return engine->connect(std::move(done));
    done(gone());
  }
  void exclusive(TurnAction action, Completion done) override {
    if (auto engine = engine_.lock()) return engine->exclusive(std::move(action), std::move(done));
    done(gone());
  }
  void pendingChangeCount(std::function<void(AccountOutcome<std::int64_t>)> done) override {
    if (auto engine = engine_.lock()) return engine->pendingChangeCount(std::move(done));
    // The count has another outcome type, so only the error of gone() is carried over.
    done(std::unexpected(gone().error()));
  }

 private:
  static AccountOutcome<void> gone() {
    return std::unexpected(std::make_exception_ptr(StateError("The sync engine has stopped.")));
  }
  std::weak_ptr<SessionSyncEngine> engine_;
};

// A storage job whose task failure (or throw) is the completion's failure.
template <class Job>
void completeOnStorage(LocalDataStorage& storage, Job job, Completion done) {
  // The job gets the core through openAccountCore, not the raw core, and a task failure is thrown
  // so that run's answer carries it as an error; the true returned is only there so run has a
  // value to answer with.
  storage.run(
      [job = std::move(job)](LocalDataCore& core) {
        const auto result = job(openAccountCore(core));
        if (!result) throw TaskFailureException(result.error());
        return true;
      },
      [done = std::move(done)](LocalDataStorage::Answer<bool> answer) {
        // Both a thrown task failure and a failure of the storage itself end as the completion's
        // error.
        if (!answer) return done(std::unexpected(answer.error()));
        done({});
      });
}

}  // namespace

// The order matters: the engine holds the store, the refused-change tracker reads the engine's
// upload outcomes, and the session is built from services(), which also sets sessionEngine_.
AccountRuntime::AccountRuntime(AccountRuntimeOptions options) : options_(std::move(options)) {
  Backend& backend = *options_.backend;
  store_ = std::make_shared<PowerSyncLocalStore>(PowerSyncLocalStore::Options{
      *options_.database, *options_.storageScheduler, *options_.application, options_.http, options_.reporter, {},
      options_.retryDelay});
  engine_ = std::make_shared<PowerSyncSyncEngine>(
      store_, SyncConnection{std::make_shared<SyncSessionSourceAdapter>(backend.session()), options_.syncEndpoint,
                             std::make_shared<ClientChangeTransportAdapter>(backend.changeUpload()),
                             options_.reporter});
  refused_ = std::make_unique<RefusedChange>(engine_->watchUploadOutcomes());
  statusSubscription_ = watchSyncStatusWithRefusedChange(*engine_, *refused_).subscribe(
      [this](const SyncStatus& status) { onStatus(status); });
  session_ = AccountSession::create(services(), *options_.storage);
  // Every account starts its first sync with its own choice.
  accountSubscription_ = session_->stateChanges().subscribe([this](const AccountSessionState& state) {
    if (!std::holds_alternative<AccountOpening>(state)) return;
    // The old choices' subscription is cancelled before choices_ is replaced, so the previous
    // account's choices can no longer publish.
    choicesSubscription_.cancel();
    choices_ = std::make_shared<FirstSyncChoices>();
    choicesSubscription_ = choices_->changes().subscribe([this](const bool&) { publishFirstSync(); });
    publishFirstSync();
  });
  choicesSubscription_ = choices_->changes().subscribe([this](const bool&) { publishFirstSync(); });
  signIn_ = AccountSignIn::create(backend.auth(), session_);
  // Set last, so the first publishFirstSync compares against the state as it stood at the end of
  // construction.
  lastFirstSync_ = firstSync();
}

// Subscriptions go first, so no status or state callback reaches a half-destroyed object; the
// session is disposed and the engine closed before their owners are dropped.
AccountRuntime::~AccountRuntime() {
  accountSubscription_.cancel();
  statusSubscription_.cancel();
  choicesSubscription_.cancel();
  session_->dispose();
  engine_->close();
  // The engine goes with the runtime, whoever still holds the session.
  sessionEngine_.reset();
  store_.reset();
  engine_.reset();
}

AccountServices AccountRuntime::services() {
  AccountServices services;
  // A side effect: the runtime keeps the strong hold of the session's engine, and the session gets
  // only the weak wrapper below.
  sessionEngine_ = sessionSyncEngine(engine_);
  services.syncEngine = std::make_shared<EngineWhileTheRuntimeLives>(sessionEngine_);
  services.makeTransfers = [] { return std::make_shared<NoAccountTransfers>(); };
  // Answers with a null reminders pointer, so the session starts with no reminders to stop.
  services.startReminders = [](auto done) { done(std::shared_ptr<AccountReminders>()); };
  LocalDataStorage& storage = *options_.storage;
  services.purgeRecentlyDeleted = [&storage, clock = options_.clock](Completion done) {
    completeOnStorage(
        storage,
        [now = clock()](LocalDataCore& core) {
          auto purged = core.recentlyDeleted->purgeExpiredGroups(now, {});
          return purged ? Result<void, TaskFailure>() : std::unexpected(purged.error());
        },
        std::move(done));
  };
  services.writeDefaultTags = [&storage](Completion done) {
    completeOnStorage(storage, [](LocalDataCore& core) { return core.tags->ensureDefaultTags(); }, std::move(done));
  };
  // Whether the open account's first download is complete: now, then each change.
  // The session may outlive this object by the work it has in flight: what
  // reaches back here checks that it is still there (application thread only).
  std::weak_ptr<bool> alive = alive_;
  services.firstSyncCompletes = [this, alive] {
    return Observable<bool>([this, alive](Observer<bool> observer) {
      if (alive.expired()) return Subscription();
      // A status that has not said whether it synced counts as not synced; a subscriber first gets
      // this current value, then only changes.
      observer.value(status_ && status_->hasSynced.value_or(false));
      return firstDownloadChanges_.observable().subscribe(observer);
    });
  };
  services.continueOffline = [this, alive] {
    if (!alive.expired()) continueOffline();
  };
  services.clearRefusedChange = [this, alive] {
    if (!alive.expired()) refused_->cleared();
  };
  services.cancelRequests = options_.cancelRequests;
  services.attachmentsDirectory = options_.attachmentsDirectory;
  return services;
}

void AccountRuntime::onStatus(const SyncStatus& status) {
  // Read before status_ is replaced: a flip from false to true emits once, and further synced
  // statuses emit nothing on firstDownloadChanges_.
  const bool wasSynced = status_ && status_->hasSynced.value_or(false);
  status_ = status;
  statusChanges_.emit(status);
  if (status.hasSynced.value_or(false) != wasSynced) firstDownloadChanges_.emit(status.hasSynced.value_or(false));
  publishFirstSync();
}

FirstSyncState AccountRuntime::firstSync() const { return FirstSyncState::shown(status_, choices_->continuedOffline()); }

void AccountRuntime::publishFirstSync() {
  const FirstSyncState now = firstSync();
  // Equal states are not emitted again, so subscribers hear only real changes.
  if (now == lastFirstSync_) return;
  lastFirstSync_ = now;
  firstSyncChanges_.emit(now);
}

void AccountRuntime::continueOffline() { choices_->continueOffline(); }

void AccountRuntime::syncNow(std::function<void(Outcome<void>)> done) {
  engine_->retry([done = std::move(done)](Outcome<void> outcome) {
    if (!outcome) {
      const SyncErrorKind kind = syncErrorFrom(outcome.error()).kind;
      // Connection and authentication failures are expected and go unreported; any other failure
      // is reported, and the caller gets the outcome either way.
      if (kind != SyncErrorKind::connection && kind != SyncErrorKind::authentication) {
        reportUnexpectedError(outcome.error(), "Sync now failed");
      }
    }
    if (done) done(std::move(outcome));
  });
}

}  // namespace velmo
