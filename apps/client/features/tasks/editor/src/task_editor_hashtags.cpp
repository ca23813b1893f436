/*
 * Supports tag entry in a UTF-16 task title. It finds the hashtag the caret sits in, checks
 * whether the parsed intent already treats it as a tag, splices a chosen tag name back into the
 * title, and ranks tag names for suggestions. Positions are UTF-16 code-unit offsets throughout.
 */
#include "velmo/task_editor/task_editor_hashtags.h"

#include <algorithm>

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/utf16_text/blanks.h"

namespace velmo {

std::optional<TitleHashtag> hashtagAtCaret(std::u16string_view title, std::size_t caret) {
  // Scans back from the caret to a '#', which must start the title or follow a blank. For "buy
  // #gro" with caret 8, the '#' is at 4 and the query is "gro". In "a#b" the '#' follows 'a', so
  // there is no hashtag.
  caret = std::min(caret, title.size());
  std::size_t at = caret;
  while (at > 0 && title[at - 1] != u'#' && !isBlank(title[at - 1])) --at;
  if (at == 0 || title[at - 1] != u'#') return std::nullopt;
  const std::size_t hash = at - 1;
  if (hash > 0 && !isBlank(title[hash - 1])) return std::nullopt;
  // The end runs past the caret to the next blank or '#', but the query only covers the text
  // before the caret.
  std::size_t end = caret;
  while (end < title.size() && !isBlank(title[end]) && title[end] != u'#') ++end;
  return TitleHashtag{hash, end, std::u16string(title.substr(at, caret - at))};
}

bool isRecognizedTagToken(const std::optional<ParsedTaskIntent>& intent, const TitleHashtag& hashtag) {
  if (!intent) return false;
  return std::ranges::any_of(intent->tokens, [&](const TaskInputToken& token) {
    // A token counts only if it starts at the '#' and reaches at least to the hashtag's end.
    return token.kind == TaskInputTokenKind::tag && token.start == hashtag.start && token.end >= hashtag.end;
  });
}

HashtagChoice applyHashtagChoice(std::u16string_view title, const TitleHashtag& hashtag, std::u16string_view tagName) {
  // Out-of-range bounds are clamped to the title. A space is added after the tag and the caret
  // goes after it, so "buy #gro" with "groceries" becomes "buy #groceries " with caret 15.
  const std::size_t start = std::min(hashtag.start, title.size());
  const std::size_t end = std::clamp(hashtag.end, start, title.size());
  std::u16string next;
  next.append(title.substr(0, start)).append(u"#").append(tagName).append(u" ");
  const std::size_t caret = next.size();
  next.append(title.substr(end));
  return {std::move(next), caret};
}

std::optional<TaskInputToken> tokenAtCaretEdge(const std::optional<ParsedTaskIntent>& intent, std::size_t caret) {
  if (!intent) return std::nullopt;
  // A token ending at the caret wins over one starting there.
  for (const auto& token : intent->tokens) {
    if (token.end == caret) return token;
  }
  for (const auto& token : intent->tokens) {
    if (token.start == caret) return token;
  }
  return std::nullopt;
}

std::vector<std::string> tagNamesMatching(const std::vector<std::string>& names, std::string_view query,
                                          std::size_t limit) {
  // Matching ignores case. Names starting with the query come first, then names containing it,
  // each in input order, and the list is cut to `limit`. An empty query matches every name as a
  // prefix.
  const std::string folded = caseFolded(query);
  std::vector<std::string> starting;
  std::vector<std::string> containing;
  for (const auto& name : names) {
    const std::string n = caseFolded(name);
    if (n.starts_with(folded)) {
      starting.push_back(name);
    } else if (n.find(folded) != std::string::npos) {
      containing.push_back(name);
    }
  }
  starting.insert(starting.end(), containing.begin(), containing.end());
  if (starting.size() > limit) starting.resize(limit);
  return starting;
}

}  // namespace velmo
