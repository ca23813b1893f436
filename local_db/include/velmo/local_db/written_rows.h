#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmo {

// The names of the tables one committed transaction wrote to, in lower case.
using TableUpdate = std::set<std::string>;

// What committed transactions wrote to one table: the rowids of the rows
// written (before and after the write) and, for a table whose key column is
// tracked (LocalDatabase::trackColumn), that column's old and new values.
// Either list is none when the writes were too many to list.
struct WrittenTable {
  static constexpr std::size_t kListLimit = 1000;

  std::optional<std::vector<std::int64_t>> rowids = std::vector<std::int64_t>{};
  std::optional<std::vector<std::string>> keys = std::vector<std::string>{};

  void addRowid(std::int64_t rowid);
  void addKey(std::string key);
  void merge(const WrittenTable& other);
  // Sorts the lists and drops repeats.
  void tidy();
};

// What one announcement carries: per written table (lower case), what was
// written, and the number of commits made so far (through this announcement).
struct WrittenRows {
  std::map<std::string, WrittenTable> tables;
  std::uint64_t throughCommit = 0;

  TableUpdate tableNames() const;
  bool touches(const std::set<std::string>& names) const;
  // The table's entry, none when it was not written.
  const WrittenTable* find(const std::string& table) const;
  void merge(const WrittenRows& other);
};

}  // namespace velmo
