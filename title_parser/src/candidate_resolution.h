#pragma once

#include <string_view>
#include <vector>

#include "recognized_token.h"
#include "velmo/title_parser/task_input_token.h"

namespace velmo::title_parser_detail {

// Widens each trailing When on a day over a "for" before it ("Buy a gift for
// tomorrow"); never at the start of the line. The order is kept.
Candidates absorbTrailingForPrefix(std::u16string_view line, Candidates candidates);

// The leftmost, longest spans, none overlapping, ascending by start. Spans
// with the same start and end keep the one recognised first.
Candidates removeOverlaps(Candidates candidates);

// Drops, for each ignored token in turn, the nearest unclaimed candidate of
// the same kind and text (ignoring case); its span stays in the title.
Candidates withoutIgnoredTokens(Candidates candidates, const std::vector<TaskInputToken>& ignoredTokens);

}  // namespace velmo::title_parser_detail
