/*
 * Decides whether an opened SQLite file may be used, and throws a single StateError line built by
 * refuse when it may not. usableVersion first checks that the file and its folder can be written.
 * It then reads the user_version and any table of another program in one statement, and refuses a
 * negative, newer or foreign file. requireLayout reads every table's columns and every index's
 * shape from the schema, and compares them with the tables and indexes LocalDatabase declares.
 * Both read through the borrowed connection, which must outlive this object; path_ is taken once,
 * at construction.
 */
#include "database/database_file.h"

#include <sqlite3.h>
#include <unistd.h>
#include <fcntl.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// Shared by the two refusals that judge the file not to be Velmo's: a negative version, or version
// 0 with tables of its own.
constexpr std::string_view kNotAVelmoFile = "Choose a Velmo database file, or move this one away to start afresh.";

// AT_EACCESS makes the check use the effective user and group IDs, the ones the process will write
// with.
bool writable(const std::filesystem::path& path) { return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }

// The stored version and, when there is one, a table of neither SQLite nor
// the replication client, read in one statement: another program may be
// writing the schema at this moment, and two reads could see two states.
struct FileState {
  // The raw user_version, which can be negative or larger than int.
  std::int64_t version;
  // The alphabetically first such table; none when the file holds only SQLite's and the
  // replication client's tables.
  std::optional<std::string> ownTable;
};

FileState readState(SqliteConnection& connection) {
  // The underscores are escaped because "_" is a LIKE wildcard. Without ESCAPE, 'sqlite_%' would
  // also skip a table named "sqliteX". Both values come from scalar subqueries, so the statement
  // yields exactly one row, with own_table NULL when no table qualifies.
  const auto rows = connection.select(
      "SELECT (SELECT user_version FROM pragma_user_version) AS version, "
      "(SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "AND name NOT LIKE 'ps\\_%' ESCAPE '\\' ORDER BY name LIMIT 1) AS own_table");
  return {rows.at(0).integer("version"), rows.at(0).optionalText("own_table")};
}

}  // namespace

// sqlite3_db_filename gives NULL or an empty text for an in-memory database. Either way path_ ends
// up empty, which the other methods read as in memory.
DatabaseFile::DatabaseFile(SqliteConnection& connection) : connection_(connection) {
  const char* name = sqlite3_db_filename(connection.handle(), "main");
  path_ = name ? name : "";
}

void DatabaseFile::refuse(std::string_view reason, std::string_view advice) const {
  const std::string file = path_.empty() ? std::string("in memory") : path_;
  throw StateError("Cannot open the database " + file + ": " + std::string(reason) + ". " + std::string(advice));
}

void DatabaseFile::requireWritable() const {
  if (path_.empty()) return;
  constexpr std::string_view advice = "Make the file and its folder writable, then open it again.";
  // sqlite3_db_readonly returns 1 only for a read-only "main". The connection may have opened
  // read-write while the file's own permissions forbid writing, so both checks are made.
  if (sqlite3_db_readonly(connection_.handle(), "main") == 1 || !writable(path_)) {
    refuse("the file is read-only", advice);
  }
  // The journal and the write-ahead log are written beside the file.
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  if (!writable(folder)) refuse("its folder " + folder.string() + " is read-only", advice);
}

int DatabaseFile::usableVersion(int currentVersion) const {
  // Runs before anything is read, so a file that cannot be written is refused even when its
  // version is fine.
  requireWritable();
  const auto [stored, ownTable] = readState(connection_);
  if (stored < 0) {
    refuse("its schema version " + std::to_string(stored) + " is not one Velmo ever wrote", kNotAVelmoFile);
  }
  if (stored > currentVersion) {
    refuse("it has schema version " + std::to_string(stored) + ", newer than this version of Velmo supports (" +
               std::to_string(currentVersion) + ")",
           "Update Velmo to open it.");
  }
  // A new, empty file also reads as version 0 but has no own table, so it passes and gets its
  // schema created. Version 0 holding, say, a table "notes" is refused.
  if (stored == 0 && ownTable) {
    refuse("it belongs to another program (it holds the table " + *ownTable + ")", kNotAVelmoFile);
  }
  // The cast is exact here, since stored now lies between 0 and currentVersion.
  return static_cast<int>(stored);
}

void DatabaseFile::requireLayout(const LocalDatabase& database) const {
  std::map<std::string, std::set<std::string>> columns;
  for (const auto& row : connection_.select(
           "SELECT m.name AS tbl, c.name AS col FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS c "
           "WHERE m.type = 'table'")) {
    columns[row.text("tbl")].insert(row.text("col"));
  }
  // Each index as "table(column, ...)" with "unique " in front when it is.
  std::map<std::string, std::string> indexes;
  for (const auto& row : connection_.select(
           "SELECT l.name AS idx, m.name AS tbl, l.\"unique\" AS uniq, "
           "(SELECT group_concat(name, ', ') FROM (SELECT name FROM pragma_index_info(l.name) ORDER BY seqno)) AS cols "
           "FROM sqlite_master AS m JOIN pragma_index_list(m.name) AS l WHERE m.type = 'table'")) {
    // For example, "unique tasks(user_id, sort_key)". The expected side below is built in the same
    // shape so that the two texts can be compared directly.
    indexes[row.text("idx")] = (row.integer("uniq") ? "unique " : "") + row.text("tbl") + "(" +
                               row.optionalText("cols").value_or("") + ")";
  }

  std::vector<std::string> problems;
  for (const TableInfo* table : database.allTables()) {
    const std::string name(table->sqlName());
    const auto found = columns.find(name);
    // A missing table skips its column checks, so it counts as one problem, not one per column.
    if (found == columns.end()) {
      problems.push_back("the table " + name + " is missing");
      continue;
    }
    for (std::string_view column : table->columnNames()) {
      if (!found->second.contains(std::string(column))) {
        problems.push_back("the column " + name + "." + std::string(column) + " is missing");
      }
    }
  }
  for (const Index* index : database.indexes().all()) {
    std::string expected = (index->isUnique() ? "unique " : "") + std::string(index->table()) + "(";
    for (std::size_t i = 0; i < index->columns().size(); ++i) {
      expected += (i ? ", " : "") + std::string(index->columns()[i]);
    }
    expected += ")";
    // Indexes are matched by name: one of the right shape under another name still counts as
    // missing.
    const auto found = indexes.find(std::string(index->sqlName()));
    if (found == indexes.end()) {
      problems.push_back("the index " + std::string(index->sqlName()) + " is missing");
    } else if (found->second != expected) {
      problems.push_back("the index " + std::string(index->sqlName()) + " is " + found->second + ", not " + expected);
    }
  }
  if (problems.empty()) return;
  std::string reason = "the file is damaged: " + problems.front();
  // With three problems the reason reads "the file is damaged: <first> (and 2 more problems)".
  if (problems.size() > 1) reason += " (and " + std::to_string(problems.size() - 1) + " more problems)";
  refuse(reason, "Restore it from a backup, or move it away to start afresh.");
}

}  // namespace velmo
