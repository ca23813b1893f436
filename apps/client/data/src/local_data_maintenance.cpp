/*
 * Maintains the local database: clears device-only tables, counts one user's live tasks, projects,
 * areas, tags and attachments, and exports that user's rows as a JSON archive. Export walks every
 * table the database lists and keeps those exportOwnerOf accepts. Rows are selected either by
 * their own user_id or through the owner table a link row points to. A table with neither must be
 * on the left-out list, or the export throws. writeArchive writes to a temporary file, flushes it
 * and renames it onto the target, so a failure leaves no partial archive there.
 */
#include "velmo/data/local_data_maintenance.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// Tables without a user_id column, found through the owner row they link to.
struct LinkOwner {
  std::string_view table, ownerColumn, ownerTable;
};
// Each link table's rows belong to the user who owns the row named by ownerColumn in ownerTable.
constexpr std::array<LinkOwner, 3> kLinkTableOwners = {{
    {"task_tags", "task_id", "tasks"},
    {"project_tags", "project_id", "projects"},
    {"area_tags", "area_id", "areas"},
}};

// Tables the export leaves out on purpose when they have no owner column:
// device bookkeeping that means nothing on another device.
constexpr std::array<std::string_view, 2> kLeftOutOfExport = {"active_task_views", "imported_entity_sources"};

// ?1 is bound once and reused by every subquery, and the column order is what integerAt reads by
// index.
constexpr std::string_view kCountsQuery =
    "SELECT (SELECT COUNT(*) FROM tasks WHERE user_id = ?1 AND deleted_at IS NULL) AS task_count, "
    "(SELECT COUNT(*) FROM projects WHERE user_id = ?1 AND deleted_at IS NULL) AS project_count, "
    "(SELECT COUNT(*) FROM areas WHERE user_id = ?1 AND deleted_at IS NULL) AS area_count, "
    "(SELECT COUNT(*) FROM tags WHERE user_id = ?1 AND deleted_at IS NULL) AS tag_count";

std::string doubleQuoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Tries integer, then real, text and blob, and anything else becomes JSON null.
nlohmann::ordered_json jsonOf(const SqlValue& value) {
  if (const auto number = value.integer()) return *number;
  if (const auto real = value.real()) return *real;
  if (const auto* text = value.text()) return *text;
  if (const auto* blob = value.blob()) return nlohmann::ordered_json::binary(*blob);
  return nullptr;
}

std::int64_t integerAt(const SqlRows& rows, std::size_t column) { return rows.at(0)[column].integer().value_or(0); }

// Writes the whole text to the descriptor and flushes it to disk.
void writeAndSync(int fd, const std::string& text) {
  // write may accept only part of the text, so the loop resumes from written until all bytes are
  // out.
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    // A write interrupted by a signal is retried rather than treated as failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category(), "Could not write the export");
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category(), "Could not flush the export");
}

}  // namespace

void clearDeviceOnlyLocalData(LocalDatabase& database) {
  // All three deletes succeed or fail together.
  database.transaction([&] {
    database.execute("DELETE FROM attachment_files");
    database.execute("DELETE FROM active_task_views");
    database.execute("DELETE FROM imported_entity_sources");
  });
}

LocalWorkspaceCounts readLocalWorkspaceCounts(LocalDatabase& database, const std::string& userId) {
  // Appends a fifth column, so integerAt indexes 0 to 4 match tasks, projects, areas, tags and
  // attachments.
  const auto rows = database.select(
      std::string(kCountsQuery) +
          ", (SELECT COUNT(*) FROM task_attachments WHERE user_id = ?1 AND deleted_at IS NULL) AS attachment_count",
      {userId});
  return {integerAt(rows, 0), integerAt(rows, 1), integerAt(rows, 2), integerAt(rows, 3), integerAt(rows, 4)};
}

std::optional<ExportOwner> exportOwnerOf(const TableInfo& table) {
  const auto columns = table.columnNames();
  // A table with its own user_id gets an owner with empty fields, meaning rows are filtered
  // directly.
  if (std::ranges::find(columns, std::string_view("user_id")) != columns.end()) return ExportOwner{};
  for (const auto& link : kLinkTableOwners) {
    if (link.table == table.sqlName()) return ExportOwner{std::string(link.ownerColumn), std::string(link.ownerTable)};
  }
  // Left-out tables give nullopt, and any other unowned table is a schema gap that stops the
  // export.
  if (std::ranges::find(kLeftOutOfExport, table.sqlName()) != kLeftOutOfExport.end()) return std::nullopt;
  throw StateError("Table " + std::string(table.sqlName()) +
                         " has no user_id column and no export owner. Add it to _linkTableOwners.");
}

// Expects a table for which exportOwnerOf returns an owner; each row becomes an object keyed by
// column name.
nlohmann::ordered_json LocalDataMaintenance::ownedRows(const TableInfo& table) {
  const auto owner = exportOwnerOf(table);
  std::string sql = "SELECT * FROM " + doubleQuoted(table.sqlName()) + " WHERE ";
  // For task_tags this builds SELECT * FROM "task_tags" WHERE "task_id" IN (SELECT id FROM "tasks"
  // WHERE user_id = ?).
  sql += owner->ownerColumn.empty() ? std::string("user_id = ?")
                                    : doubleQuoted(owner->ownerColumn) + " IN (SELECT id FROM " +
                                          doubleQuoted(owner->ownerTable) + " WHERE user_id = ?)";
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const auto& row : database_.select(sql, {userId_})) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < row.size(); ++i) object[row.names()[i]] = jsonOf(row[i]);
    rows.push_back(std::move(object));
  }
  return rows;
}

nlohmann::ordered_json LocalDataMaintenance::exportArchive() {
  nlohmann::ordered_json tables = nlohmann::ordered_json::object();
  // One transaction makes every table read come from the same database state.
  database_.transaction([&] {
    for (const TableInfo* table : database_.allTables()) {
      // Skips left-out tables; an unowned table throws here and ends the export.
      if (!exportOwnerOf(*table)) continue;
      tables[std::string(table->sqlName())] = ownedRows(*table);
    }
  });
  nlohmann::ordered_json archive;
  archive["format"] = "velmo-local-data";
  archive["formatVersion"] = 1;
  archive["databaseSchemaVersion"] = LocalDatabase::schemaVersion;
  archive["exportedAt"] = formatStorageTimestamp(clock_());
  archive["userId"] = userId_;
  archive["tables"] = std::move(tables);
  return archive;
}

void LocalDataMaintenance::writeArchive(const std::filesystem::path& path) {
  const std::string text = exportArchive().dump(2);
  std::filesystem::path temporary = path;
  // mkstemp replaces the trailing XXXXXX in pattern with a unique suffix and creates the file.
  temporary += ".partial-XXXXXX";
  std::string pattern = temporary.string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Could not create the export file");
  // Cleared before close so a failing close is not closed again in the handler.
  bool open = true;
  try {
    writeAndSync(fd, text);
    open = false;
    if (::close(fd) != 0) throw std::system_error(errno, std::generic_category(), "Could not close the export");
    std::filesystem::rename(pattern, path);
  } catch (...) {
    if (open) ::close(fd);
    // Any failure removes the temporary file and rethrows, leaving the target untouched.
    std::filesystem::remove(pattern);
    throw;
  }
}

LocalStorageSummary LocalDataMaintenance::loadSummary() {
  const auto counts = database_.select(kCountsQuery, {userId_});
  const std::int64_t pageCount = integerAt(database_.select("PRAGMA page_count"), 0);
  const std::int64_t pageSize = integerAt(database_.select("PRAGMA page_size"), 0);
  // The storage size is page_count times page_size; for example, 250 pages of 4096 bytes gives
  // 1024000 bytes.
  return {integerAt(counts, 0), integerAt(counts, 1), integerAt(counts, 2), integerAt(counts, 3),
          pageCount * pageSize};
}

}  // namespace velmo
