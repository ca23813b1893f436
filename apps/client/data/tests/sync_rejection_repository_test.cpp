/*
 * Checks user u1's local sync-rejection repository over an in-memory database with PowerSync
 * initialised and its raw-table triggers installed. Rows are inserted directly, as replication
 * would write them. The tests watch the unseen list, mark rows seen, and inspect seen_at and the
 * ps_crud upload queue. They cover newest-first order, scoping to the user, an empty mark writing
 * nothing, the first seen time being kept, and a failing update coming back as an error.
 */
#include "velmo/data/repositories/sync_rejection_repository.h"

#include <gtest/gtest.h>

#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/raw_table_triggers.h"
#include "velmo/sync_engine/synced_database.h"

namespace velmo {
namespace {

// Hour offsets on the test's fixed day; at(9) is the clock's starting time, which markSeen stamps
// as seen_at.
Instant at(int hour) { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours{hour}}; }

// A synced database (so marking a row seen is captured for upload) with the
// repository of user "u1".
class SyncRejectionRepositoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = openSyncedDatabaseConnection(":memory:");
    connection->execute("BEGIN");
    // PowerSync's own tables, including the ps_crud queue counted below, are created before the
    // local schema opens over the same connection.
    connection->execute("SELECT powersync_init()");
    connection->execute("COMMIT");
    db = std::make_unique<LocalDatabase>(connection, clock.asClock(), installPowerSyncRawTableTriggers);
    db->open();
    repository = std::make_unique<LocalSyncRejectionRepository>(*db, LocalTaskScope{"u1", "u1"}, clock.asClock());
  }

  // A row as replication writes it.
  void arrive(const std::string& id, const std::string& user, const std::string& createdAt,
              const std::string& table = "tasks") {
    db->execute(
        "INSERT INTO sync_rejections (id, user_id, table_name, row_id, operation, reason_code, message, created_at) "
        "VALUES (?, ?, ?, 'row', 'PATCH', '23514', 'refused', ?)",
        {id, user, table, createdAt});
  }
  // A null count becomes -1, so it fails any comparison.
  std::int64_t queuedChanges() { return db->select("SELECT count(*) FROM ps_crud")[0][0].integer().value_or(-1); }
  std::optional<std::string> seenAt(const std::string& id) {
    const auto rows = db->select("SELECT seen_at FROM sync_rejections WHERE id = ?", {id});
    // Reads the first row, so the id must exist.
    return rows[0][0].isNull() ? std::nullopt : std::optional(rows[0].text("seen_at"));
  }
  std::vector<std::string> ids(const SyncRejectionNotices& notices) {
    std::vector<std::string> result;
    for (const auto& notice : notices) result.push_back(notice.id);
    return result;
  }

  ManualUtcClock clock{at(9)};
  std::unique_ptr<LocalDatabase> db;
  std::unique_ptr<LocalSyncRejectionRepository> repository;
};

TEST_F(SyncRejectionRepositoryTest, ListsTheScopesUnseenRowsNewestFirst) {
  arrive("old", "u1", "2026-03-01T10:00:00.000Z");
  arrive("new", "u1", "2026-03-03T10:00:00.000Z", "projects");
  arrive("other-user", "u2", "2026-03-04T10:00:00.000Z");
  arrive("mid", "u1", "2026-03-02T10:00:00.000Z");
  // mid is already seen, so it must be left out of the list.
  db->execute("UPDATE sync_rejections SET seen_at = '2026-03-02T11:00:00.000Z' WHERE id = 'mid'");

  std::vector<SyncRejectionNotices> seen;
  auto subscription = repository->watchUnseen().subscribe([&](const SyncRejectionNotices& n) { seen.push_back(n); });
  ASSERT_EQ(seen.size(), 1u);
  // Newest first by created_at whatever the table; u2's row and the seen row are absent.
  EXPECT_EQ(seen.back(), (SyncRejectionNotices{{"new", "projects", "23514"}, {"old", "tasks", "23514"}}));
}

TEST_F(SyncRejectionRepositoryTest, MarkingAllSeenEmptiesTheListAndALaterRowIsListedAlone) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  arrive("b", "u1", "2026-03-02T10:00:00.000Z");
  std::vector<SyncRejectionNotices> seen;
  auto subscription = repository->watchUnseen().subscribe([&](const SyncRejectionNotices& n) { seen.push_back(n); });
  ASSERT_EQ(ids(seen.back()), (std::vector<std::string>{"b", "a"}));

  const std::int64_t queuedBefore = queuedChanges();
  // Both rows are marked in one call, and by the time it returns the watcher has already emitted
  // an empty list.
  ASSERT_TRUE(repository->markSeen({"b", "a"}).has_value());
  EXPECT_TRUE(seen.back().empty());
  EXPECT_EQ(seenAt("a"), "2026-03-04T09:00:00.000Z");
  // Dismissing is a local change of a synced table: it goes up like any other.
  EXPECT_EQ(queuedChanges() - queuedBefore, 2);

  arrive("c", "u1", "2026-03-03T10:00:00.000Z");
  // a and b stay seen, so c is the only row listed.
  EXPECT_EQ(ids(seen.back()), (std::vector<std::string>{"c"}));
}

TEST_F(SyncRejectionRepositoryTest, MarkingNothingWritesNothing) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  int commits = 0;
  // Counts committed table updates, to prove that an empty mark commits nothing.
  auto updates = db->tableUpdates().subscribe([&](const TableUpdate&) { ++commits; });
  const std::int64_t queuedBefore = queuedChanges();
  ASSERT_TRUE(repository->markSeen({}).has_value());
  EXPECT_EQ(commits, 0);
  EXPECT_EQ(queuedChanges(), queuedBefore);
  EXPECT_EQ(seenAt("a"), std::nullopt);
}

TEST_F(SyncRejectionRepositoryTest, TheFirstSeenTimeIsKept) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  ASSERT_TRUE(repository->markSeen({"a"}).has_value());
  // Moving the clock to 15:00 and marking again must leave the 09:00 stamp.
  clock.set(at(15));
  ASSERT_TRUE(repository->markSeen({"a"}).has_value());
  EXPECT_EQ(seenAt("a"), "2026-03-04T09:00:00.000Z");
}

TEST_F(SyncRejectionRepositoryTest, AnotherUsersRowIsNeverMarked) {
  arrive("theirs", "u2", "2026-03-01T10:00:00.000Z");
  ASSERT_TRUE(repository->markSeen({"theirs"}).has_value());
  EXPECT_EQ(seenAt("theirs"), std::nullopt);
}

TEST_F(SyncRejectionRepositoryTest, AFailedMarkIsReturnedAndLeavesTheRowsUnseen) {
  arrive("a", "u1", "2026-03-01T10:00:00.000Z");
  // A trigger that aborts every update makes markSeen fail; the error comes back as an empty
  // expected, and the row stays unseen.
  db->execute("CREATE TRIGGER refuse BEFORE UPDATE ON sync_rejections BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  EXPECT_FALSE(repository->markSeen({"a"}).has_value());
  EXPECT_EQ(seenAt("a"), std::nullopt);
}

}  // namespace
}  // namespace velmo
