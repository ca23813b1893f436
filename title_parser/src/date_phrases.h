#pragma once

#include <string_view>
#include <vector>

#include "recognized_token.h"
#include "velmo/chrono/chrono_parser.h"

namespace velmo::title_parser_detail {

// The When and deadline candidates of the date parser's matches, in the order
// of the matches. `reference` is the wall-clock moment relative phrases
// resolve from.
Candidates datePhraseCandidates(std::u16string_view line, const std::vector<ChronoMatch>& matches,
                                ChronoDateTime reference);

// "someday" and "one day": a When of someday each.
Candidates somedayCandidates(std::u16string_view line);

// Midnight of the wall-clock day that holds the time.
CalendarDay dateOnly(ChronoDateTime time);

// Hours and minutes since midnight; seconds are dropped.
TaskReminderTimeOfDay timeOfDay(ChronoDateTime time);

}  // namespace velmo::title_parser_detail
