// The providers of the open account's local data as a whole (the storage
// summary) and of its sync rejections, over a real database reached through
// the storage facade.

#include <gtest/gtest.h>

#include "velmo/base/error_reporting.h"
#include "velmo/base/errors.h"
#include "velmo/data/controllers/unseen_sync_rejections.h"
#include "velmo/data/providers/local_data_maintenance_providers.h"
#include "velmo/data/repositories/repository_providers.h"
#include "manual_storage.h"

namespace velmo {
namespace {

using namespace std::chrono;

// Rethrows error to read its text; only exceptions derived from std::exception are handled.
std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

class LocalDataScopeProvidersTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> openDatabase() {
    // Not SQLite's default page size: the summary must multiply, not assume.
    auto connection = SqliteConnection::open(":memory:");
    connection->execute("PRAGMA page_size = 1024");
    auto opened = std::make_unique<LocalDatabase>(connection, clock.asClock());
    opened->open();
    return opened;
  }

  // A container whose open account is `account` (none: no account open),
  // with the core's repositories of that account.
  void open(std::optional<std::string> account) {
    // Opens or closes the account's repositories in storage first, then builds a fresh container,
    // so every provider is built anew from the overridden account id, facade and clock.
    if (account) {
      storage.openAccount(*account, RepositoryClocks{clock.asClock(), [] { return LocalDateTime{}; }});
    } else {
      storage.closeAccount();
    }
    container = std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
        ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::move(account))),
        ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage.facade)),
        ProviderContainer::overrideWith(utcClockProvider.withValue(clock.asClock()))});
  }
  void switchTo(const std::string& account) {
    storage.openAccount(account, RepositoryClocks{clock.asClock(), [] { return LocalDateTime{}; }});
    // Unlike open, this keeps the container: setting the account id rebuilds what depends on it,
    // and run lets the storage turns of those rebuilds finish.
    container->set(openAccountIdProvider, std::optional<std::string>(account));
    storage.run();
  }
  bool markSeen(std::vector<std::string> ids) {
    std::optional<bool> done;
    // The answer comes through the callback during run; if it never comes, the expectation fails
    // and false is returned.
    UnseenSyncRejections(*container).markSeen(std::move(ids), [&](bool succeeded) { done = succeeded; });
    storage.run();
    EXPECT_TRUE(done.has_value());
    return done.value_or(false);
  }

  void addTask(const std::string& id, const std::string& user, bool deleted = false) {
    // ?2 fills both access_scope_id and user_id, and ?1 fills both id and title; deleted sets
    // deleted_at, otherwise it is NULL, which counts as live.
    database->execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
        "created_at, updated_at, deleted_at) VALUES (?1, ?2, ?2, ?1, 'active', 'none', 'anytime', 'day', '1', "
        "'2026-03-01T00:00:00.000Z', '2026-03-01T00:00:00.000Z', ?3)",
        {id, user, deleted ? SqlValue("2026-03-02T00:00:00.000Z") : SqlValue()});
  }

  // A refusal as replication writes it.
  void arrive(const std::string& id, const std::string& user, const std::string& createdAt) {
    database->execute(
        "INSERT INTO sync_rejections (id, user_id, table_name, row_id, operation, reason_code, message, created_at) "
        "VALUES (?, ?, 'tasks', 'row', 'PATCH', '23514', 'refused', ?)",
        {id, user, createdAt});
  }
  std::optional<std::string> seenAt(const std::string& id) {
    // at(0) throws if no row has this id.
    return database->select("SELECT seen_at FROM sync_rejections WHERE id = ?", {id}).at(0).optionalText("seen_at");
  }

  // The unseen notices' ids the settings see now (none while not a list).
  std::optional<std::vector<std::string>> unseenIds() {
    // Loading and error states carry no list, so they give nullopt.
    const auto* notices = valueOf(unseen);
    if (!notices) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& notice : *notices) ids.push_back(notice.id);
    return ids;
  }
  void followUnseen() {
    // Listens first, then reads the current state, because listen reports later changes only; run
    // then lets the storage read finish.
    following = container->listen<AsyncValue<SyncRejectionNotices>>(
        unseenSyncRejectionsProvider, [this](const auto& state) { unseen = state; });
    unseen = container->read(unseenSyncRejectionsProvider);
    storage.run();
  }

  // A fixed day at 09:00 UTC; dismissals stamp seen_at with this time until clock.set moves it.
  ManualUtcClock clock{sys_days{2026y / 3 / 4} + hours{9}};
  testing::ManualStorage storage{[this] { return openDatabase(); }};
  // Read after storage's constructor has run its pending turns, which is when the opening lambda
  // sets database.
  LocalDatabase* database = storage.database;
  std::unique_ptr<ProviderContainer> container;
  AsyncValue<SyncRejectionNotices> unseen;
  Subscription following;
};

TEST_F(LocalDataScopeProvidersTest, TheScopeAndWhatIsBuiltFromItFollowTheOpenAccount) {
  // With no account open, the summary is an error carrying kNoOpenAccount's text, and the notices'
  // state is an error too.
  open(std::nullopt);
  const auto summary = container->read(localStorageSummaryProvider);
  ASSERT_TRUE(std::holds_alternative<AsyncError>(summary));
  EXPECT_EQ(messageOf(std::get<AsyncError>(summary).error), kNoOpenAccount);
  EXPECT_EQ(container->read(unseenSyncRejectionsProvider).index(), 2u) << "an error state";

  // u1 has one live and one soft-deleted task and u2 two live tasks, so the expected task counts
  // are 1 for u1 and 2 for u2.
  addTask("mine", "u1");
  addTask("binned", "u1", true);
  addTask("theirs", "u2");
  addTask("theirs-too", "u2");
  open("u1");
  EXPECT_EQ(container->read(localTaskScopeProvider), (LocalTaskScope{"u1", "u1"}));
  std::vector<LocalStorageSummary> summaries;
  auto listening = container->listen<AsyncValue<LocalStorageSummary>>(
      localStorageSummaryProvider, [&](const auto& state) {
        if (const auto* value = valueOf(state)) summaries.push_back(*value);
      });
  EXPECT_TRUE(std::holds_alternative<AsyncLoading>(container->read(localStorageSummaryProvider)))
      << "read on the storage thread, never on the caller's";
  // Runs the storage read; the listener gets its first summary.
  storage.run();
  const auto state = container->read(localStorageSummaryProvider);
  const auto* first = valueOf(state);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->taskCount, 1);
  const auto pages = database->select("PRAGMA page_count")[0][0].integer().value_or(0);
  // 1024 is the page size set in openDatabase.
  EXPECT_EQ(first->databaseBytes, pages * 1024);

  // Another account: the scope and the summary are read again.
  switchTo("u2");
  EXPECT_EQ(container->read(localTaskScopeProvider), (LocalTaskScope{"u2", "u2"}));
  // One summary for u1 and a second after the switch.
  ASSERT_EQ(summaries.size(), 2u);
  EXPECT_EQ(summaries.back().taskCount, 2);
}

TEST_F(LocalDataScopeProvidersTest, TheSummaryIsDroppedWhenNobodyHoldsItAndALateAnswerGoesNowhere) {
  open("u1");
  int answers = 0;
  auto listening = container->listen<AsyncValue<LocalStorageSummary>>(localStorageSummaryProvider,
                                                                      [&](const auto&) { ++answers; });
  // Cancelled before the storage turn ran, so the provider is dropped at once and the read's
  // answer, when run delivers it, reaches no listener.
  listening.cancel();
  EXPECT_FALSE(container->holds("localStorageSummaryProvider"));
  storage.run();
  EXPECT_EQ(answers, 0);
}

TEST_F(LocalDataScopeProvidersTest, TheNoticeListsTheUnseenNewestFirstAndDismissingEmptiesIt) {
  arrive("old", "u1", "2026-03-01T10:00:00.000Z");
  arrive("new", "u1", "2026-03-03T10:00:00.000Z");
  // "theirs" belongs to u2 and stays out of u1's list.
  arrive("theirs", "u2", "2026-03-04T10:00:00.000Z");
  // One millisecond in both stored forms: as text the shorter sorts later.
  arrive("newer", "u1", "2026-03-03T10:00:00.123Z");
  arrive("newest", "u1", "2026-03-03T10:00:00.123456Z");
  open("u1");
  followUnseen();
  EXPECT_EQ(unseenIds(), (std::vector<std::string>{"newest", "newer", "new", "old"}));

  int commits = 0;
  // Counts committed table changes, to show that an empty dismissal writes nothing.
  auto updates = database->tableUpdates().subscribe([&](const TableUpdate&) { ++commits; });
  EXPECT_TRUE(markSeen({}));
  EXPECT_EQ(commits, 0) << "dismissing nothing writes nothing";

  std::vector<std::string> ids = {"newest", "newer", "new", "old"};
  EXPECT_TRUE(markSeen(ids));
  EXPECT_EQ(unseenIds(), std::vector<std::string>{});
  // seen_at takes the clock's time, 09:00.
  EXPECT_EQ(seenAt("old"), "2026-03-04T09:00:00.000Z");

  clock.set(sys_days{2026y / 3 / 4} + hours{15});
  arrive("later", "u1", "2026-03-04T12:00:00.000Z");
  // The table watch picks up the new row once storage runs.
  storage.run();
  EXPECT_EQ(unseenIds(), std::vector<std::string>{"later"});
  EXPECT_TRUE(markSeen({"old", "later"}));
  EXPECT_EQ(seenAt("old"), "2026-03-04T09:00:00.000Z") << "the first seen time is kept";
  EXPECT_EQ(seenAt("later"), "2026-03-04T15:00:00.000Z");
  EXPECT_EQ(seenAt("theirs"), std::nullopt);
}

TEST_F(LocalDataScopeProvidersTest, AFailedReadIsAnErrorUntilTryAgainReadsAnew) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  open("u1");
  // Renaming the table makes the first read fail, so following the notices gives an error state.
  database->execute("ALTER TABLE sync_rejections RENAME TO sync_rejections_away");
  followUnseen();
  EXPECT_TRUE(std::holds_alternative<AsyncError>(unseen));

  database->execute("ALTER TABLE sync_rejections_away RENAME TO sync_rejections");
  // retry reads anew and watches the restored table, so the new row b then shows first.
  UnseenSyncRejections(*container).retry();
  storage.run();
  EXPECT_EQ(unseenIds(), std::vector<std::string>{"a"});
  arrive("b", "u1", "2026-03-02T10:00:00.000Z");
  storage.run();
  EXPECT_EQ(unseenIds(), (std::vector<std::string>{"b", "a"})) << "the new watch follows the table";
}

TEST_F(LocalDataScopeProvidersTest, AFailedDismissalIsReportedWithItsTextAndLeavesTheRowsUnseen) {
  std::vector<std::string> reasons;
  // Collects the context text of each reported error.
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reasons.emplace_back(context); });

  open(std::nullopt);
  // With no account the dismissal fails and is reported.
  EXPECT_FALSE(markSeen({"a"})) << "no account";

  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  // A trigger aborts every update of sync_rejections, so marking seen fails and the row stays
  // unseen; both failures report the same text.
  database->execute("CREATE TRIGGER refuse BEFORE UPDATE ON sync_rejections BEGIN SELECT RAISE(ABORT, 'no'); END");
  open("u1");
  EXPECT_FALSE(markSeen({"a"}));
  EXPECT_EQ(seenAt("a"), std::nullopt);
  EXPECT_EQ(reasons, (std::vector<std::string>{"Unable to dismiss the notice.", "Unable to dismiss the notice."}));
}

}  // namespace
}  // namespace velmo
