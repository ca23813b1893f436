#pragma once

#include "velmo/base/instant.h"

namespace velmo {

// Local days [from, to): the journal's loaded window, a review period, the map's range.
struct LogbookWindow {
  CalendarDay from;
  CalendarDay to;
  bool operator==(const LogbookWindow&) const = default;
};

// The first day of the week holding `day` (first weekday 1 Monday ... 7 Sunday).
CalendarDay logbookWeekStart(CalendarDay day, int firstWeekday);

// Last week and this week at least, back to the first day of the month
// `monthsLoaded` - 1 months before today's; up to the end of today.
LogbookWindow logbookWindow(int firstWeekday, int monthsLoaded, CalendarDay today);

// 1970-01-01 to 9999-01-01: searches run over the whole history.
LogbookWindow logbookWholeHistory();

// The instants of the window's local midnights, for the queries.
struct LogbookInstants {
  Instant from;
  Instant to;
};
LogbookInstants toInstants(const LogbookWindow& window);

}  // namespace velmo
