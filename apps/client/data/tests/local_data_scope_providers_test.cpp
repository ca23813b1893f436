// The providers of the open account's local data as a whole (maintenance and
// storage summary) and of its sync rejections, over a real database.

#include <gtest/gtest.h>

#include "velmo/base/error_reporting.h"
#include "velmo/base/errors.h"
#include "velmo/data/controllers/unseen_sync_rejections.h"
#include "velmo/data/providers/local_data_maintenance_providers.h"
#include "velmo/data/repositories/repository_providers.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr const char* kNoOpenAccount = "An open account is required for local data.";

std::string messageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  }
}

class LocalDataScopeProvidersTest : public ::testing::Test {
 protected:
  LocalDataScopeProvidersTest() {
    // Not SQLite's default page size: the summary must multiply, not assume.
    auto connection = SqliteConnection::open(":memory:");
    connection->execute("PRAGMA page_size = 1024");
    database = std::make_shared<LocalDatabase>(connection, clock.asClock());
    database->open();
  }

  // A container whose open account is `account` (none: no account open).
  void open(std::optional<std::string> account) {
    container = std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
        ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::move(account))),
        ProviderContainer::overrideWith(localDatabaseProvider.withBody([this](ProviderRef& ref) {
          ref.watch(localTaskScopeProvider);
          return database;
        })),
        ProviderContainer::overrideWith(utcClockProvider.withValue(clock.asClock()))});
  }

  void addTask(const std::string& id, const std::string& user, bool deleted = false) {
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
    return database->select("SELECT seen_at FROM sync_rejections WHERE id = ?", {id}).at(0).optionalText("seen_at");
  }

  // The unseen notices' ids the settings see now (none while not a list).
  std::optional<std::vector<std::string>> unseenIds() {
    const auto* notices = valueOf(unseen);
    if (!notices) return std::nullopt;
    std::vector<std::string> ids;
    for (const auto& notice : *notices) ids.push_back(notice.id);
    return ids;
  }
  void followUnseen() {
    following = container->listen<AsyncValue<SyncRejectionNotices>>(
        unseenSyncRejectionsProvider, [this](const auto& state) { unseen = state; });
    unseen = container->read(unseenSyncRejectionsProvider);
  }

  ManualUtcClock clock{sys_days{2026y / 3 / 4} + hours{9}};
  std::shared_ptr<LocalDatabase> database;
  std::unique_ptr<ProviderContainer> container;
  AsyncValue<SyncRejectionNotices> unseen;
  Subscription following;
};

TEST_F(LocalDataScopeProvidersTest, TheScopeAndWhatIsBuiltFromItFollowTheOpenAccount) {
  open(std::nullopt);
  try {
    container->read(localDataMaintenanceProvider);
    FAIL() << "built without an account";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), kNoOpenAccount);
  }
  const auto summary = container->read(localStorageSummaryProvider);
  ASSERT_TRUE(std::holds_alternative<AsyncError>(summary));
  EXPECT_EQ(messageOf(std::get<AsyncError>(summary).error), kNoOpenAccount);
  EXPECT_EQ(container->read(unseenSyncRejectionsProvider).index(), 2u) << "an error state";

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
  const auto state = container->read(localStorageSummaryProvider);
  const auto* first = valueOf(state);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->taskCount, 1);
  const auto pages = database->select("PRAGMA page_count")[0][0].integer().value_or(0);
  EXPECT_EQ(first->databaseBytes, pages * 1024);

  // Another account: the scope, the maintenance and the summary are rebuilt.
  const auto before = container->read(localDataMaintenanceProvider);
  container->set(openAccountIdProvider, std::optional<std::string>("u2"));
  EXPECT_EQ(container->read(localTaskScopeProvider), (LocalTaskScope{"u2", "u2"}));
  EXPECT_NE(container->read(localDataMaintenanceProvider), before);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries.back().taskCount, 2);
  EXPECT_EQ(container->read(localDataMaintenanceProvider)->exportArchive()["userId"], "u2");
}

TEST_F(LocalDataScopeProvidersTest, TheMaintenanceIsDroppedWhenNobodyHoldsItAndKeepsItsDatabase) {
  open("u1");
  auto listening = container->listen<AsyncValue<LocalStorageSummary>>(localStorageSummaryProvider, [](const auto&) {});
  EXPECT_TRUE(container->holds("localDataMaintenanceProvider"));
  const std::weak_ptr<LocalDatabase> file = database;
  auto maintenance = container->read(localDataMaintenanceProvider);
  listening.cancel();
  EXPECT_FALSE(container->holds("localStorageSummaryProvider"));
  EXPECT_FALSE(container->holds("localDataMaintenanceProvider"));
  database.reset();
  container.reset();
  ASSERT_FALSE(file.expired());
  EXPECT_EQ(maintenance->loadSummary().taskCount, 0);
}

TEST_F(LocalDataScopeProvidersTest, TheNoticeListsTheUnseenNewestFirstAndDismissingEmptiesIt) {
  arrive("old", "u1", "2026-03-01T10:00:00.000Z");
  arrive("new", "u1", "2026-03-03T10:00:00.000Z");
  arrive("theirs", "u2", "2026-03-04T10:00:00.000Z");
  // One millisecond in both stored forms: as text the shorter sorts later.
  arrive("newer", "u1", "2026-03-03T10:00:00.123Z");
  arrive("newest", "u1", "2026-03-03T10:00:00.123456Z");
  open("u1");
  followUnseen();
  EXPECT_EQ(unseenIds(), (std::vector<std::string>{"newest", "newer", "new", "old"}));

  UnseenSyncRejections controller(*container);
  int commits = 0;
  auto updates = database->tableUpdates().subscribe([&](const TableUpdate&) { ++commits; });
  EXPECT_TRUE(controller.markSeen({}));
  EXPECT_EQ(commits, 0) << "dismissing nothing writes nothing";

  std::vector<std::string> ids = {"newest", "newer", "new", "old"};
  EXPECT_TRUE(controller.markSeen(ids));
  EXPECT_EQ(unseenIds(), std::vector<std::string>{});
  EXPECT_EQ(seenAt("old"), "2026-03-04T09:00:00.000Z");

  clock.set(sys_days{2026y / 3 / 4} + hours{15});
  arrive("later", "u1", "2026-03-04T12:00:00.000Z");
  EXPECT_EQ(unseenIds(), std::vector<std::string>{"later"});
  EXPECT_TRUE(controller.markSeen({"old", "later"}));
  EXPECT_EQ(seenAt("old"), "2026-03-04T09:00:00.000Z") << "the first seen time is kept";
  EXPECT_EQ(seenAt("later"), "2026-03-04T15:00:00.000Z");
  EXPECT_EQ(seenAt("theirs"), std::nullopt);
}

TEST_F(LocalDataScopeProvidersTest, AFailedReadIsAnErrorUntilTryAgainReadsAnew) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  database->execute("ALTER TABLE sync_rejections RENAME TO sync_rejections_away");
  open("u1");
  followUnseen();
  EXPECT_TRUE(std::holds_alternative<AsyncError>(unseen));

  database->execute("ALTER TABLE sync_rejections_away RENAME TO sync_rejections");
  UnseenSyncRejections(*container).retry();
  EXPECT_EQ(unseenIds(), std::vector<std::string>{"a"});
  arrive("b", "u1", "2026-03-02T10:00:00.000Z");
  EXPECT_EQ(unseenIds(), (std::vector<std::string>{"b", "a"})) << "the new watch follows the table";
}

TEST_F(LocalDataScopeProvidersTest, AFailedDismissalIsReportedWithItsTextAndLeavesTheRowsUnseen) {
  std::vector<std::string> reasons;
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reasons.emplace_back(context); });

  open(std::nullopt);
  EXPECT_FALSE(UnseenSyncRejections(*container).markSeen({"a"})) << "no account";

  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  database->execute("CREATE TRIGGER refuse BEFORE UPDATE ON sync_rejections BEGIN SELECT RAISE(ABORT, 'no'); END");
  open("u1");
  EXPECT_FALSE(UnseenSyncRejections(*container).markSeen({"a"}));
  EXPECT_EQ(seenAt("a"), std::nullopt);
  EXPECT_EQ(reasons, (std::vector<std::string>{"Unable to dismiss the notice.", "Unable to dismiss the notice."}));
}

}  // namespace
}  // namespace velmo
