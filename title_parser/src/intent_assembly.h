#pragma once

#include <string_view>

#include "recognized_token.h"
#include "velmo/title_parser/parsed_task_intent.h"

namespace velmo::title_parser_detail {

// The intent of the settled candidates (ascending by start, none
// overlapping): the title without their spans and the first value of each
// kind.
ParsedTaskIntent assembleIntent(std::u16string_view line, const Candidates& candidates);

// Every run of blanks becomes one space; none at either end.
std::u16string normalizedWhitespace(std::u16string_view text);

}  // namespace velmo::title_parser_detail
