#include "velmo/system_lists/logbook_redate.h"

#include <algorithm>
#include <ctime>

#include "velmo/base/local_calendar_day.h"
#include "velmo/system_lists/upcoming_agenda.h"
#include "velmo/task_list_shared/mappers/locale_dates.h"

namespace velmo {

namespace {

using std::chrono::seconds;

// The zone's offset from UTC at an instant.
seconds offsetAt(std::time_t at) {
  std::tm parts{};
  localtime_r(&at, &parts);
  return seconds{parts.tm_gmtoff};
}

bool showsAs(std::time_t at, LocalDateTime local) {
  return LocalDateTime{seconds{at} + offsetAt(at)} == local;
}

}  // namespace

std::vector<CalendarDay> logbookRedateDays(CalendarDay today) {
  std::vector<CalendarDay> days;
  for (int back = 0; back < 7; ++back) days.push_back(plusDays(today, -back));
  return days;
}

Instant localInstantOf(LocalDateTime local) {
  // A zone changes its offset at most once around a given day: the offsets a
  // day before and a day after are the two candidates.
  const std::time_t asUtc = local.time_since_epoch().count();
  const seconds before = offsetAt(asUtc - 86400);
  const seconds after = offsetAt(asUtc + 86400);
  const std::time_t withBefore = asUtc - before.count();
  const std::time_t withAfter = asUtc - after.count();
  const bool beforeShows = showsAs(withBefore, local);
  const bool afterShows = showsAs(withAfter, local);
  std::time_t chosen = withBefore;  // also for a skipped time
  if (beforeShows && afterShows) {
    chosen = std::min(withBefore, withAfter);
  } else if (afterShows) {
    chosen = withAfter;
  }
  return Instant{seconds{chosen}};
}

Instant logbookFinishTimeOnDay(CalendarDay day, Instant oldFinish, Instant now) {
  const LocalDateTime local = LocalCalendarDay::withTimeOfDay(day, oldFinish);
  // Seconds only in the local time: keep the old finish's fraction.
  const auto fraction = oldFinish - std::chrono::floor<seconds>(oldFinish);
  const Instant moved = localInstantOf(local) + fraction;
  return std::min(moved, now);
}

std::string logbookDayName(CalendarDay date, CalendarDay today, const std::string& localeName) {
  return date == today ? "today" : formatDateSkeleton(date, "MMMd", localeName);
}

std::string logbookRedateStepLabel(Instant newFinish, CalendarDay today, const std::string& localeName) {
  const std::string name = logbookDayName(LocalCalendarDay::dateOnly(newFinish), today, localeName);
  return name == "today" ? "Move to Today" : "Move to " + name;
}

LogbookDatePickerBounds logbookDatePickerBounds(CalendarDay finishDay, CalendarDay today) {
  const CalendarDay first = std::min({finishDay, CalendarDay{std::chrono::year{2000} / 1 / 1}, today});
  return {first, std::clamp(finishDay, first, today), today};
}

}  // namespace velmo
