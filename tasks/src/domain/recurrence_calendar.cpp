/*
 * Steps whole calendar days forward or back by days, months or years, and finds the day a pattern
 * names in a month. Every result passes through storable, which checks it with isDateOnlyDay and
 * returns none outside the storable years 0 to 9999. Month steps clamp the day of the month to the
 * target month's length. Year steps are month steps of twelve times the count.
 */
#include "domain/recurrence_calendar.h"

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr CalendarDay kFirstStorableDay = year{0} / January / 1;
constexpr CalendarDay kLastStorableDay = year{9999} / December / 31;

std::optional<CalendarDay> storable(CalendarDay day) {
  if (!isDateOnlyDay(day)) return std::nullopt;
  return day;
}

unsigned daysIn(year_month month) { return static_cast<unsigned>((month / last).day()); }

}  // namespace

std::optional<CalendarDay> addDays(CalendarDay day, std::int64_t count) {
  // The count is bounded by the span between the first and last storable day, so adding it to
  // sys_days cannot overflow. A count inside that span may still land outside the storable years,
  // and storable then refuses the result.
  const auto span = (sys_days{kLastStorableDay} - sys_days{kFirstStorableDay}).count();
  if (count > span || count < -span) return std::nullopt;
  return storable(CalendarDay{sys_days{day} + days{count}});
}

std::optional<CalendarDay> addMonths(CalendarDay day, std::int64_t count) {
  constexpr std::int64_t storableMonths = 10000 * 12;
  if (count > storableMonths || count < -storableMonths) return std::nullopt;
  const std::int64_t monthIndex =
      std::int64_t{static_cast<int>(day.year())} * 12 + static_cast<int>(static_cast<unsigned>(day.month())) - 1 + count;
  // This is floor division for negative indexes. Month index -1 gives year -1 and month 12, which
  // is December of year -1; plain division would give year 0.
  const auto yearIndex = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
  const year_month target{year{static_cast<int>(yearIndex)}, month{static_cast<unsigned>(monthIndex - yearIndex * 12 + 1)}};
  const unsigned dayOfMonth = std::min(static_cast<unsigned>(day.day()), daysIn(target));
  return storable(target / std::chrono::day{dayOfMonth});
}

std::optional<CalendarDay> addYears(CalendarDay day, std::int64_t count) {
  constexpr std::int64_t storableYears = 10000;
  if (count > storableYears || count < -storableYears) return std::nullopt;
  return addMonths(day, count * 12);
}

int isoWeekday(CalendarDay day) { return static_cast<int>(weekday{sys_days{day}}.iso_encoding()); }

CalendarDay mondayOf(CalendarDay day) { return CalendarDay{sys_days{day} - days{isoWeekday(day) - 1}}; }

std::optional<CalendarDay> dayNamedInMonth(year_month month, int ordinal, std::optional<int> weekday) {
  const int length = static_cast<int>(daysIn(month));
  const auto dayOf = [&](int number) -> std::optional<CalendarDay> {
    if (number < 1 || number > length) return std::nullopt;
    return storable(month / std::chrono::day{static_cast<unsigned>(number)});
  };
  if (!weekday) return dayOf(ordinal == -1 ? length : ordinal);
  if (*weekday < 1 || *weekday > 7) return std::nullopt;
  if (ordinal == -1) {
    const int lastWeekday = isoWeekday(month / last);
    // This steps back from the month's last day to the wanted weekday. If the month ends on a
    // Wednesday (3) and Friday (5) is wanted, (3 - 5 + 7) % 7 = 5, so the result is the last day
    // minus 5.
    return dayOf(length - (lastWeekday - *weekday + 7) % 7);
  }
  if (ordinal < 1 || ordinal > 5) return std::nullopt;  // no month holds a sixth weekday
  const int firstWeekday = isoWeekday(month / 1);
  return dayOf(1 + (*weekday - firstWeekday + 7) % 7 + 7 * (ordinal - 1));
}

}  // namespace velmo
