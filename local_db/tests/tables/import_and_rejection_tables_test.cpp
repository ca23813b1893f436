/*
 * Tests the imported_entity_sources and sync_rejections tables. It covers how import sources are
 * kept unique per user, the defaults they read back with, and a missing required field. It also
 * checks how a rejection's table_name column surfaces as sourceTable and how a seen time is set
 * through an update.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// sourceSystem is left unset, so every row built here takes the column default, which reads back
// as "things".
ImportedEntitySourcesCompanion newSource(std::string userId, std::string sourceId) {
  return ImportedEntitySourcesCompanion::insert({.userId = std::move(userId),
                                                 .sourceId = std::move(sourceId),
                                                 .entityType = "task",
                                                 .entityId = "t1",
                                                 .createdAt = 1'767'571'200'000});
}

class ImportAndRejectionTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

// The same sourceId under two users is accepted. Repeating it for one user is refused by SQLite as
// a SqliteError, not by the integrity check. The integer createdAt comes back unchanged, and an
// absent entityType is reported under its field name.
TEST_F(ImportAndRejectionTablesTest, ImportedSourceIsKeyedByUserSystemAndSourceId) {
  auto& sources = db->importedEntitySources();
  sources.insert(newSource("user-1", "things-1"));
  sources.insert(newSource("user-2", "things-1"));
  EXPECT_THROW(sources.insert(newSource("user-1", "things-1")), SqliteError);

  const auto rows = sources.select("ORDER BY user_id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].sourceSystem, "things");
  EXPECT_EQ(rows[0].createdAt, 1'767'571'200'000);

  ImportedEntitySourcesCompanion untyped = newSource("user-1", "things-2");
  untyped.entityType = Value<std::string>::absent();
  EXPECT_EQ(sources.validateIntegrity(untyped, true),
            (std::vector<IntegrityFailure>{{"entityType", IntegrityProblem::requiredValueMissing}}));
}

// The row is written in raw SQL so that the table_name column can be seen arriving as the field
// sourceTable. An update with only seenAt present sets that one column, leaving no row whose
// seen_at is null.
TEST_F(ImportAndRejectionTablesTest, RejectionReadsItsTableNameAsSourceTable) {
  db->execute(
      "INSERT INTO sync_rejections (id, user_id, table_name, row_id, operation, reason_code, message, "
      "created_at) VALUES ('r1', 'user-1', 'tasks', 't1', 'PUT', 'forbidden', 'No access', "
      "'2026-01-05T00:00:00.000Z')");
  const SyncRejection rejection = db->syncRejections().select()[0];
  EXPECT_EQ(rejection.seenAt, std::nullopt);
  EXPECT_EQ(toString(rejection),
            "SyncRejection(id: r1, userId: user-1, sourceTable: tasks, rowId: t1, operation: PUT, "
            "reasonCode: forbidden, message: No access, seenAt: null, createdAt: 2026-01-05T00:00:00.000Z)");

  SyncRejectionsCompanion seen;
  seen.seenAt = std::optional<std::string>("2026-01-06T00:00:00.000Z");
  db->syncRejections().update(seen, "id = ?", {"r1"});
  EXPECT_TRUE(db->syncRejections().select("WHERE seen_at IS NULL").empty());
}

}  // namespace
}  // namespace velmo
