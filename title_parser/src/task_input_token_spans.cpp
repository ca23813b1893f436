/*
 * Carries the token spans of a previous text over to an edited text. The edit is the stretch
 * between the longest common prefix and the longest common suffix. Tokens wholly before it keep
 * their offsets, tokens wholly after it shift by the change in length, and any token reaching into
 * it is dropped.
 */
#include "velmo/title_parser/task_input_token_spans.h"

#include <algorithm>

namespace velmo {

std::vector<TaskInputToken> remapTaskInputTokenSpans(std::u16string_view newText,
                                                     const std::vector<TaskInputToken>& tokens,
                                                     std::u16string_view previousText) {
  if (newText == previousText) return tokens;

  // The edit is the stretch between the common prefix and the common suffix.
  const std::size_t shorter = std::min(newText.size(), previousText.size());
  std::size_t prefix = 0;
  while (prefix < shorter && newText[prefix] == previousText[prefix]) ++prefix;
  std::size_t oldEnd = previousText.size();
  std::size_t newEnd = newText.size();
  // The suffix scan stops at the prefix on both sides so the two never overlap. For example, "aa"
  // to "aaa" gives prefix 2, oldEnd 2 and newEnd 3.
  while (oldEnd > prefix && newEnd > prefix && previousText[oldEnd - 1] == newText[newEnd - 1]) {
    --oldEnd;
    --newEnd;
  }

  std::vector<TaskInputToken> remapped;
  for (const TaskInputToken& token : tokens) {
    if (token.end <= prefix) {
      remapped.push_back(token);
    } else if (token.start >= oldEnd) {
      TaskInputToken moved = token;
      // Typing a space before the tag at [5, 10) of "Call #home tomorrow" gives prefix 5, oldEnd 5
      // and newEnd 6, so the tag moves to [6, 11).
      moved.start = token.start - oldEnd + newEnd;
      moved.end = token.end - oldEnd + newEnd;
      remapped.push_back(std::move(moved));
    }
  }
  return remapped;
}

}  // namespace velmo
