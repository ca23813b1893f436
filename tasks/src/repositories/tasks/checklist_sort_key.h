#pragma once

#include <cstddef>
#include <string>

namespace velmo {

// A checklist line's order key: the task's sort key, "-checklist-" and the
// line's position counted from the bottom, at least six digits. The first
// line holds the greatest key.
inline std::string checklistSortKey(const std::string& taskSortKey, std::size_t fromBottom) {
  std::string number = std::to_string(fromBottom);
  if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
  return taskSortKey + "-checklist-" + number;
}

}  // namespace velmo
