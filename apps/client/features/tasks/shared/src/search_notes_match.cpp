/*
 * Matches search queries against task rows and picks a notes line to preview. Text is converted to
 * UTF-16 for findSearchMatches, which does the folding and matching. For notes, the first line
 * holding the query is normalized, falling back to collapsed whitespace. If the match starts far
 * into the line, the line is cut at a grapheme boundary shortly before the match and prefixed with
 * an ellipsis.
 */
#include "velmo/task_list_shared/providers/search_notes_match.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>

#include "velmo/search_text/search_folding.h"

namespace velmo {

namespace {

// The byte count is narrowed to int32_t for ICU.
std::u16string utf16(std::string_view utf8) {
  const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string utf8(std::u16string_view text) {
  std::string out;
  icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size())).toUTF8String(out);
  return out;
}

bool holdsQuery(std::string_view text, std::string_view query) {
  return !findSearchMatches(utf16(text), utf16(query)).empty();
}

// A query that is empty once trimmed and folded matches nothing, not even itself.
bool isBlank(std::string_view query) {
  const auto wide = utf16(query);
  return findSearchMatches(wide, wide).empty();
}

// Runs of ASCII whitespace become one space. Leading and trailing whitespace vanish because a
// space is written only before a later character, and only once out is non-empty. Example: "  a \t
// b  " becomes "a b".
std::string collapseWhitespace(std::string_view line) {
  std::string out;
  bool pendingSpace = false;
  for (const char c : line) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += c;
  }
  return out;
}

// Offsets are UTF-16 units. A first match starting at 60 or earlier keeps the whole text. Example:
// a match at 100 cuts at the boundary at or before 60.
std::string cutAroundMatch(std::string_view text, std::string_view query) {
  const auto wide = utf16(text);
  const auto matches = findSearchMatches(wide, utf16(query));
  if (matches.empty() || matches.front().start <= 60) return std::string(text);
  const auto from = graphemeBoundaryAtOrBefore(wide, matches.front().start - 40);
  return "\u2026" + utf8(std::u16string_view(wide).substr(from));
}

}  // namespace

// Offsets at or past the end return the text size. If the break iterator cannot be created, the
// offset comes back unchanged. Otherwise it returns the offset itself if it is a boundary, or the
// nearest boundary before it.
std::size_t graphemeBoundaryAtOrBefore(std::u16string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> clusters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return offset;
  const icu::UnicodeString string(false, text.data(), static_cast<int32_t>(text.size()));
  clusters->setText(string);
  const auto target = static_cast<int32_t>(offset);
  return static_cast<std::size_t>(clusters->isBoundary(target) ? target : clusters->preceding(target));
}

// Checks the title, then homeTitle, then the other texts, and stops at the first hit; missing
// texts are skipped.
bool rowTextMatches(std::string_view query, const std::vector<std::optional<std::string>>& otherTexts,
                    const std::optional<std::string>& homeTitle, std::string_view title) {
  if (isBlank(query)) return false;
  if (holdsQuery(title, query)) return true;
  if (homeTitle && holdsQuery(*homeTitle, query)) return true;
  for (const auto& text : otherTexts) {
    if (text && holdsQuery(*text, query)) return true;
  }
  return false;
}

// A line that collapses to nothing gives nullopt, which sends matchingNotesLine to its collapsed
// fallback.
NotesPreviewNormalizer collapsedWhitespaceNotes() {
  return [](std::string_view line) -> std::optional<std::string> {
    auto collapsed = collapseWhitespace(line);
    return collapsed.empty() ? std::nullopt : std::optional<std::string>(collapsed);
  };
}

// Splits on '\n' and drops one trailing '\r' per line. Only the first line holding the query
// counts. The normalized preview is used only if it still holds the query; otherwise the collapsed
// raw line is used.
std::optional<std::string> matchingNotesLine(const std::optional<std::string>& notes, std::string_view query,
                                             const NotesPreviewNormalizer& normalize) {
  if (!notes || isBlank(query)) return std::nullopt;
  std::string_view rest = *notes;
  while (true) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (holdsQuery(line, query)) {
      const auto preview = normalize(line);
      if (preview && holdsQuery(*preview, query)) return cutAroundMatch(*preview, query);
      return cutAroundMatch(collapseWhitespace(line), query);
    }
    if (end == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace velmo
