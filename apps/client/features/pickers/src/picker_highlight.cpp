/*
 * Shared highlight logic for picker lists keyed by row id: find the index of the highlighted id,
 * or step the highlight around the list with wrap-around.
 */
#include "velmo/pickers/picker_highlight.h"

#include <algorithm>

namespace velmo {

std::optional<std::size_t> highlightedIndex(const std::vector<std::string>& ids, const std::optional<std::string>& id,
                                            bool hasQuery) {
  if (id) {
    const auto found = std::find(ids.begin(), ids.end(), *id);
    if (found != ids.end()) return static_cast<std::size_t>(found - ids.begin());
  }
  // When the id is absent or no longer listed, a typed query highlights the first row; otherwise
  // nothing is highlighted.
  if (hasQuery && !ids.empty()) return 0;
  return std::nullopt;
}

std::optional<std::string> movedHighlight(const std::vector<std::string>& ids, std::optional<std::size_t> current,
                                          int step) {
  if (ids.empty()) return std::nullopt;
  const auto count = static_cast<long long>(ids.size());
  long long index = 0;
  if (!current) {
    index = step > 0 ? 0 : count - 1;
  } else {
    // The double modulo wraps both ways: with 3 rows, current 0 and step -1 gives ((0-1)%3+3)%3 =
    // 2. Without a current row, a forward step picks the first row and any other step the last.
    index = ((static_cast<long long>(*current) + step) % count + count) % count;
  }
  return ids[static_cast<std::size_t>(index)];
}

}  // namespace velmo
