// velmo: opens the local database (creating it when new) and reports its state.

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "data_directory.h"
#include "velmo/local_db/local_database.h"
#include "velmo/sync_engine/synced_database.h"

namespace {

constexpr const char* kUsage = "usage: velmo [--db PATH]\n";

// The parsed command line: database holds the path given with --db, and help is set by --help or
// -h.
struct Options {
  std::optional<std::filesystem::path> database;
  bool help = false;
};

// The options, or a one-line complaint about them.
std::variant<Options, std::string> parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--db") == 0) {
      // A missing value and an empty one are both rejected, so --db never yields an empty path.
      if (i + 1 == argc || *argv[i + 1] == '\0') return std::string("--db needs the path of a database file.");
      options.database = argv[++i];
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      options.help = true;
    } else {
      // The first unrecognised argument ends parsing with a complaint; later arguments are not
      // looked at.
      return std::string("unknown option ") + argv[i] + ".";
    }
  }
  return options;
}

// Counts the schema's own entities of one type: not SQLite's (such as the
// automatic indexes of primary keys), not the replication client's.
int countEntities(velmo::LocalDatabase& database, const char* type) {
  // The LIKE patterns escape the underscore, which otherwise matches any single character. So only
  // names starting with the literal prefixes sqlite_ and ps_ are left out.
  const auto rows = database.select(
      "SELECT count(*) AS n FROM sqlite_master WHERE type = ? "
      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND tbl_name NOT LIKE 'ps\\_%' ESCAPE '\\'",
      {type});
  // count(*) without GROUP BY yields exactly one row; at() would throw on an empty result, and
  // main's catch would report it.
  return static_cast<int>(rows.at(0).integer("n"));
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = parseOptions(argc, argv);
  if (const auto* complaint = std::get_if<std::string>(&parsed)) {
    std::cerr << "velmo: " << *complaint << "\n" << kUsage;
    // Exit status 2 marks a usage error, 1 a runtime failure and 0 success.
    return 2;
  }
  const auto* options = std::get_if<Options>(&parsed);
  if (options->help) {
    std::cout << kUsage;
    return 0;
  }
  try {
    std::filesystem::path path;
    if (options->database) {
      path = *options->database;
    } else {
      path = velmo::userDataDirectory() / "velmo_sync.db";
      std::error_code error;
      // Only the default location gets its folder created; a --db path is used as given.
      std::filesystem::create_directories(path.parent_path(), error);
      if (error) {
        std::cerr << "velmo: Cannot create the folder " << path.parent_path().string() << ": " << error.message()
                  << ". Check that you may write there, or give the database file with --db PATH.\n";
        return 1;
      }
    }
    // Exceptions from opening or reading the database reach the catch below, which ends the run
    // with status 1.
    const auto opened = velmo::openSyncedLocalDatabase(path.string(), velmo::systemUtcClock());
    velmo::LocalDatabase& database = *opened;
    // A user_version cell that reads as no integer is reported as version 0.
    const auto version = database.select("PRAGMA user_version").at(0)[0].integer().value_or(0);
    std::cout << "Database: " << path.string() << "\n"
              << "Schema version: " << version << "\n"
              << "Tables: " << countEntities(database, "table") << "\n"
              << "Indexes: " << countEntities(database, "index") << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "velmo: " << error.what() << "\n";
    return 1;
  }
}
