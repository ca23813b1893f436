#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/title_parser/parsed_task_intent.h"

namespace velmo {

// A '#' the user is typing a tag after: from the '#' to the end of the word
// under the caret. UTF-16 offsets.
struct TitleHashtag {
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string query;  // the text after '#', up to the caret
  bool operator==(const TitleHashtag&) const = default;
};

// The hashtag at the caret: a '#' at the start of the title or after a
// blank, with no blank between it and the caret. '#' right after a letter is none.
std::optional<TitleHashtag> hashtagAtCaret(std::u16string_view title, std::size_t caret);

// Whether the intent recognised a tag exactly at this hashtag (the caret back
// in a finished tag does not reopen the picker).
bool isRecognizedTagToken(const std::optional<ParsedTaskIntent>& intent, const TitleHashtag& hashtag);

// The title with the hashtag replaced by "#<name> ", and the caret after the space.
struct HashtagChoice {
  std::u16string title;
  std::size_t caret = 0;
};
HashtagChoice applyHashtagChoice(std::u16string_view title, const TitleHashtag& hashtag, std::u16string_view tagName);

// The recognised token the caret sits right after (else right before), for
// Backspace: it drops the phrase's value and keeps the word.
std::optional<TaskInputToken> tokenAtCaretEdge(const std::optional<ParsedTaskIntent>& intent, std::size_t caret);

// Tag names matching a query: those starting with it first, then those
// containing it, compared case-folded; at most `limit`.
std::vector<std::string> tagNamesMatching(const std::vector<std::string>& names, std::string_view query,
                                          std::size_t limit = 8);

}  // namespace velmo
