#include "velmo/base/local_calendar_day.h"

#include <ctime>

namespace velmo {

CalendarDay LocalCalendarDay::dateOnly(Instant instant) {
  using namespace std::chrono;
  // floor, not truncation: an instant before 1970 belongs to the second that starts before it.
  const std::time_t seconds = floor<std::chrono::seconds>(instant).time_since_epoch().count();
  std::tm local{};
  localtime_r(&seconds, &local);
  return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
         day{static_cast<unsigned>(local.tm_mday)};
}

}  // namespace velmo
