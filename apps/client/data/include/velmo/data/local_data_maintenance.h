#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "velmo/base/utc_clock.h"

namespace velmo {

class LocalDatabase;
class TableInfo;

struct LocalWorkspaceCounts {
  std::int64_t taskCount = 0;
  std::int64_t projectCount = 0;
  std::int64_t areaCount = 0;
  std::int64_t tagCount = 0;
  std::int64_t attachmentCount = 0;
  bool operator==(const LocalWorkspaceCounts&) const = default;
};

struct LocalStorageSummary {
  std::int64_t taskCount = 0;
  std::int64_t projectCount = 0;
  std::int64_t areaCount = 0;
  std::int64_t tagCount = 0;
  std::int64_t databaseBytes = 0;  // page count times page size
  bool operator==(const LocalStorageSummary&) const = default;
};

// Empties the device-only tables, which clearing the synced data leaves alone.
void clearDeviceOnlyLocalData(LocalDatabase& database);

// Live items of the user (Recently Deleted ones not counted).
LocalWorkspaceCounts readLocalWorkspaceCounts(LocalDatabase& database, const std::string& userId);

// How a table's rows are found for the export: its own user_id column, or an
// owner row it links to; none when the table is left out of the export.
struct ExportOwner {
  std::string ownerColumn;  // empty: the table's own user_id
  std::string ownerTable;
};
// Throws StateError for a table that has neither, nor is left out on purpose.
std::optional<ExportOwner> exportOwnerOf(const TableInfo& table);

// The open account's local data as a whole: export and summary.
class LocalDataMaintenance {
 public:
  LocalDataMaintenance(LocalDatabase& database, std::string userId, UtcClock clock)
      : database_(database), userId_(std::move(userId)), clock_(std::move(clock)) {}

  // Every table of the schema in schema order, with the user's rows.
  nlohmann::ordered_json exportArchive();
  // Writes the archive (two-space indentation) to a temporary file beside the
  // path, flushes it and renames it over the path: a failed export or write
  // leaves the path as it was.
  void writeArchive(const std::filesystem::path& path);
  LocalStorageSummary loadSummary();

 private:
  nlohmann::ordered_json ownedRows(const TableInfo& table);

  LocalDatabase& database_;
  std::string userId_;
  UtcClock clock_;
};

}  // namespace velmo
