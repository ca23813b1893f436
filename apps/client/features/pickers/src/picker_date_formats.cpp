/*
 * Formats calendar days and instants through ICU date pattern skeletons for a locale, and checks
 * whether a locale name has ICU date formats. Both formatting paths compute a millisecond value
 * and pass it with a UTC zone to formatAt, which turns the skeleton into the locale's best pattern
 * and formats it. Days are formatted at UTC midday; instants are first split into local wall-clock
 * parts by the C library and then rebuilt as if they were UTC.
 */
#include "velmo/pickers/picker_date_formats.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string_view>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace velmo {

namespace {

icu::Locale localeNamed(const std::string& locale) {
  // An empty locale name means the ICU default locale.
  return locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
}

std::string formatAt(UDate at, const char* skeleton, const std::string& locale, icu::TimeZone* zone) {
  // The zone is owned from the first line, so it is freed on every early return.
  std::unique_ptr<icu::TimeZone> ownedZone(zone);
  const icu::Locale icuLocale = localeNamed(locale);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  // Any ICU failure yields an empty string rather than an error.
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, icuLocale, status);
  if (U_FAILURE(status)) return {};
  // Ownership passes to the formatter here, so the unique_ptr must release it.
  formatter.adoptTimeZone(ownedZone.release());
  icu::UnicodeString text;
  formatter.format(at, text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

UDate millisecondsOf(std::chrono::sys_time<std::chrono::microseconds> at) {
  return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count());
}

}  // namespace

std::string formatDaySkeleton(CalendarDay day, const char* skeleton, const std::string& locale) {
  // The day is formatted at its UTC midday, so no zone can move it.
  const auto midday = std::chrono::sys_days{day} + std::chrono::hours{12};
  return formatAt(millisecondsOf(midday), skeleton, locale, icu::TimeZone::createTimeZone("UTC"));
}

std::string formatInstantSkeleton(Instant instant, const char* skeleton, const std::string& locale) {
  // The wall-clock time from the C library (which follows TZ), formatted as
  // UTC: ICU keeps the first zone it detected for the whole process.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::seconds>(instant));
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  const CalendarDay day{std::chrono::year{parts.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(parts.tm_mon + 1)},
                        std::chrono::day{static_cast<unsigned>(parts.tm_mday)}};
  // Seconds are dropped; only the day, hour and minute reach the formatter.
  const auto wallClock = std::chrono::sys_days{day} +
                         std::chrono::hours{parts.tm_hour} + std::chrono::minutes{parts.tm_min};
  return formatAt(millisecondsOf(wallClock), skeleton, locale, icu::TimeZone::createTimeZone("UTC"));
}

std::optional<std::string> validDateLocale(const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::string canonical = name;
  // Hyphens become underscores so a name like "en-GB" compares against ICU's "en_GB" form.
  std::ranges::replace(canonical, '-', '_');
  const icu::Locale wanted(canonical.c_str());
  int32_t count = 0;
  const icu::Locale* known = icu::DateFormat::getAvailableLocales(count);
  for (int32_t index = 0; index < count; ++index) {
    // Only an exact match with a locale that has date formats is accepted, and the ICU name is
    // returned; anything else gives nullopt.
    if (std::string_view(known[index].getName()) == wanted.getName()) return std::string(wanted.getName());
  }
  return std::nullopt;
}

}  // namespace velmo
