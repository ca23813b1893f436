/*
 * Checks the tag table and the three tag link tables on a fresh in-memory database. It reads a
 * minimal tag back with its optional fields null, then inspects each link table's stored CREATE
 * statement for deferred references to its owner and to tags. The last test shows that inserting a
 * link again with the same id through insertOnConflictUpdate rewrites the existing row instead of
 * adding a second one.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

constexpr const char* kCreated = "2026-01-05T00:00:00.000Z";

// sortKey is a zero-padded fixed-width text, so text order matches numeric order.
TagsCompanion newTag(std::string id, std::string name) {
  return TagsCompanion::insert({.id = std::move(id),
                                .userId = "user-1",
                                .name = std::move(name),
                                .sortKey = "00000000000000000001",
                                .createdAt = kCreated,
                                .updatedAt = kCreated});
}

class TagTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

TEST_F(TagTablesTest, TagReadsBackWithItsOptionalFieldsNull) {
  db->tags().insert(newTag("g1", "Errand"));
  const TagRow tag = db->tags().select()[0];
  EXPECT_EQ(tag.name, "Errand");
  EXPECT_EQ(tag.parentTagId, std::nullopt);
  EXPECT_EQ(tag.shortcut, std::nullopt);
  EXPECT_EQ(tag.color, std::nullopt);
  EXPECT_EQ(tag.sortKey, "00000000000000000001");
}

// The three link tables share a shape: an owner, a tag and a derived id.
TEST_F(TagTablesTest, LinkTablesDeclareTheirDeferredReferences) {
  struct Case {
    const char* table;
    const char* ownerColumn;
    const char* ownerTable;
  };
  // SCOPED_TRACE tags any failure with the table being checked.
  for (const Case& link : {Case{"task_tags", "task_id", "tasks"}, Case{"project_tags", "project_id", "projects"},
                           Case{"area_tags", "area_id", "areas"}}) {
    SCOPED_TRACE(link.table);
    const auto references =
        db->select("SELECT \"table\", \"from\" FROM pragma_foreign_key_list(?) ORDER BY \"from\"", {link.table});
    ASSERT_EQ(references.size(), 2u);
    // The check matches the exact text of the stored CREATE statement, so any change to quoting,
    // spacing or clause order in the schema breaks it even when the meaning is the same.
    const std::string sql = db->select("SELECT sql FROM sqlite_master WHERE name = ?", {link.table})[0].text("sql");
    EXPECT_NE(sql.find("\"" + std::string(link.ownerColumn) + "\" TEXT NOT NULL REFERENCES " + link.ownerTable +
                       "(id) DEFERRABLE INITIALLY DEFERRED"),
              std::string::npos)
        << sql;
    EXPECT_NE(sql.find("\"tag_id\" TEXT NOT NULL REFERENCES tags(id) DEFERRABLE INITIALLY DEFERRED"), std::string::npos)
        << sql;
  }
}

TEST_F(TagTablesTest, RelinkingUpdatesTheSameRow) {
  // Each call builds a link with the same id "link-1"; deletedAt is assigned after insert()
  // because the insert initializer does not carry it.
  const auto link = [](std::string createdAt, std::optional<std::string> deletedAt) {
    auto record = TaskTagsCompanion::insert({.id = "link-1",
                                             .taskId = "t1",
                                             .tagId = "g1",
                                             .userId = "user-1",
                                             .createdAt = createdAt,
                                             .updatedAt = createdAt});
    record.deletedAt = deletedAt;
    return record;
  };
  // The link may come before its task and tag: references are not enforced.
  db->taskTags().insert(link(kCreated, "2026-01-06T00:00:00.000Z"));
  // The conflict on id turns this into an update of every supplied column: deletedAt is cleared
  // and createdAt is overwritten too, as the checks below show.
  db->taskTags().insertOnConflictUpdate(link("2026-01-07T00:00:00.000Z", std::nullopt));

  const auto rows = db->taskTags().select();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].deletedAt, std::nullopt);
  EXPECT_EQ(rows[0].createdAt, "2026-01-07T00:00:00.000Z");
  EXPECT_EQ(rows[0].updatedAt, "2026-01-07T00:00:00.000Z");
}

}  // namespace
}  // namespace velmo
