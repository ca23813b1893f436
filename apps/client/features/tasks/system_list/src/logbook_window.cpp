/*
 * Computes the day windows the logbook loads. The recent window starts at whichever is earlier,
 * the first day of the oldest loaded month or the start of last week, and ends at tomorrow. A
 * second window spans all history. toInstants converts a window's bounds to start-of-local-day
 * instants.
 */
#include "velmo/system_lists/logbook_window.h"

#include "velmo/data/providers/local_data_providers.h"
#include "velmo/system_lists/upcoming_agenda.h"

namespace velmo {

CalendarDay logbookWeekStart(CalendarDay day, int firstWeekday) { return weekStartOf(day, firstWeekday); }

LogbookWindow logbookWindow(int firstWeekday, int monthsLoaded, CalendarDay today) {
  const CalendarDay lastWeek = plusDays(logbookWeekStart(today, firstWeekday), -7);
  // monthsLoaded counts the current month, so 1 means this month only; with today in March, 3
  // reaches back to January.
  const auto month = std::chrono::year_month{today.year(), today.month()} - std::chrono::months{monthsLoaded - 1};
  const CalendarDay monthStart = month / 1;
  // to is tomorrow, so its start-of-day instant bounds the whole of today.
  return {monthStart < lastWeek ? monthStart : lastWeek, plusDays(today, 1)};
}

LogbookWindow logbookWholeHistory() {
  using std::chrono::year;
  return {year{1970} / 1 / 1, year{9999} / 1 / 1};
}

LogbookInstants toInstants(const LogbookWindow& window) {
  return {startOfLocalDay(window.from), startOfLocalDay(window.to)};
}

}  // namespace velmo
