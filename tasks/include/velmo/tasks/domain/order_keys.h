#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace velmo {

// Manual order is a text key of decimal digits per row; lists show rows by key
// in descending text order, so the top row holds the greatest key.

// One row of a list being ordered.
struct TaskOrderRow {
  std::string id;
  std::optional<std::string> key;
  // Orders rows whose keys are equal: the Today order uses the task's sort key
  // and then its id, every other list the row id alone.
  std::vector<std::string> tieBreakers;

  bool operator==(const TaskOrderRow&) const = default;
};

// A row that must be written with a new key.
struct TaskOrderKeyChange {
  std::string id;
  std::string key;

  bool operator==(const TaskOrderKeyChange&) const = default;
};

std::string toString(const TaskOrderRow& row);
std::string toString(const TaskOrderKeyChange& change);
std::ostream& operator<<(std::ostream& out, const TaskOrderKeyChange& change);

// One key strictly between two keys (at most 40 digits, never ending in 0), or
// none when low is not below high, either holds anything but digits, or no
// such key fits.
std::optional<std::string> taskOrderKeyBetween(std::string_view low, std::string_view high);

// `count` keys strictly between low and high, greatest first and balanced
// around the middle, or none when they cannot be made. No high means no upper
// bound.
std::optional<std::vector<std::string>> taskOrderKeysBetween(std::string_view low,
                                                             std::optional<std::string_view> high,
                                                             std::size_t count);

// The keys to write after rows were moved or inserted. `rows` is the list in
// its new order, top first. Unmoved rows keep their keys wherever the new order
// allows, then as many moved rows as possible; the others get keys between
// their kept neighbours, and only when that fails is the whole list
// renumbered. Holds only rows whose key changes, in list order; empty means
// nothing to write.
std::vector<TaskOrderKeyChange> planTaskOrderKeys(const std::vector<TaskOrderRow>& rows,
                                                  const std::unordered_set<std::string>& movedIds);

}  // namespace velmo
