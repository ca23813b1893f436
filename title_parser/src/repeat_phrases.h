#pragma once

#include <string_view>

#include "recognized_token.h"

namespace velmo::title_parser_detail {

// The one repeat phrase of a line ("every Monday and Thursday", "weekly"), as
// a candidate carrying its rule, or none. `datePhrases` are the line's date
// candidates: a time among them gives the rule its reminder, one outside the
// phrase its first day, and those the phrase overlaps are taken into its span.
std::optional<RecognizedToken> repeatPhraseCandidate(std::u16string_view line, const Candidates& datePhrases,
                                                     ChronoDateTime reference);

}  // namespace velmo::title_parser_detail
