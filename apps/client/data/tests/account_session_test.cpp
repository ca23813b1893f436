/*
 * Tests the account session over a real database file opened as at start-up, with doubles for the
 * sync engine, transfers and reminders that append each call to one shared list, so tests can
 * compare the exact order of calls. SessionWorld builds the storage and drains the manual
 * scheduler once so the database opens, then builds the services and the session and records every
 * published state. Its open and close helpers drain the scheduler and hand back the single
 * outcome. The tests cover which local data is kept, cleared or needs confirmation on open, what a
 * close clears, the start order of services, losing sign-in, anonymous accounts, failures, a
 * stalled HTTP request, and the providers that follow the open account.
 */
#include "velmo/data/account/account_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "velmo/backend/http_client.h"
#include "velmo/base/errors.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/data/account/account_session_providers.h"
#include "velmo/data/providers/local_data_providers.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/raw_table_triggers.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using Calls = std::vector<std::string>;

// Every call returns the same instant, so the database's clock does not depend on when the test
// runs.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}}; }

// The database file as start-up opens it: the replication extension with its
// raw-table schema, the local schema and the capture triggers.
std::unique_ptr<LocalDatabase> openProgramDatabase(const std::filesystem::path& directory) {
  // The file sits in the test's temporary directory under the name start-up uses, so each
  // SessionWorld starts from a fresh database.
  return openSyncedDatabase((directory / syncedDatabaseFileName).string(), fixedInstant);
}

// A stand-in for the sync engine over the real database: the upload queue is
// the real one, clearing runs the replication extension's own clear, and the
// connection is only recorded. Answers arrive later on the scheduler, as the
// real engine's do.
class EngineDouble final : public SessionSyncEngine, public SyncEngineTurnControl {
 public:
  // Only references are held: the database, scheduler and call list must outlive the double, and
  // SessionWorld keeps all three as its own members.
  EngineDouble(LocalDatabase& database, Scheduler& scheduler, Calls& calls)
      : database_(database), scheduler_(scheduler), calls_(calls) {}

  // Connect and disconnect answer on a later scheduler turn; only connect can fail, and only while
  // failConnect is set.
  void connect(Completion done) override { answer("connect", std::move(done)); }
  // The action runs on a later turn and receives this double as the turn control together with
  // done, so the action decides when the exclusive turn ends.
  void exclusive(TurnAction action, Completion done) override {
    scheduler_.post([this, action = std::move(action), done = std::move(done)] { action(*this, done); });
  }
  void pendingChangeCount(std::function<void(AccountOutcome<std::int64_t>)> done) override {
    scheduler_.post([this, done = std::move(done)] {
      if (failCounts) return done(std::unexpected(std::make_exception_ptr(std::runtime_error("count failed"))));
      // The count is taken from ps_crud, the real upload queue, when the posted job runs, so rows
      // added before the scheduler is drained are counted.
      done(*database_.select("SELECT count(*) FROM ps_crud")[0][0].integer());
    });
  }
  void disconnect(Completion done) override { answer("disconnect", std::move(done)); }
  // The call is recorded before the failure check, so a failing clear still appears as "clear" in
  // the call list, as FailuresLeaveTheSessionSignedOut expects.
  void clearLocalData(Completion done) override {
    scheduler_.post([this, done = std::move(done)] {
      calls_.push_back("clear");
      if (failClear) return done(std::unexpected(std::make_exception_ptr(std::runtime_error("clear failed"))));
      // The replication extension's own clear runs inside a transaction; the ownership cases
      // expect it to empty both the tasks table and the ps_crud queue.
      database_.transaction([&] { database_.select("SELECT powersync_clear(1)"); });
      done({});
    });
  }

  // Tests set these switches directly; they are read when each posted answer runs, not when the
  // call is made.
  bool failConnect = false;
  bool failCounts = false;
  bool failClear = false;

 private:
  // The name is recorded on the turn that answers, not at call time, so the recorded order follows
  // the scheduler's order.
  void answer(std::string call, Completion done) {
    scheduler_.post([this, call = std::move(call), done = std::move(done)] {
      calls_.push_back(call);
      if (call == "connect" && failConnect) {
        return done(std::unexpected(std::make_exception_ptr(std::runtime_error("offline"))));
      }
      done({});
    });
  }

  LocalDatabase& database_;
  Scheduler& scheduler_;
  Calls& calls_;
};

// Unlike the engine double, every answer here is given at once, on the caller's turn.
class TransfersDouble final : public AccountTransfers {
 public:
  explicit TransfersDouble(Calls& calls) : calls_(calls) {}
  void start() override { calls_.push_back("transfers.start"); }
  void resumeInterruptedTransfers(Completion done) override { record("transfers.resume", std::move(done)); }
  void resumeClaimed(Completion done) override { record("transfers.resumeClaimed", std::move(done)); }
  void cancelAll(Completion done) override { record("transfers.cancelAll", std::move(done)); }

 private:
  void record(std::string call, Completion done) {
    calls_.push_back(std::move(call));
    done({});
  }
  Calls& calls_;
};

// Records stop and answers at once.
class RemindersDouble final : public AccountReminders {
 public:
  explicit RemindersDouble(Calls& calls) : calls_(calls) {}
  void stop(Completion done) override {
    calls_.push_back("reminders.stop");
    done({});
  }

 private:
  Calls& calls_;
};

// A session over a real database file, with doubles of the services that
// record every call in order.
class SessionWorld {
 public:
  // `adjust` may replace services before the session is made.
  explicit SessionWorld(const std::function<void(AccountServices&)>& adjust = {}) {
    // By this point every member initialiser has run, and storageOpened drained the scheduler, so
    // the storage's opener has already set database.
    engine = std::make_shared<EngineDouble>(*database, scheduler, calls);
    AccountServices services;
    services.syncEngine = engine;
    // Each call makes a new TransfersDouble, so every open gets its own transfers, all recording
    // into the same list.
    services.makeTransfers = [this] { return std::make_shared<TransfersDouble>(calls); };
    // reminders.start is recorded before the reminders exist, so it precedes any later
    // reminders.stop.
    services.startReminders = [this](auto done) {
      calls.push_back("reminders.start");
      done(std::make_shared<RemindersDouble>(calls));
    };
    services.purgeRecentlyDeleted = [this](Completion done) {
      calls.push_back("purge");
      // A purge failure is answered as an error; AFailingStepIsReportedAndTheNextOnesStillStart
      // expects it reported while later steps still run.
      if (failPurge) return done(std::unexpected(std::make_exception_ptr(std::runtime_error("purge failed"))));
      done({});
    };
    services.writeDefaultTags = [this](Completion done) {
      calls.push_back("tags.write");
      done({});
    };
    services.firstSyncCompletes = [this] {
      // Each subscriber first receives the current firstSyncComplete, then every later emit on
      // firstSyncChanges; the returned subscription ends the forwarding.
      return Observable<bool>([this](Observer<bool> observer) {
        observer.value(firstSyncComplete);
        return firstSyncChanges.observable().subscribe(observer);
      });
    };
    services.continueOffline = [this] { calls.push_back("continueOffline"); };
    services.clearRefusedChange = [this] { calls.push_back("refused.cleared"); };
    services.cancelRequests = [this] { calls.push_back("cancelRequests"); };
    // Each account's folder lies under this one, as attachmentsOf builds it.
    services.attachmentsDirectory = files.path() / "attachments";
    // Only the reason is kept; AFailingStepIsReportedAndTheNextOnesStillStart compares these
    // strings.
    services.reportError = [this](std::exception_ptr, std::string_view reason) { reported.emplace_back(reason); };
    // adjust runs after all defaults are set, so it replaces only what it assigns.
    if (adjust) adjust(services);
    session = AccountSession::create(services, storage);
    // The provider test hands these same services to its container through givenServices.
    givenServices = std::make_shared<const AccountServices>(std::move(services));
    // Every published state from here on is appended; tests clear states to look at one step
    // alone.
    following = session->stateChanges().subscribe([this](const AccountSessionState& state) { states.push_back(state); });
  }

  AccountOutcome<AccountOpenResult> open(const std::string& accountId, AccountOpenOptions options = {},
                                         bool isAnonymous = false) {
    // The helper drains the scheduler after open, so every posted step has run; a missing outcome
    // fails the test and comes back as an error holding an empty exception_ptr.
    std::optional<AccountOutcome<AccountOpenResult>> result;
    session->open(accountId, isAnonymous, options, [&](auto outcome) { result = std::move(outcome); });
    scheduler.runPending();
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::unexpected(std::exception_ptr()));
  }
  AccountOutcome<void> close(bool clearData) {
    std::optional<AccountOutcome<void>> result;
    // Same pattern as open: drain, then require exactly the one answer.
    session->close(clearData, [&](auto outcome) { result = std::move(outcome); });
    scheduler.runPending();
    EXPECT_TRUE(result.has_value());
    return result.value_or(std::unexpected(std::exception_ptr()));
  }
  // The calls made from now on.
  Calls callsDuring(const std::function<void()>& action) {
    // Only calls appended after this mark are returned; with 3 calls before and 5 after the
    // action, the last 2 come back.
    const std::size_t before = calls.size();
    action();
    scheduler.runPending();
    return Calls(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end());
  }

  // A task of the account, as a synced row (nothing queued) or as a local
  // change waiting for upload.
  void addTask(const std::string& accountId, const std::string& id, bool pending) {
    // The capture triggers queue one change per insert: rowsOf("A", 0, 3) leaves 3 tasks and 3
    // entries in ps_crud.
    database->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at) VALUES (?, ?, ?, 'Task', 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')",
        {id, accountId, accountId});
    // This empties the whole queue, not only this row's entry, so a synced row added after pending
    // ones would drop their queued changes too.
    if (!pending) database->execute("DELETE FROM ps_crud");
  }
  // Reads the first column of the first row as an integer, so the query must return one integer
  // row.
  std::int64_t count(const std::string& sql) { return *database->select(sql)[0][0].integer(); }
  std::int64_t tasks() { return count("SELECT count(*) FROM tasks"); }
  std::int64_t pending() { return count("SELECT count(*) FROM ps_crud"); }
  std::filesystem::path attachmentsOf(const std::string& accountId) const {
    return files.path() / "attachments" / accountId;
  }
  void putAttachment(const std::string& accountId) {
    std::filesystem::create_directories(attachmentsOf(accountId));
    // Creates the account's folder if needed and writes one file into it, so a removal of the
    // folder shows up as the file missing.
    std::ofstream(attachmentsOf(accountId) / "file.bin") << "x";
  }

  testing::TempDirectory files;
  ManualScheduler scheduler;
  // The storage facade runs its jobs on the same manual scheduler as the
  // session: the test reaches the database between turns, on this thread.
  LocalDatabase* database = nullptr;
  // The opener runs as a job on the manual scheduler, so database stays null until the scheduler
  // is drained; both storage queues are the same scheduler.
  LocalDataStorage storage{scheduler, scheduler, [this] {
                             auto core = openLocalDataCore(openProgramDatabase(files.path()), scheduler);
                             database = core->database.get();
                             return core;
                           }};
  // The comma expression drains the scheduler during member initialisation, after storage is built
  // since it is declared later, so the database is open before the constructor body uses it.
  bool storageOpened = (scheduler.runPending(), database != nullptr);
  Calls calls;
  std::vector<std::string> reported;
  std::vector<AccountSessionState> states;
  bool failPurge = false;
  bool firstSyncComplete = false;
  // Tests emit here to play the first sync completing.
  Subject<bool> firstSyncChanges;
  std::shared_ptr<EngineDouble> engine;
  std::shared_ptr<AccountSession> session;
  std::shared_ptr<const AccountServices> givenServices;
  Subscription following;
};

// Mixes the world into the fixture so test bodies call its helpers and read its members directly.
class AccountSessionTest : public ::testing::Test, public SessionWorld {};

// The calls of an ordinary open of a signed-in, non-anonymous, non-new account, in order.
const Calls kFullStart = {"connect", "purge", "transfers.start", "transfers.resume", "reminders.start"};

// Each case gets a fresh world, arranges its rows, then opens account "B" and checks the answer
// and what is left.
TEST(AccountSessionOwnershipTest, KeepsClearsOrAsksFirstAsTheLocalDataRequires) {
  struct Case {
    const char* name;
    std::function<void(SessionWorld&)> arrange;
    AccountOpenOptions options;
    AccountOpenResult result;
    std::int64_t tasksAfter;
    std::int64_t pendingAfter;
  };
  // Synced rows are added before pending ones, since each synced addTask empties the whole queue.
  const auto rowsOf = [](std::string owner, int synced, int pending) {
    return [=](SessionWorld& world) {
      for (int i = 0; i < synced; ++i) world.addTask(owner, owner + "-s" + std::to_string(i), false);
      for (int i = 0; i < pending; ++i) world.addTask(owner, owner + "-p" + std::to_string(i), true);
    };
  };
  // A change waits for upload although no local row is left to own it.
  const auto orphanChange = [](SessionWorld& world) {
    // The insert queues one change and the delete below queues another, leaving 2 pending entries
    // and no tasks, as the orphan cases expect.
    world.addTask("A", "gone", true);
    world.database->execute("DELETE FROM tasks");
  };
  // For "rows only of B": 1 synced plus 3 pending rows give 4 tasks and 3 queued changes, all kept
  // because they belong to the account being opened. A failed count is treated like pending
  // changes and asks.
  const std::vector<Case> cases = {
      {"an empty database", [](SessionWorld&) {}, {}, AccountOpenResult::opened, 0, 0},
      {"rows of A, nothing pending: cleared without asking", rowsOf("A", 2, 0), {}, AccountOpenResult::opened, 0, 0},
      {"rows of A, 3 pending: asks", rowsOf("A", 0, 3), {}, AccountOpenResult::needsConfirmation, 3, 3},
      {"rows of A, 3 pending, confirmed: cleared", rowsOf("A", 0, 3), {.confirmed = true}, AccountOpenResult::opened, 0, 0},
      {"rows only of B, 3 pending: kept", rowsOf("B", 1, 3), {}, AccountOpenResult::opened, 4, 3},
      {"no owned rows, a change pending: asks", orphanChange, {}, AccountOpenResult::needsConfirmation, 0, 2},
      {"no owned rows, a change pending, confirmed: cleared", orphanChange, {.confirmed = true},
       AccountOpenResult::opened, 0, 0},
      {"replacing an unclaimed account, even when empty: asks", [](SessionWorld&) {}, {.replacesUnclaimed = true},
       AccountOpenResult::needsConfirmation, 0, 0},
      {"replacing an unclaimed account, confirmed: cleared", rowsOf("A", 1, 0),
       {.confirmed = true, .replacesUnclaimed = true}, AccountOpenResult::opened, 0, 0},
      {"the pending count fails: asks", [](SessionWorld& world) { world.engine->failCounts = true; }, {},
       AccountOpenResult::needsConfirmation, 0, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    SessionWorld world;
    test.arrange(world);
    const auto result = world.open("B", test.options);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, test.result);
    EXPECT_EQ(world.tasks(), test.tasksAfter);
    EXPECT_EQ(world.pending(), test.pendingAfter);
    // When the session asks, nothing may have been published; otherwise B must be open with the
    // flag false.
    if (test.result == AccountOpenResult::needsConfirmation) {
      EXPECT_TRUE(world.states.empty()) << "asking changes nothing";
    } else {
      EXPECT_EQ(world.session->state(), AccountSessionState(AccountOpen{"B", false}));
    }
  }
}

TEST_F(AccountSessionTest, ClosingWithNothingPendingClearsTheAccountsRowsAndFiles) {
  const std::string account = "0190a000-0000-7000-8000-00000000000a";
  const std::string other = "0190a000-0000-7000-8000-00000000000b";
  ASSERT_EQ(open(account), AccountOpenResult::opened);
  addTask(account, "t1", false);
  database->execute("INSERT INTO imported_entity_sources (user_id, source_id, entity_type, entity_id, created_at) "
                    "VALUES (?, 's1', 'task', 't1', 1)", {account});
  putAttachment(account);
  putAttachment(other);
  // Forgets the open's states so only the close's transitions are compared.
  states.clear();
  // The ASSERT inside the lambda returns only from the lambda; callsDuring still drains and
  // collects.
  const Calls made = callsDuring([&] { ASSERT_TRUE(close(true)); });
  // Clearing runs after the services are stopped and the engine disconnected, and the refused
  // change is cleared last.
  EXPECT_EQ(made, (Calls{"cancelRequests", "reminders.stop", "transfers.cancelAll", "disconnect", "clear",
                         "refused.cleared"}));
  EXPECT_EQ(tasks(), 0);
  EXPECT_EQ(pending(), 0);
  // The clear is expected to reach imported_entity_sources too, not only tasks and the queue.
  EXPECT_EQ(count("SELECT count(*) FROM imported_entity_sources"), 0);
  EXPECT_FALSE(std::filesystem::exists(attachmentsOf(account)));
  // Only the closed account's folder goes; another account's attachments stay.
  EXPECT_TRUE(std::filesystem::exists(attachmentsOf(other)));
  EXPECT_EQ(states, (std::vector<AccountSessionState>{AccountClosing{}, AccountSignedOut{}}));
}

// The account id comes from the auth reply. Whatever it holds, clearing an
// account's data removes nothing outside its own folder of attachments.
TEST(AccountSessionCloseTest, AHostileAccountIdRemovesNothingOutsideTheAttachments) {
  const std::string uuid = "0190a000-0000-7000-8000-0000000000cc";
  struct Case {
    const char* name;
    std::function<std::string(const std::filesystem::path& files)> accountId;
    // Makes the account's folder a link leading out of the attachments.
    bool linkOut = false;
  };
  const std::vector<Case> cases = {
      {"the parent folder", [](const auto&) { return std::string(".."); }},
      {"the folder itself", [](const auto&) { return std::string("."); }},
      {"an absolute path", [](const auto& files) { return (files / "outside").string(); }},
      {"a climbing relative path", [](const auto&) { return std::string("a/../../outside"); }},
      {"a NUL inside", [](const auto&) { return std::string("..\0/x", 6); }},
      {"a very long id", [](const auto&) { return std::string(100000, 'a'); }},
      {"a UUID with a trailing slash", [&](const auto&) { return uuid + "/"; }},
      {"a UUID whose folder is a link leading out", [&](const auto&) { return uuid; }, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    SessionWorld world;
    const auto outside = world.files.path() / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "keep.txt") << "x";
    world.putAttachment("0190a000-0000-7000-8000-00000000000b");
    const std::string accountId = test.accountId(world.files.path());
    // The account's folder is made a directory link to the outside folder before the account
    // opens.
    if (test.linkOut) {
      std::filesystem::create_directories(world.files.path() / "attachments");
      std::filesystem::create_directory_symlink(outside, world.attachmentsOf(accountId));
    }
    // Every one of these ids still opens; only the clearing on close is expected to refuse.
    ASSERT_EQ(world.open(accountId), AccountOpenResult::opened);
    // The close is expected to fail yet still leave the session signed out, with the outside file,
    // the other account's attachment and the database file all in place.
    EXPECT_FALSE(world.close(true)) << "refused";
    EXPECT_EQ(world.session->state(), AccountSessionState(AccountSignedOut{}));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep.txt"));
    EXPECT_TRUE(std::filesystem::exists(world.attachmentsOf("0190a000-0000-7000-8000-00000000000b") / "file.bin"));
    EXPECT_TRUE(std::filesystem::exists(world.files.path() / syncedDatabaseFileName));
  }
}

TEST_F(AccountSessionTest, ClosingWithoutClearingKeepsEverything) {
  ASSERT_EQ(open("A"), AccountOpenResult::opened);
  addTask("A", "t1", true);
  putAttachment("A");
  // Without clearing, the close stops the same services but calls no clear, so the pending row,
  // its queued change and the attachments remain.
  EXPECT_EQ(callsDuring([&] { ASSERT_TRUE(close(false)); }),
            (Calls{"cancelRequests", "reminders.stop", "transfers.cancelAll", "disconnect"}));
  EXPECT_EQ(tasks(), 1);
  EXPECT_EQ(pending(), 1);
  EXPECT_TRUE(std::filesystem::exists(attachmentsOf("A")));
}

TEST_F(AccountSessionTest, OpeningStartsTheServicesInOrderOnceAndTheDefaultTagsAfterTheFirstSync) {
  // Subscribing delivers false at first, which starts nothing; only a later true emit matters.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("A"), AccountOpenResult::opened); }), kFullStart);
  EXPECT_EQ(states, (std::vector<AccountSessionState>{AccountOpening{}, AccountOpen{"A", false}}));
  // Opening the account already open records no calls.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("A"), AccountOpenResult::opened); }), Calls{}) << "already open";
  // The first completed sync lets the session continue offline and write the default tags; a
  // second emit only continues offline.
  EXPECT_EQ(callsDuring([&] { firstSyncChanges.emit(true); }), (Calls{"continueOffline", "tags.write"}));
  EXPECT_EQ(callsDuring([&] { firstSyncChanges.emit(true); }), (Calls{"continueOffline"})) << "written once per open";
  ASSERT_TRUE(close(false));
  // After the close, emits reach no subscriber of the session.
  EXPECT_EQ(callsDuring([&] { firstSyncChanges.emit(true); }), Calls{}) << "no longer listening";
}

TEST_F(AccountSessionTest, ANewAccountSkipsTheFirstDownloadAndWritesTheDefaultTagsAtOnce) {
  // For a new account continueOffline comes first and tags.write last, without waiting for a
  // first-sync emit.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("A", {.newAccount = true}), AccountOpenResult::opened); }),
            (Calls{"continueOffline", "connect", "purge", "transfers.start", "transfers.resume", "reminders.start",
                   "tags.write"}));
}

TEST_F(AccountSessionTest, AFailingStepIsReportedAndTheNextOnesStillStart) {
  failPurge = true;
  engine->failConnect = true;
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("A", {.newAccount = true}), AccountOpenResult::opened); }),
            (Calls{"continueOffline", "connect", "purge", "transfers.start", "transfers.resume", "reminders.start",
                   "tags.write"}));
  // Both failures carry the same reason, and the open still answers opened with the account open.
  EXPECT_EQ(reported, (std::vector<std::string>{"An account resource did not start", "An account resource did not start"}));
  EXPECT_EQ(session->state(), AccountSessionState(AccountOpen{"A", false}));
}

TEST_F(AccountSessionTest, ACloseIssuedDuringAnOpenRunsBeforeItsServicesWhichThenStartNothing) {
  std::optional<AccountOutcome<AccountOpenResult>> opened;
  // Open and close are both queued before the scheduler runs, so the close is already waiting when
  // the open's steps start.
  session->open("A", false, {}, [&](auto outcome) { opened = std::move(outcome); });
  session->close(false);
  scheduler.runPending();
  ASSERT_TRUE(opened && *opened);
  EXPECT_EQ(**opened, AccountOpenResult::opened);
  // Only cancelRequests and disconnect are recorded: no connect, purge, transfers or reminders
  // start after the close.
  EXPECT_EQ(calls, (Calls{"cancelRequests", "disconnect"}));
  EXPECT_EQ(session->state(), AccountSessionState(AccountSignedOut{}));
}

TEST_F(AccountSessionTest, OpeningAnotherAccountClosesTheFirstWithoutRemovingItsData) {
  ASSERT_EQ(open("A"), AccountOpenResult::opened);
  // A synced row of B with nothing pending, so opening B keeps it.
  addTask("B", "t1", false);
  states.clear();
  const Calls made = callsDuring([&] { ASSERT_EQ(open("B"), AccountOpenResult::opened); });
  // The first four calls are A's close without clearing; the rest belong to B's start.
  EXPECT_EQ(Calls(made.begin(), made.begin() + 4),
            (Calls{"cancelRequests", "reminders.stop", "transfers.cancelAll", "disconnect"}));
  EXPECT_EQ(states, (std::vector<AccountSessionState>{AccountClosing{}, AccountSignedOut{}, AccountOpening{},
                                                      AccountOpen{"B", false}}));
  EXPECT_EQ(tasks(), 1);
}

TEST_F(AccountSessionTest, SignInRequiredStopsSyncAndTransfersUntilTheUserIsBack) {
  ASSERT_EQ(open("A"), AccountOpenResult::opened);
  // Losing sign-in disconnects and cancels transfers but leaves the account open with the flag
  // true; a second call does nothing.
  EXPECT_EQ(callsDuring([&] { session->requireSignIn(); }), (Calls{"disconnect", "transfers.cancelAll"}));
  EXPECT_EQ(session->state(), AccountSessionState(AccountOpen{"A", true}));
  EXPECT_EQ(callsDuring([&] { session->requireSignIn(); }), Calls{});
  // Resuming reconnects and restarts transfers only; purge and reminders are not started again.
  EXPECT_EQ(callsDuring([&] { session->resumeSignedIn(false); }),
            (Calls{"connect", "transfers.start", "transfers.resume"}));
  EXPECT_EQ(session->state(), AccountSessionState(AccountOpen{"A", false}));
}

TEST_F(AccountSessionTest, AnAccountMarkedBeforeItOpensStartsWithoutSyncOrTransfersOnce) {
  // Marking an account that is not open records nothing at once.
  EXPECT_EQ(callsDuring([&] { session->requireSignInFor("B"); }), Calls{});
  // The mark makes B open without connect or transfers; after a close, reopening B starts fully,
  // so the mark applies once.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("B"), AccountOpenResult::opened); }),
            (Calls{"purge", "reminders.start"}));
  EXPECT_EQ(session->state(), AccountSessionState(AccountOpen{"B", true}));
  ASSERT_TRUE(close(false));
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("B"), AccountOpenResult::opened); }), kFullStart);
}

TEST_F(AccountSessionTest, AnAnonymousAccountSyncsWithoutTransfersUntilItIsClaimed) {
  // An anonymous account connects and purges but starts no transfers.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("A", {}, true), AccountOpenResult::opened); }),
            (Calls{"connect", "purge", "reminders.start"}));
  // Claiming starts transfers, resumes interrupted ones, then resumes claimed ones; a second claim
  // starts nothing.
  EXPECT_EQ(callsDuring([&] { session->resumeClaimedTransfers(); }),
            (Calls{"transfers.start", "transfers.resume", "transfers.resumeClaimed"}));
  EXPECT_EQ(callsDuring([&] { session->resumeClaimedTransfers(); }), Calls{}) << "started once";
}

TEST_F(AccountSessionTest, FailuresLeaveTheSessionSignedOut) {
  // A synced row of another account forces a clear when B opens, and the failing clear makes the
  // open answer failed.
  addTask("A", "t1", false);
  engine->failClear = true;
  EXPECT_EQ(open("B"), AccountOpenResult::failed);
  EXPECT_EQ(session->state(), AccountSessionState(AccountSignedOut{}));

  engine->failClear = false;
  ASSERT_EQ(open("B"), AccountOpenResult::opened);
  engine->failClear = true;
  // A failing clear on close also leaves the session signed out.
  EXPECT_FALSE(close(true));
  EXPECT_EQ(session->state(), AccountSessionState(AccountSignedOut{}));
  addTask("A", "t2", false);
  // A new row of A again forces a clear; the open disconnects, tries the clear and fails, showing
  // the earlier failures did not block it.
  EXPECT_EQ(callsDuring([&] { ASSERT_EQ(open("B"), AccountOpenResult::failed); }), (Calls{"disconnect", "clear"}))
      << "a failed operation does not stop later ones";
}

// Transfers that are busy with a request to a server that never answers: the
// controller's cancelAll waits for it, as a real one waits for its transfers.
class StalledTransfers final : public AccountTransfers {
 public:
  // Holds a reference to the client; the test's requests object outlives these transfers.
  StalledTransfers(HttpClient& http, std::string url) : http_(http), url_(std::move(url)) {}
  void start() override {
    // One GET with a five-minute timeout; whatever reply or error arrives is stored and releases
    // every waiting cancelAll.
    http_.send({"GET", url_, {}, "", std::chrono::minutes(5), std::nullopt}, [this](Outcome<HttpResponse> reply) {
      answered = std::move(reply);
      for (auto& waiter : std::exchange(waiters_, {})) waiter({});
    });
  }
  void resumeInterruptedTransfers(Completion done) override { done({}); }
  void resumeClaimed(Completion done) override { done({}); }
  // cancelAll answers at once only once the request has finished; until then it waits, so a close
  // cannot end while the request is in flight.
  void cancelAll(Completion done) override {
    if (answered) return done({});
    waiters_.push_back(std::move(done));
  }

  // Set when the request callback runs; holds the error if the request was aborted.
  std::optional<Outcome<HttpResponse>> answered;

 private:
  HttpClient& http_;
  std::string url_;
  std::vector<Completion> waiters_;
};

TEST(AccountSessionCloseTest, ClosingNeverWaitsOnAStalledConnection) {
  testing::FakeBackend server;
  // The server keeps this request without answering, so it never completes on its own.
  server.holdReply("GET", "/stalled", 200, nlohmann::json::object());
  testing::WorkLoop network;  // where the HTTP client answers
  auto requests = std::make_shared<CancellableHttpClient>(makeCurlHttpClient(network));
  std::shared_ptr<StalledTransfers> transfers;
  SessionWorld world([&](AccountServices& services) {
    services.makeTransfers = [&] {
      transfers = std::make_shared<StalledTransfers>(*requests, server.url() + "/stalled");
      return transfers;
    };
    // The session's request cancelling is wired to abort the client's in-flight requests.
    services.cancelRequests = [&] { requests->cancelInFlight(); };
  });
  ASSERT_EQ(world.open("A"), AccountOpenResult::opened);
  // Waits until the server holds the request, so the close starts with it in flight.
  ASSERT_TRUE(server.waitForHeldRequest());

  std::optional<AccountOutcome<void>> closed;
  world.session->close(false, [&](auto outcome) { closed = std::move(outcome); });
  // Each pass drains the session's scheduler while the network loop runs, until the close answers
  // or runUntil gives up.
  EXPECT_TRUE(network.runUntil([&] {
    world.scheduler.runPending();
    return closed.has_value();
  }));
  ASSERT_TRUE(closed && *closed);
  ASSERT_TRUE(transfers->answered);
  // The stored outcome is an error: the request was aborted rather than answered.
  EXPECT_FALSE(*transfers->answered) << "the stalled request was aborted";
  EXPECT_EQ(world.session->state(), AccountSessionState(AccountSignedOut{}));
}

TEST_F(AccountSessionTest, TheProvidersFollowTheOpenAccount) {
  // The container reads this test's services and storage instead of building its own.
  ProviderContainer container({
      ProviderContainer::overrideWith(accountSessionServicesProvider.withValue(givenServices)),
      ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage)),
  });
  auto provided = container.read(accountSessionProvider);
  // Returns the StateError message, or "no error" when reading the scope succeeds.
  const auto scopeError = [&] {
    try {
      container.read(localTaskScopeProvider);
    } catch (const StateError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(scopeError(), "An open account is required for local data.");

  std::optional<AccountOutcome<AccountOpenResult>> opened;
  provided->open("A", false, {}, [&](auto outcome) { opened = std::move(outcome); });
  scheduler.runPending();
  ASSERT_TRUE(opened && *opened);
  // Once the open has run, the providers report account "A" and a scope with "A" in both fields.
  EXPECT_EQ(container.read(openAccountIdProvider), "A");
  EXPECT_EQ(container.read(localTaskScopeProvider), (LocalTaskScope{"A", "A"}));

  provided->close(false);
  scheduler.runPending();
  // After the close the account id is empty and the scope again throws.
  EXPECT_EQ(container.read(openAccountIdProvider), std::nullopt);
  EXPECT_EQ(scopeError(), "An open account is required for local data.");
}

}  // namespace
}  // namespace velmo
