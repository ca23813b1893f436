/*
 * Checks LocalDataMaintenance and its helpers against an in-memory LocalDatabase with a fixed
 * clock and user "u1". The tests cover the export archive's header and per-table rows, and the
 * indented file that is replaced only when the export completes. They also cover the workspace
 * counts and storage summary that skip soft-deleted rows, and the clearing of device-only tables.
 * Rows are made generically by insertRow from each table's column names, so the tests reach every
 * table of the schema.
 */
#include "velmo/data/local_data_maintenance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "velmo/local_db/local_database.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

using nlohmann::json;

// The start of a fixed day, so exportedAt is written with a zero time of day.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}}; }

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LocalDataMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.open();
    // Turns off SQLite CHECK constraints so insertRow's generated texts are accepted in columns
    // that allow only set values.
    db.execute("PRAGMA ignore_check_constraints = ON");
  }
  // A row of the table owned by the user, every other column a text.
  void insertRow(const TableInfo& table, const std::string& user, const std::string& id) {
    // Builds the quoted column list and its ? placeholders side by side. The owner columns take
    // user, id takes id, and deleted_at is NULL so the row counts as live. Any other column gets
    // "<column>-<id>"; for example, title with id "mine" gives "title-mine".
    std::string columns, values;
    SqlArgs args;
    for (std::string_view column : table.columnNames()) {
      columns += (columns.empty() ? "\"" : ", \"") + std::string(column) + "\"";
      values += values.empty() ? "?" : ", ?";
      if (column == "user_id" || column == "access_scope_id") {
        args.emplace_back(user);
      } else if (column == "id") {
        args.emplace_back(id);
      } else if (column == "deleted_at") {
        args.emplace_back(nullptr);
      } else {
        args.emplace_back(std::string(column) + "-" + id);
      }
    }
    db.execute("INSERT INTO \"" + std::string(table.sqlName()) + "\" (" + columns + ") VALUES (" + values + ")", args);
  }
  std::int64_t rows(std::string_view table) {
    // The first cell of the count, or -1 if it is not an integer.
    return db.select("SELECT count(*) FROM " + std::string(table))[0][0].integer().value_or(-1);
  }

  LocalDatabase db{SqliteConnection::open(":memory:"), fixedInstant};
  // Declared after db, so db is constructed before it is handed in; the export is scoped to "u1".
  LocalDataMaintenance maintenance{db, "u1", fixedInstant};
};

// Every table of the schema is exported with its owner or left out on
// purpose, so no table can make the export fail.
TEST_F(LocalDataMaintenanceTest, EveryTableOfTheSchemaHasAnExportOwnerOrIsLeftOutOnPurpose) {
  std::vector<std::string> exported;
  for (const TableInfo* table : db.allTables()) {
    std::optional<ExportOwner> owner;
    ASSERT_NO_THROW(owner = exportOwnerOf(*table)) << table->sqlName();
    if (owner) exported.emplace_back(table->sqlName());
  }
  const auto archive = maintenance.exportArchive();
  std::vector<std::string> members;
  // No rows were inserted, so each exported table is an empty array; the names must match, in
  // order, the tables that exportOwnerOf gave an owner.
  for (const auto& [name, value] : archive.at("tables").items()) {
    members.push_back(name);
    EXPECT_EQ(value, json::array()) << name;  // an account without rows
  }
  EXPECT_EQ(members, exported);
  for (std::string_view synced : {"tasks", "task_tags", "tags", "projects", "sync_rejections", "attachment_files"}) {
    EXPECT_NE(std::ranges::find(exported, synced), exported.end()) << synced;
  }
}

TEST_F(LocalDataMaintenanceTest, ExportsOnlyTheUsersRowsWithTheirStoredValues) {
  for (const TableInfo* table : db.allTables()) {
    // Each table gets one row of the user and one of another user; the export must keep only the
    // first.
    insertRow(*table, "u1", "mine");
    insertRow(*table, "u2", "theirs");
  }
  const auto archive = maintenance.exportArchive();
  EXPECT_EQ(archive.at("format"), "velmo-local-data");
  EXPECT_EQ(archive.at("formatVersion"), 1);
  EXPECT_EQ(archive.at("databaseSchemaVersion"), 38);
  EXPECT_EQ(archive.at("exportedAt"), "2026-03-04T00:00:00.000Z");
  EXPECT_EQ(archive.at("userId"), "u1");
  for (const auto& [name, tableRows] : archive.at("tables").items()) {
    ASSERT_EQ(tableRows.size(), 1u) << name;
    EXPECT_EQ(tableRows[0].at("user_id"), "u1") << name;
  }
  EXPECT_EQ(archive.at("tables").at("tasks")[0].at("title"), "title-mine");
}

TEST_F(LocalDataMaintenanceTest, WritesTheArchiveIndentedAndReplacesTheFileOnlyWhenComplete) {
  testing::TempDirectory directory;
  const auto path = directory.path() / "export.json";
  maintenance.writeArchive(path);
  const std::string text = readFile(path);
  EXPECT_TRUE(text.starts_with("{\n  \"format\": \"velmo-local-data\",")) << text.substr(0, 60);
  EXPECT_EQ(json::parse(text).at("databaseSchemaVersion"), 38);

  // A failing export leaves the earlier file whole and no partial file behind.
  db.execute("DROP TABLE tags");
  EXPECT_ANY_THROW(maintenance.writeArchive(path));
  EXPECT_EQ(readFile(path), text);
  // One entry, the written file alone, so nothing the failed write made is left in the directory.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.path()), {}), 1);
}

TEST_F(LocalDataMaintenanceTest, CountsLeaveOutRecentlyDeletedItems) {
  for (const char* table : {"tasks", "projects", "areas", "tags", "task_attachments"}) {
    const auto tables = db.allTables();
    const TableInfo* info = *std::ranges::find_if(tables, [&](auto* t) { return t->sqlName() == table; });
    insertRow(*info, "u1", "live");
    insertRow(*info, "u1", "deleted");
    insertRow(*info, "u2", "other");
    // Soft-deletes the "deleted" row, leaving per table one live row of u1 and one row of u2, so
    // each count is 1.
    db.execute("UPDATE " + std::string(table) + " SET deleted_at = 'x' WHERE id = 'deleted'");
  }
  EXPECT_EQ(readLocalWorkspaceCounts(db, "u1"), (LocalWorkspaceCounts{1, 1, 1, 1, 1}));
  const auto summary = maintenance.loadSummary();
  EXPECT_EQ(summary.taskCount, 1);
  EXPECT_EQ(summary.tagCount, 1);
  const auto pages = db.select("PRAGMA page_count")[0][0].integer().value_or(0);
  const auto pageSize = db.select("PRAGMA page_size")[0][0].integer().value_or(0);
  // The database size is the page count times the page size.
  EXPECT_EQ(summary.databaseBytes, pages * pageSize);
}

TEST_F(LocalDataMaintenanceTest, ClearingDeviceOnlyDataLeavesSyncedTablesAlone) {
  for (const TableInfo* table : db.allTables()) insertRow(*table, "u1", "row");
  clearDeviceOnlyLocalData(db);
  for (const TableInfo* table : db.allTables()) {
    // Only these three tables are emptied; every other table keeps its one row.
    const bool deviceOnly = table->sqlName() == "attachment_files" || table->sqlName() == "active_task_views" ||
                            table->sqlName() == "imported_entity_sources";
    EXPECT_EQ(rows(table->sqlName()), deviceOnly ? 0 : 1) << table->sqlName();
  }
}

}  // namespace
}  // namespace velmo
