/*
 * Formats day-strip titles with ICU and builds the clocks and first-weekday lookup used by
 * calendar code. Each format call derives the best pattern for a skeleton in the given locale,
 * then formats the day's midday in UTC with a UTC formatter, so the printed date always matches
 * the day. dayStripTitle picks its skeletons from how the first and last days share a year and
 * month.
 */
#include "velmo/app_core/calendar_day_services.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ucal.h>

#include <memory>

namespace velmo {
namespace {

// An empty locale name selects ICU's default locale.
icu::Locale localeOf(const std::string& name) { return name.empty() ? icu::Locale::getDefault() : icu::Locale(name.c_str()); }

// Midday UTC of the day: a time that lies on that day in every zone ICU formats in.
UDate middayOf(CalendarDay day) {
  const auto midday = std::chrono::sys_days(day) + std::chrono::hours(12);
  return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(midday.time_since_epoch()).count());
}

std::string format(CalendarDay day, const char* skeleton, const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
  // ICU failures give an empty string, so a title can come out with empty parts instead of an
  // error.
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  // Formatting in UTC matches middayOf, which is also computed in UTC.
  formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  icu::UnicodeString text;
  formatter.format(middayOf(day), text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace

RepositoryClocks repositoryClocks(const LocalCalendarDay& day, UtcClock utc) {
  // The lambda captures day by reference, so the LocalCalendarDay must outlive the returned
  // clocks.
  return RepositoryClocks{utc, [&day, utc] { return LocalCalendarDay::withTimeOfDay(day.current(), utc()); }};
}

std::string dayStripTitle(CalendarDay first, CalendarDay last, const std::string& locale) {
  const icu::Locale icuLocale = localeOf(locale);
  // Within one month this gives a single month-and-year title. Across months in one year it gives
  // "first month – last month year", with the year printed once. Across years, each end carries
  // its own month and year.
  if (first.year() == last.year()) {
    if (first.month() == last.month()) return format(first, "yMMMM", icuLocale);
    return format(first, "MMM", icuLocale) + " \u2013 " + format(last, "MMM", icuLocale) + " " +
           format(last, "y", icuLocale);
  }
  return format(first, "yMMM", icuLocale) + " \u2013 " + format(last, "yMMM", icuLocale);
}

FirstWeekdayService::FirstWeekdayService(OsFirstWeekday& os, std::string locale)
    : os_(os), locale_(std::move(locale)) {}

int FirstWeekdayService::firstWeekday(WeekStart weekStart) const {
  // Combines the chosen week start with the stored locale and the operating system's current
  // first-weekday state.
  return firstWeekdayFor(weekStart, locale_, os_.state());
}

}  // namespace velmo
