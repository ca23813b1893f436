#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// The highlighted row of a picker list, kept by id so it survives rebuilds.
// Without a stored id, or one no longer listed, the first row is highlighted
// while a query is typed and none otherwise.
std::optional<std::size_t> highlightedIndex(const std::vector<std::string>& ids, const std::optional<std::string>& id,
                                            bool hasQuery);

// The id after moving the highlight by `step` (+1 down, -1 up), wrapping
// around; from no highlight, down goes to the first row and up to the last.
std::optional<std::string> movedHighlight(const std::vector<std::string>& ids, std::optional<std::size_t> current,
                                          int step);

}  // namespace velmo
