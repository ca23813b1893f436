// The account session with the storage thread and the application thread
// apart: the database is reached only through the storage facade, and every
// answer comes back on the application thread in call order.

#include <gtest/gtest.h>

#include <thread>

#include "velmo/data/account/account_session.h"
#include "velmo/data/storage_thread.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

// The same fixed clock as the single-thread tests, so database timestamps do not depend on when
// the test runs.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}}; }

// The sync engine as the session sees it, over the real upload queue: its
// database work goes through the same facade, its answers come on the
// application thread.
class FacadeEngine final : public SessionSyncEngine, public SyncEngineTurnControl {
 public:
  // Connect and disconnect answer at once, and exclusive runs the action at once with this engine
  // as its turn control.
  explicit FacadeEngine(LocalDataStorage& storage) : storage_(storage) {}

  void connect(Completion done) override { done({}); }
  void exclusive(TurnAction action, Completion done) override { action(*this, std::move(done)); }
  void pendingChangeCount(std::function<void(AccountOutcome<std::int64_t>)> done) override {
    // The count runs as a job on the storage thread; its answer reaches done through the facade.
    storage_.run([](LocalDataCore& core) { return *core.database->select("SELECT count(*) FROM ps_crud")[0][0].integer(); },
                 std::move(done));
  }
  void disconnect(Completion done) override { done({}); }
  void clearLocalData(Completion done) override {
    // The clear runs in a transaction on the storage thread; the job returns true only so it has a
    // value, and a failed job's error is passed on to done.
    storage_.run(
        [](LocalDataCore& core) {
          core.database->transaction([&] { core.database->select("SELECT powersync_clear(1)"); });
          return true;
        },
        [done = std::move(done)](LocalDataStorage::Answer<bool> answer) {
          if (!answer) return done(std::unexpected(answer.error()));
          done({});
        });
  }

 private:
  LocalDataStorage& storage_;
};

class AccountSessionThreadsTest : public ::testing::Test {
 protected:
  AccountSessionThreadsTest() {
    AccountServices services;
    // Transfers do nothing, reminders come back as a null pointer, and the first sync never
    // reports, so only storage work and state changes matter here.
    services.syncEngine = std::make_shared<FacadeEngine>(storage.facade());
    services.makeTransfers = [] { return std::make_shared<NoAccountTransfers>(); };
    services.startReminders = [](auto done) { done(std::shared_ptr<AccountReminders>()); };
    services.purgeRecentlyDeleted = [](Completion done) { done({}); };
    services.writeDefaultTags = [](Completion done) { done({}); };
    services.firstSyncCompletes = [] { return Observable<bool>([](Observer<bool>) { return Subscription(); }); };
    services.reportError = [](std::exception_ptr, std::string_view) {};
    // The session gets the facade, never the database itself.
    session = AccountSession::create(std::move(services), storage.facade());
  }

  template <class T>
  T onStorage(std::function<T(LocalDataCore&)> job) {
    // Blocks the test on the application loop until the storage job answers; capturing by
    // reference holds because await returns only then. Throws if await gives nothing or the job
    // failed.
    const auto answer = ui.await<LocalDataStorage::Answer<T>>([&](auto done) { storage.facade().run(job, done); });
    if (!answer || !*answer) throw std::runtime_error("the storage job did not answer");
    return **answer;
  }
  std::optional<std::string> coreScope() {
    return onStorage<std::optional<std::string>>([](LocalDataCore& core) -> std::optional<std::string> {
      // Answers nullopt unless the core holds both a scope and a task repository.
      if (!core.scope || !core.tasks) return std::nullopt;
      return core.scope->accessScopeId;
    });
  }
  void addTask(const std::string& account, const std::string& id) {
    onStorage<bool>([=](LocalDataCore& core) {
      core.database->execute(
          "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, "
          "sort_key, created_at, updated_at) VALUES (?, ?, ?, 'Task', 'active', 'inbox', 'anytime', 'day', '5', "
          "'c', 'u')",
          {id, account, account});
      // Emptying the queue makes the row synced, so opening another account clears it without
      // asking.
      core.database->execute("DELETE FROM ps_crud");
      return true;
    });
  }
  std::int64_t tasks() {
    return onStorage<std::int64_t>(
        [](LocalDataCore& core) { return *core.database->select("SELECT count(*) FROM tasks")[0][0].integer(); });
  }

  testing::TempDirectory directory;
  testing::WorkLoop ui;
  // Declared after the directory and the loop, which it uses when it is built.
  StorageThread storage{(directory.path() / syncedDatabaseFileName).string(), fixedInstant, ui, {}};
  std::shared_ptr<AccountSession> session;
};

TEST_F(AccountSessionThreadsTest, OpeningGivesTheCoreTheAccountsRepositoriesAndClosingTakesThemAway) {
  EXPECT_EQ(coreScope(), std::nullopt);
  std::optional<AccountOutcome<AccountOpenResult>> opened;
  std::optional<std::string> scopeWhenOpen;
  auto watching = session->stateChanges().subscribe([&](const AccountSessionState& state) {
    // The repositories are there before anyone hears that the account is open.
    if (std::holds_alternative<AccountOpen>(state)) {
      // The job reads the scope's user id on the storage thread; "A" shows the core had the
      // account before the open state was published, "?" that the job failed.
      storage.facade().run([](LocalDataCore& core) { return core.scope ? core.scope->userId : std::string("none"); },
                           [&](LocalDataStorage::Answer<std::string> scope) { scopeWhenOpen = scope.value_or("?"); });
    }
  });
  session->open("A", false, {}, [&](auto outcome) { opened = std::move(outcome); });
  // Drives the application loop until both the open's answer and the scope job's answer have
  // arrived.
  ASSERT_TRUE(ui.runUntil([&] { return opened.has_value() && scopeWhenOpen.has_value(); }));
  ASSERT_TRUE(*opened);
  EXPECT_EQ(**opened, AccountOpenResult::opened);
  EXPECT_EQ(scopeWhenOpen, "A");
  EXPECT_EQ(coreScope(), "A");

  std::optional<AccountOutcome<void>> closed;
  session->close(false, [&](auto outcome) { closed = std::move(outcome); });
  ASSERT_TRUE(ui.runUntil([&] { return closed.has_value(); }));
  EXPECT_TRUE(*closed);
  // The close takes the scope away from the core.
  EXPECT_EQ(coreScope(), std::nullopt);
}

TEST_F(AccountSessionThreadsTest, OperationsCalledTogetherAnswerInCallOrderOnTheApplicationThread) {
  addTask("A", "a1");
  addTask("B", "b1");
  const auto uiThread = std::this_thread::get_id();
  std::vector<std::string> answers;
  std::vector<std::string> states;
  auto watching = session->stateChanges().subscribe([&](const AccountSessionState& state) {
    if (const auto id = openAccountId(state)) {
      states.push_back("open " + *id);
    } else if (std::holds_alternative<AccountSignedOut>(state)) {
      states.push_back("signed out");
    }
  });
  const auto answer = [&](std::string name) {
    return [&, name](const auto& outcome) {
      // Every answer must arrive on the application thread.
      EXPECT_EQ(std::this_thread::get_id(), uiThread);
      answers.push_back(name + (outcome ? "" : " failed"));
    };
  };
  // Rows of two accounts: each open clears the other's, nothing is pending.
  session->open("A", false, {}, answer("open A"));
  session->close(false, answer("close"));
  session->open("B", false, {}, answer("open B"));
  // Opening B again while it is open answers but publishes no new state, so the states list has
  // four entries for five calls.
  session->open("B", false, {}, answer("open B again"));
  session->close(true, answer("close clearing"));
  // Runs the application loop until all five operations have answered.
  ASSERT_TRUE(ui.runUntil([&] { return answers.size() == 5; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"open A", "close", "open B", "open B again", "close clearing"}));
  EXPECT_EQ(states, (std::vector<std::string>{"open A", "signed out", "open B", "signed out"}));
  // The clearing close removes B's remaining row, leaving no tasks.
  EXPECT_EQ(tasks(), 0);
  EXPECT_EQ(coreScope(), std::nullopt);
}

TEST_F(AccountSessionThreadsTest, ASessionLetGoMidOperationStillEndsItsWorkWithoutTheDatabaseOnThisThread) {
  std::optional<AccountOutcome<AccountOpenResult>> opened;
  session->open("A", false, {}, [&](auto outcome) { opened = std::move(outcome); });
  // The open was called before the reset, and the test expects it still to answer on the loop.
  session.reset();  // the work in flight keeps what it needs
  ASSERT_TRUE(ui.runUntil([&] { return opened.has_value(); }));
  EXPECT_TRUE(*opened);
  // The core still holds A's scope after the session is gone.
  EXPECT_EQ(coreScope(), "A") << "the core keeps the repositories until the next open or close";
}

}  // namespace
}  // namespace velmo
