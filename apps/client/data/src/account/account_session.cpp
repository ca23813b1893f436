/*
 * Drives one account's life on the application thread: opening after a check of who owns the local
 * data and whether unsynced changes would be lost, closing with optional removal of the data,
 * requiring and resuming sign-in, and starting the account's services in order. Each public
 * operation goes through serialize, which queues it on operations_ so answers keep the order of
 * the calls. Database and file work goes through onStorage to the storage thread and back. Each
 * state change is announced through setState, and callbacks that arrive late test isOpenFor, so
 * work stops once the account closes or the session is disposed.
 */
#include "velmo/data/account/account_session.h"

#include <utility>

#include "velmo/base/error_reporting.h"
#include "velmo/base/errors.h"
#include "velmo/base/path_safety.h"
#include "velmo/data/local_data_maintenance.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// Reasons given to reportError and to refusals; the first two label failures that are reported but
// do not stop the flow.
constexpr std::string_view kResourceDidNotStart = "An account resource did not start";
constexpr std::string_view kDefaultTagsDidNotWrite = "The Default Tags did not write";
constexpr std::string_view kAccountIdNamesNoFolder = "The account id names no folder; its files were left alone.";
constexpr std::string_view kAccountFolderOutsideRoot = "The account's folder leads outside the attachments folder.";

// The tables whose rows name their account, with the column that does.
constexpr std::pair<std::string_view, std::string_view> kAccountOwnedTables[] = {
    {"tasks", "access_scope_id"},
    {"task_checklist_items", "access_scope_id"},
    {"task_attachments", "access_scope_id"},
    {"projects", "access_scope_id"},
    {"project_sections", "access_scope_id"},
    {"areas", "access_scope_id"},
    {"recurrence_rules", "access_scope_id"},
    {"recurrence_occurrences", "access_scope_id"},
    {"tags", "user_id"},
    {"smart_lists", "user_id"},
    {"sidebar_placements", "user_id"},
    {"task_views", "user_id"},
    {"smart_list_task_orders", "user_id"},
    {"sync_rejections", "user_id"},
};

// One query over every owned table, e.g. with two tables "SELECT DISTINCT access_scope_id AS
// account_id FROM tasks UNION SELECT DISTINCT access_scope_id AS account_id FROM
// task_checklist_items"; UNION also drops ids repeated across tables.
std::string accountIdsQuery() {
  std::string sql;
  for (const auto& [table, owner] : kAccountOwnedTables) {
    if (!sql.empty()) sql += " UNION ";
    sql += "SELECT DISTINCT " + std::string(owner) + " AS account_id FROM " + std::string(table);
  }
  return sql;
}

AccountOutcome<void> succeeded() { return {}; }

AccountOutcome<void> refused(std::string_view reason) {
  return std::unexpected(std::make_exception_ptr(ArgumentError(std::string(reason))));
}

// Runs `then` after a success; a failure goes straight to `done`.
Completion onSuccess(Completion done, std::function<void()> then) {
  // The chain stops at the first failure, which passes to done unchanged; then() must itself
  // finish by calling done.
  return [done = std::move(done), then = std::move(then)](AccountOutcome<void> outcome) {
    if (!outcome) return done(std::move(outcome));
    then();
  };
}

// Calls the step, turning what it throws into its failure.
void callStep(const std::function<void(Completion)>& step, Completion done) {
  try {
    step(done);
  } catch (...) {
    done(std::unexpected(std::current_exception()));
  }
}

}  // namespace

std::optional<std::string> openAccountId(const AccountSessionState& state) {
  // Only an open account yields an id; opening, closing and signed-out states give none.
  if (const auto* open = std::get_if<AccountOpen>(&state)) return open->accountId;
  return std::nullopt;
}

std::set<std::string> localDataAccountIds(LocalDatabase& database) {
  std::set<std::string> ids;
  for (const auto& row : database.select(accountIdsQuery())) {
    // Rows whose value is not text, such as a NULL owner column, are skipped; the set removes
    // duplicates.
    if (const std::string* id = row[0].text()) ids.insert(*id);
  }
  return ids;
}

std::shared_ptr<AccountSession> AccountSession::create(AccountServices services, LocalDataStorage& storage) {
  // Sessions live only behind a shared_ptr, as every asynchronous step below keeps itself alive
  // through shared_from_this.
  return std::shared_ptr<AccountSession>(new AccountSession(std::move(services), storage));
}

AccountSession::AccountSession(AccountServices services, LocalDataStorage& storage)
    : services_(std::move(services)), storage_(storage) {
  // A missing clock of either kind replaces both with the system clocks.
  if (!services_.clocks.utc || !services_.clocks.local) services_.clocks = RepositoryClocks::system();
  if (!services_.reportError) {
    services_.reportError = [](std::exception_ptr error, std::string_view reason) {
      reportUnexpectedError(error, reason);
    };
  }
}

AccountSession::~AccountSession() { dispose(); }

void AccountSession::dispose() {
  // Runs once; later calls do nothing. It stops the first-sync watch, transfers and reminders,
  // ignoring their outcomes, but leaves the state and the repositories as they are.
  if (std::exchange(disposed_, true)) return;
  firstSyncSubscription_.cancel();
  if (auto transfers = std::exchange(transfers_, nullptr)) transfers->cancelAll([](AccountOutcome<void>) {});
  if (auto reminders = std::exchange(reminders_, nullptr)) reminders->stop([](AccountOutcome<void>) {});
}

template <class T>
void AccountSession::serialize(std::function<void(std::function<void(AccountOutcome<T>)>)> action,
                               std::function<void(AccountOutcome<T>)> done) {
  // operations_ starts the next action only after finished() is called, which happens only through
  // answer below.
  operations_.run([action = std::move(action), done = std::move(done)](std::function<void()> finished) {
    // The caller hears first, then the chain moves on: the next operation may
    // answer at once, and answers keep the order of the calls. A failing
    // callback is reported and cannot hold the chain; one that calls again
    // queues behind.
    auto answered = std::make_shared<bool>(false);
    auto answer = [done, finished, answered](AccountOutcome<T> outcome) {
      // Only the first answer counts, so a second call neither reaches done nor releases the chain
      // twice.
      if (std::exchange(*answered, true)) return;
      try {
        if (done) done(std::move(outcome));
      } catch (...) {
        reportUnexpectedError(std::current_exception(), "An account operation's callback failed");
      }
      finished();
    };
    try {
      action(answer);
    } catch (...) {
      // A throw before any answer becomes the operation's failure; a throw after the answer was
      // given is only reported.
      if (!*answered) return answer(std::unexpected(std::current_exception()));
      reportUnexpectedError(std::current_exception(), "An account operation's callback failed");
    }
  });
}

// A job with the data core on the storage thread; its answer (or what it
// threw, or the core's absence) comes back to `done` on the application thread.
template <class T>
void AccountSession::onStorage(std::function<T(LocalDataCore&)> job, std::function<void(AccountOutcome<T>)> done) {
  if constexpr (std::is_void_v<T>) {
    // Storage jobs must return a value, so a void job is wrapped to return true and its answer is
    // turned back into a void outcome.
    storage_.run(
        [job = std::move(job)](LocalDataCore& core) {
          job(core);
          return true;
        },
        [done = std::move(done)](LocalDataStorage::Answer<bool> answer) {
          if (!answer) return done(std::unexpected(answer.error()));
          done({});
        });
  } else {
    storage_.run(std::move(job), std::move(done));
  }
}

void AccountSession::setState(AccountSessionState state) {
  state_ = std::move(state);
  // Emits on every call, even when the new state equals the old one.
  changes_.emit(state_);
}

bool AccountSession::isOpenFor(const std::string& accountId) const {
  const auto* open = std::get_if<AccountOpen>(&state_);
  // False after dispose even when the state still says open, so late callbacks stop.
  return !disposed_ && open && open->accountId == accountId;
}

// Open.

void AccountSession::open(std::string accountId, bool isAnonymous, AccountOpenOptions options,
                          std::function<void(AccountOutcome<AccountOpenResult>)> done) {
  serialize<AccountOpenResult>(
      [self = shared_from_this(), accountId, isAnonymous, options](auto answer) {
        // Whatever the outcome, a remembered sign-in requirement for this account is used up.
        self->runOpen(accountId, isAnonymous, options, [self, accountId, answer](auto outcome) {
          // Runs for every outcome, success, confirmation needed or failure, so the remembered
          // requirement is used by one open attempt only.
          if (self->signInRequiredFor_ == accountId) self->signInRequiredFor_.reset();
          answer(std::move(outcome));
        });
      },
      std::move(done));
}

void AccountSession::runOpen(const std::string& accountId, bool isAnonymous, AccountOpenOptions options,
                             std::function<void(AccountOutcome<AccountOpenResult>)> done) {
  // Opening the account that is already open answers at once, with no ownership check and no
  // restart of services.
  if (isOpenFor(accountId)) return done(AccountOpenResult::opened);
  decideOwnership(accountId, options,
                  [self = shared_from_this(), accountId, isAnonymous, options, done](Ownership ownership) {
                    // Nothing changes and nothing is closed; the caller must ask the user and open
                    // again with confirmed set.
                    if (ownership == Ownership::needsConfirmation) return done(AccountOpenResult::needsConfirmation);
                    const auto previous = openAccountId(self->state_);
                    if (!previous) return self->openChecked(accountId, isAnonymous, options, ownership, done);
                    // The previous account is closed without removing its data before the new one
                    // opens; a failed close leaves the new account unopened.
                    self->closeOpen(false, *previous, [self, accountId, isAnonymous, options, ownership, done](auto closed) {
                      if (!closed) return done(std::unexpected(closed.error()));
                      self->openChecked(accountId, isAnonymous, options, ownership, done);
                    });
                  });
}

void AccountSession::openChecked(const std::string& accountId, bool isAnonymous, AccountOpenOptions options,
                                 Ownership ownership, std::function<void(AccountOutcome<AccountOpenResult>)> done) {
  // Announced before any check, so the opening state can be seen, e.g. by the runtime, which
  // starts new first-sync choices on it.
  setState(AccountOpening{});
  defaultTagsWritten_ = false;
  // Kept data opens directly; cleared data is removed in an exclusive turn with no account id, so
  // the whole attachments folder goes too.
  if (ownership != Ownership::clear) return markOpen(accountId, isAnonymous, options, std::move(done));
  auto self = shared_from_this();
  services_.syncEngine->exclusive(
      [self](SyncEngineTurnControl& turn, Completion turnDone) {
        self->turnStep(turn, true, std::nullopt, std::move(turnDone));
      },
      [self, accountId, isAnonymous, options, done](AccountOutcome<void> cleared) {
        if (!cleared) {
          self->setState(AccountSignedOut{});
          // A failed clear ends signed out and answers failed as a result, not as an error.
          return done(AccountOpenResult::failed);
        }
        self->markOpen(accountId, isAnonymous, options, done);
      });
}

// Once the database answers, the account is open and its services start
// after whatever was queued while it opened.
void AccountSession::markOpen(const std::string& accountId, bool isAnonymous, AccountOpenOptions options,
                              std::function<void(AccountOutcome<AccountOpenResult>)> done) {
  onStorage<void>(
      [scope = LocalTaskScope{accountId, accountId}, clocks = services_.clocks](LocalDataCore& core) {
        openAccountRepositories(core, scope, clocks);
      },
      [self = shared_from_this(), accountId, isAnonymous, options, done](AccountOutcome<void> answered) {
        if (!answered) {
          self->setState(AccountSignedOut{});
          return done(std::unexpected(answered.error()));
        }
        self->setState(AccountOpen{accountId, self->signInRequiredFor_ == accountId});
        // A new account has nothing to download, so it skips waiting on the first sync.
        if (options.newAccount && self->services_.continueOffline) self->services_.continueOffline();
        self->operations_.run([self, accountId, options, isAnonymous](auto finished) {
          self->startResources(accountId, options.newAccount, isAnonymous,
                               [finished](AccountOutcome<void>) { finished(); });
        });
        // The open is answered before its services start; their start runs as a later queued
        // operation.
        done(AccountOpenResult::opened);
      });
}

// Ownership of the local data. A failed check counts as another account's
// data and as unsynced changes, so it leads to asking or to removal.

void AccountSession::decideOwnership(const std::string& accountId, AccountOpenOptions options,
                                     std::function<void(Ownership)> done) {
  // Replacing unclaimed data without confirmation always asks first, before any check.
  if (!options.confirmed && options.replacesUnclaimed) return done(Ownership::needsConfirmation);
  auto self = shared_from_this();
  auto byOwners = [self, accountId, done] {
    self->holdsOtherAccountData(accountId, [done](AccountOutcome<bool> holds) {
      // A failed check counts as foreign data; e.g. opening A over rows owned by {A} keeps them,
      // over {A, B} or {B} clears them.
      done(!holds || *holds ? Ownership::clear : Ownership::keep);
    });
  };
  if (options.confirmed) return byOwners();
  wouldDiscardUnsyncedChanges(accountId, [done, byOwners](bool wouldDiscard) {
    if (wouldDiscard) return done(Ownership::needsConfirmation);
    byOwners();
  });
}

void AccountSession::holdsOtherAccountData(const std::string& accountId,
                                           std::function<void(AccountOutcome<bool>)> done) {
  onStorage<std::set<std::string>>(
      [](LocalDataCore& core) { return localDataAccountIds(*core.database); },
      [self = shared_from_this(), accountId, done](AccountOutcome<std::set<std::string>> ids) {
        if (!ids) return done(std::unexpected(ids.error()));
        // E.g. ids {B} for account A, or {A, B}, hold other data; {A} does not.
        if (!ids->empty()) return done(ids->size() > 1 || !ids->contains(accountId));
        // Changes wait for upload that no local row owns.
        self->services_.syncEngine->pendingChangeCount([done](AccountOutcome<std::int64_t> pending) {
          if (!pending) return done(std::unexpected(pending.error()));
          // With no owned rows, one or more pending changes counts as data of another account.
          done(*pending >= 1);
        });
      });
}

void AccountSession::wouldDiscardUnsyncedChanges(const std::string& accountId, std::function<void(bool)> done) {
  services_.syncEngine->pendingChangeCount(
      [self = shared_from_this(), accountId, done](AccountOutcome<std::int64_t> pending) {
        // A failed count counts as discarding and leads to asking; zero pending changes never
        // asks.
        if (!pending) return done(true);
        if (*pending == 0) return done(false);
        self->holdsOtherAccountData(accountId, [done](AccountOutcome<bool> holds) { done(!holds || *holds); });
      });
}

// The turn step of open and close: disconnect, and remove the data when asked.

void AccountSession::turnStep(SyncEngineTurnControl& turn, bool clearData, std::optional<std::string> accountId,
                              Completion done) {
  // Steps in order: disconnect; if asked, remove device-only rows, let the engine clear its local
  // data, drop the refused change, then remove the attachments. Each failure ends the chain at
  // done.
  auto self = shared_from_this();
  callStep([&turn](Completion next) { turn.disconnect(std::move(next)); },
           onSuccess(done, [self, &turn, clearData, accountId, done] {
             if (!clearData) return done(succeeded());
             self->onStorage<void>(
                 [](LocalDataCore& core) { clearDeviceOnlyLocalData(*core.database); },
                 onSuccess(done, [self, &turn, accountId, done] {
                   callStep([&turn](Completion next) { turn.clearLocalData(std::move(next)); },
                            onSuccess(done, [self, accountId, done] {
                              if (self->services_.clearRefusedChange) self->services_.clearRefusedChange();
                              self->removeAccountData(accountId, done);
                            }));
                 }));
           }));
}

void AccountSession::removeAccountData(std::optional<std::string> accountId, Completion done) {
  const auto& root = services_.attachmentsDirectory;
  // With no attachments folder configured there is nothing to remove.
  if (root.empty()) return done(succeeded());
  // The id comes from the auth service's reply: only a UUID may name a folder.
  if (accountId && !isUuidText(*accountId)) return done(refused(kAccountIdNamesNoFolder));
  // No id means the whole attachments folder, as when opening clears every account's data.
  const auto directory = accountId ? root / *accountId : root;
  // A file job, kept off the application thread with the database's work.
  onStorage<void>(
      [root, directory, whole = !accountId](LocalDataCore&) {
        // symlink_status checks the entry itself, so a link is not followed; a missing folder
        // counts as removed.
        if (!std::filesystem::exists(std::filesystem::symlink_status(directory))) return;
        // Only a per-account folder is checked against the root; the root itself needs no check.
        if (!whole && !pathStaysInside(root, directory)) throw ArgumentError(std::string(kAccountFolderOutsideRoot));
        std::filesystem::remove_all(directory);
      },
      std::move(done));
}

// Close.

void AccountSession::close(bool clearData, Completion done) { close(clearData, std::nullopt, std::move(done)); }

void AccountSession::close(bool clearData, std::optional<std::string> onlyAccount, Completion done) {
  serialize<void>(
      [self = shared_from_this(), clearData, onlyAccount = std::move(onlyAccount)](Completion answer) {
        const auto accountId = openAccountId(self->state_);
        // No open account, or a different one than onlyAccount names, succeeds without doing
        // anything.
        if (!accountId || (onlyAccount && *onlyAccount != *accountId)) return answer(succeeded());
        self->closeOpen(clearData, *accountId, std::move(answer));
      },
      std::move(done));
}

// Steps in order: cancel requests and the first-sync watch, wait for a pending default-tags write,
// stop reminders, cancel transfers, then disconnect (and clear) in an exclusive turn; each step's
// failure jumps to finish with that failure.
void AccountSession::closeOpen(bool clearData, const std::string& accountId, Completion done) {
  setState(AccountClosing{});
  auto self = shared_from_this();
  // Signed out at the end, whether every step went through or one failed;
  // the account's repositories go first, so nothing reads its rows after.
  auto finish = [self, done](AccountOutcome<void> outcome) {
    self->onStorage<void>([](LocalDataCore& core) { closeAccountRepositories(core); },
                          [self, done, outcome = std::move(outcome)](AccountOutcome<void>) mutable {
                            self->setState(AccountSignedOut{});
                            done(std::move(outcome));
                          });
  };
  try {
    // Requests in flight end now: nothing below waits on a stalled connection.
    if (services_.cancelRequests) services_.cancelRequests();
    firstSyncSubscription_.cancel();
  } catch (...) {
    return finish(std::unexpected(std::current_exception()));
  }
  auto disconnect = [self, clearData, accountId, finish] {
    self->services_.syncEngine->exclusive(
        [self, clearData, accountId](SyncEngineTurnControl& turn, Completion turnDone) {
          self->turnStep(turn, clearData, accountId, std::move(turnDone));
        },
        finish);
  };
  // Built back to front so each step names the next; a failed cancel skips the disconnect and goes
  // to finish.
  auto cancelTransfers = [self, finish, disconnect] {
    auto transfers = std::exchange(self->transfers_, nullptr);
    if (!transfers) return disconnect();
    callStep([transfers](Completion next) { transfers->cancelAll(std::move(next)); }, onSuccess(finish, disconnect));
  };
  auto stopReminders = [self, finish, cancelTransfers] {
    auto reminders = std::exchange(self->reminders_, nullptr);
    if (!reminders) return cancelTransfers();
    callStep([reminders](Completion next) { reminders->stop(std::move(next)); }, onSuccess(finish, cancelTransfers));
  };
  // A failed default-tags write was reported already and never fails a close.
  if (auto write = std::exchange(defaultTagsWrite_, nullptr)) return write->whenFinished(stopReminders);
  stopReminders();
}

// Sign-in required and resumed.

void AccountSession::requireSignIn(Completion done) {
  serialize<void>(
      [self = shared_from_this()](Completion answer) {
        const auto* open = std::get_if<AccountOpen>(&self->state_);
        // Not open, or already requiring sign-in, succeeds without a turn.
        if (!open || open->signInRequired) return answer(succeeded());
        // The state changes before the disconnect, so watchers see the requirement at once;
        // transfers are paused inside the same turn.
        self->setState(AccountOpen{open->accountId, true});
        self->services_.syncEngine->exclusive(
            [self](SyncEngineTurnControl& turn, Completion turnDone) {
              callStep([&turn](Completion next) { turn.disconnect(std::move(next)); },
                       onSuccess(turnDone, [self, turnDone] { self->pauseTransfers(turnDone); }));
            },
            std::move(answer));
      },
      std::move(done));
}

void AccountSession::requireSignInFor(const std::string& accountId, Completion done) {
  // For an account that is not open, the requirement is remembered and applied by the next open of
  // that account.
  if (isOpenFor(accountId)) return requireSignIn(std::move(done));
  signInRequiredFor_ = accountId;
  if (done) done(succeeded());
}

void AccountSession::resumeSignedIn(bool isAnonymous, Completion done) {
  serialize<void>(
      [self = shared_from_this(), isAnonymous](Completion answer) {
        const auto* open = std::get_if<AccountOpen>(&self->state_);
        if (!open || !open->signInRequired) return answer(succeeded());
        const std::string accountId = open->accountId;
        self->setState(AccountOpen{accountId, false});
        // A failed connect is only reported; the account stays resumed and transfers still start.
        self->guard([self](Completion next) { self->services_.syncEngine->connect(std::move(next)); },
                    [self, accountId, isAnonymous, answer](AccountOutcome<void>) {
                      // An account closed meanwhile, or an anonymous one, gets no transfers.
                      if (!self->isOpenFor(accountId) || isAnonymous) return answer(succeeded());
                      self->startTransfers(answer);
                    });
      },
      std::move(done));
}

void AccountSession::resumeClaimedTransfers(Completion done) {
  serialize<void>(
      [self = shared_from_this()](Completion answer) {
        const auto* open = std::get_if<AccountOpen>(&self->state_);
        // Not open, waiting for sign-in, or with transfers already running: nothing to resume.
        if (!open || open->signInRequired || self->transfers_) return answer(succeeded());
        self->startTransfers(onSuccess(answer, [self, answer] {
          auto transfers = self->transfers_;
          // Transfers may be missing here if starting them set none; that counts as success.
          if (!transfers) return answer(succeeded());
          self->guard([transfers](Completion next) { transfers->resumeClaimed(std::move(next)); }, answer);
        }));
      },
      std::move(done));
}

// The services of an open account, started in a fixed order. Each step but
// the transfer controller's start is guarded, and the sequence stops as soon
// as the account is no longer open.

void AccountSession::startResources(const std::string& accountId, bool newAccount, bool isAnonymous,
                                    Completion done) {
  // Called as a queued operation, so the account may have closed since it opened.
  if (!isOpenFor(accountId)) return done(succeeded());
  const bool signInRequired = std::get<AccountOpen>(state_).signInRequired;
  auto self = shared_from_this();
  using Step = std::function<void(Completion)>;
  const std::vector<Step> steps = {
      [self, signInRequired](Completion next) {
        if (signInRequired) return next(succeeded());
        self->guard([self](Completion connected) { self->services_.syncEngine->connect(std::move(connected)); },
                    std::move(next));
      },
      [self](Completion next) {
        self->guard([self](Completion purged) { self->services_.purgeRecentlyDeleted(std::move(purged)); },
                    std::move(next));
      },
      [self, signInRequired, isAnonymous](Completion next) {
        if (signInRequired || isAnonymous) return next(succeeded());
        self->startTransfers(std::move(next));
      },
      [self](Completion next) { self->guard([self](Completion started) { self->startReminders(std::move(started)); }, std::move(next)); },
      [self, accountId, newAccount](Completion next) {
        self->startDefaultTags(accountId, newAccount);
        next(succeeded());
      },
  };
  // The runner refers to itself weakly to avoid a reference cycle; each pending step's completion
  // holds the strong pointer, which keeps the runner alive until the last step answers.
  auto run = std::make_shared<std::function<void(std::size_t)>>();
  *run = [self, accountId, steps, done, weakRun = std::weak_ptr(run)](std::size_t index) {
    // Checked before each step, so a close during a step stops the rest, e.g. after a close during
    // the connect, no purge runs.
    if (index == steps.size() || !self->isOpenFor(accountId)) return done(succeeded());
    auto again = weakRun.lock();
    callStep(steps[index], [again, index, done](AccountOutcome<void> outcome) {
      if (!outcome) return done(std::move(outcome));  // the transfer controller did not start
      (*again)(index + 1);
    });
  };
  (*run)(0);
}

void AccountSession::guard(std::function<void(Completion)> step, Completion next) {
  callStep(step, [self = shared_from_this(), next = std::move(next)](AccountOutcome<void> outcome) {
    // The failure is reported and the sequence goes on as if the step succeeded.
    if (!outcome) self->services_.reportError(outcome.error(), kResourceDidNotStart);
    next(succeeded());
  });
}

void AccountSession::startTransfers(Completion done) {
  std::shared_ptr<AccountTransfers> transfers;
  try {
    transfers = services_.makeTransfers();
    // Failures to make or start the controller reach done, unlike the guarded resume below.
    transfers->start();
  } catch (...) {
    return done(std::unexpected(std::current_exception()));
  }
  // Kept only after a successful start, so close and pause never see a controller that did not
  // start.
  transfers_ = transfers;
  guard([transfers](Completion next) { transfers->resumeInterruptedTransfers(std::move(next)); }, std::move(done));
}

void AccountSession::pauseTransfers(Completion done) {
  auto transfers = std::exchange(transfers_, nullptr);
  // With no controller, pausing succeeds at once; the old controller is dropped before it is
  // cancelled.
  if (!transfers) return done(succeeded());
  // The next start makes a new controller.
  callStep([transfers](Completion next) { transfers->cancelAll(std::move(next)); }, std::move(done));
}

void AccountSession::startReminders(Completion done) {
  // Reminders already running are not started twice.
  if (reminders_) return done(succeeded());
  services_.startReminders(
      [self = shared_from_this(), done](AccountOutcome<std::shared_ptr<AccountReminders>> started) {
        if (!started) return done(std::unexpected(started.error()));
        self->reminders_ = *started;
        done(succeeded());
      });
}

void AccountSession::startDefaultTags(const std::string& accountId, bool newAccount) {
  // A new account writes at once; others wait until the first download completes.
  if (newAccount) return writeDefaultTags(accountId);
  // One watch per open account; it is cancelled when the account closes.
  if (firstSyncSubscription_.active()) return;
  firstSyncSubscription_ = services_.firstSyncCompletes().subscribe(
      [weak = weak_from_this(), accountId](const bool& complete) {
        auto self = weak.lock();
        if (!self || !complete) return;
        // A completed first download also ends the offline wait for the first sync.
        if (self->services_.continueOffline) self->services_.continueOffline();
        self->writeDefaultTags(accountId);
      });
}

void AccountSession::writeDefaultTags(const std::string& accountId) {
  // Written at most once per open, as openChecked resets the flag, and only for the account still
  // open.
  if (defaultTagsWritten_ || !isOpenFor(accountId)) return;
  defaultTagsWritten_ = true;
  // The pending completion lets a close wait for this write; it finishes whether the write failed
  // or not.
  auto write = std::make_shared<PendingCompletion>();
  defaultTagsWrite_ = write;
  callStep(services_.writeDefaultTags, [self = shared_from_this(), write](AccountOutcome<void> outcome) {
    if (!outcome) self->services_.reportError(outcome.error(), kDefaultTagsDidNotWrite);
    write->finish();
  });
}

}  // namespace velmo
