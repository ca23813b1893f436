/*
 * Trims Unicode white space from UTF-16 text, splits text into highlighted and plain spans from
 * findSearchMatches, and decides what an inline rename should submit. Span offsets are UTF-16
 * code-unit indices into the original text. Trimming is the one white-space rule shared by blank
 * checks, span queries and rename comparison.
 */
#include "velmo/app_ui/kit/text_rules.h"

#include <unicode/uchar.h>

#include "velmo/search_text/search_folding.h"

namespace velmo::kit {
namespace {

// Blankness uses trimming so that it follows the same white-space rule.
bool isBlank(std::u16string_view text) { return trimmedText(text).empty(); }

}  // namespace

// Every white-space character is in the basic plane, so code units suffice
// (a surrogate is never white space).
std::u16string trimmedText(std::u16string_view text) {
  auto blank = [](char16_t unit) { return u_isUWhiteSpace(static_cast<UChar32>(unit)) != 0; };
  std::size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  std::size_t end = text.size();
  while (end > start && blank(text[end - 1])) --end;
  return std::u16string(text.substr(start, end - start));
}

std::vector<TextSpan> highlightedTextSpans(std::u16string_view text, std::optional<std::u16string_view> query) {
  std::vector<SearchMatchRange> matches;
  if (query && !isBlank(*query)) matches = findSearchMatches(text, *query);
  // A missing or blank query, or no match, gives one plain span covering the whole text. For empty
  // text, that span is {0, 0}.
  if (matches.empty()) return {{0, text.size(), false}};
  std::vector<TextSpan> spans;
  std::size_t cursor = 0;
  for (const SearchMatchRange& match : matches) {
    // Gaps between matches become plain spans, and empty matches add no highlighted span. For
    // example, "abcdef" with match [2,4) gives plain [0,2), highlighted [2,4) and plain [4,6).
    if (cursor < match.start) spans.push_back({cursor, match.start, false});
    if (match.start < match.end) spans.push_back({match.start, match.end, true});
    cursor = match.end;
  }
  if (cursor < text.size()) spans.push_back({cursor, text.size(), false});
  return spans;
}

std::optional<std::u16string> inlineEditSubmission(std::u16string_view committed, std::u16string_view currentName,
                                                   std::u16string_view emptyFallback) {
  std::u16string trimmed = trimmedText(committed);
  // Empty input after trimming falls back to the trimmed fallback. nullopt means there is nothing
  // to submit.
  if (trimmed.empty()) {
    std::u16string fallback = trimmedText(emptyFallback);
    if (fallback.empty()) return std::nullopt;
    return fallback;
  }
  // A name that is unchanged apart from surrounding white space submits nothing.
  if (trimmed == trimmedText(currentName)) return std::nullopt;
  return trimmed;
}

}  // namespace velmo::kit
