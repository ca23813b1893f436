#include "velmo/pickers/picker_date_formats.h"

#include <memory>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace velmo {

std::string formatDaySkeleton(CalendarDay day, const char* skeleton, const std::string& locale) {
  const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(icuLocale, status));
  if (U_FAILURE(status)) return {};
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  icu::SimpleDateFormat formatter(pattern, icuLocale, status);
  if (U_FAILURE(status)) return {};
  // The day is formatted at its UTC midday, so no zone can move it.
  formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  const auto midday = std::chrono::sys_days{day} + std::chrono::hours{12};
  const UDate at = static_cast<UDate>(
      std::chrono::duration_cast<std::chrono::milliseconds>(midday.time_since_epoch()).count());
  icu::UnicodeString text;
  formatter.format(at, text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace velmo
