#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Search ignores case and accents: a text and a query are compared in their
// folded forms. Folding lower-cases, and drops the combining marks of a
// character whose base letter stands alone (é → e), except on Cyrillic and
// kana letters, where the mark makes another letter (й, が stay). Folding never
// fails: text that is not valid UTF-8 or UTF-16 folds its replacement
// characters like any other.

// The folded text, and for each of its UTF-16 code units the range [start, end)
// of the input it came from.
struct FoldedText {
  std::u16string text;
  std::vector<std::size_t> starts;
  std::vector<std::size_t> ends;
  bool operator==(const FoldedText&) const = default;
};

// A match in the text as typed: UTF-16 offsets, end exclusive.
struct SearchMatchRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const SearchMatchRange&) const = default;
};

// The folded text with its offset map.
FoldedText fold(std::u16string_view text);

// The folded text alone; pure ASCII takes a plain lower-casing.
std::u16string foldSearchText(std::u16string_view text);
std::string foldSearchText(std::string_view utf8);

// False for an absent text; otherwise whether its folded form contains the
// query, which the caller has folded already.
bool containsFolded(const std::optional<std::u16string>& text, std::u16string_view foldedQuery);
bool containsFolded(const std::optional<std::string>& utf8, std::string_view foldedQuery);

// Where the trimmed query occurs in the text, in ascending order and not
// overlapping; nothing for a query that folds to nothing.
std::vector<SearchMatchRange> findSearchMatches(std::u16string_view text, std::u16string_view query);

}  // namespace velmo
