/*
 * Chooses a date locale from the process environment and formats calendar days through ICU. A name
 * is reduced to its language and region, and canonicalised. It falls back to en_US when empty,
 * "C", "POSIX" or a language ICU has no data for. Formatting uses either a fixed pattern or a
 * skeleton, which ICU turns into the locale's best pattern. On any ICU failure it gives an empty
 * string rather than throwing.
 */
#include "velmo/task_list_shared/mappers/locale_dates.h"

#include <unicode/locid.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cstdlib>
#include <memory>

namespace velmo {

namespace {

constexpr const char* kFallbackLocale = "en_US";

// Whether ICU holds data for the locale's language (any region of it).
bool icuKnows(const icu::Locale& locale) {
  // A linear scan that matches on language alone, so an unlisted region of a known language still
  // passes.
  if (locale.isBogus() || std::string(locale.getLanguage()).empty()) return false;
  int32_t count = 0;
  const icu::Locale* available = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (std::string(available[i].getLanguage()) == locale.getLanguage()) return true;
  }
  return false;
}

std::string canonicalName(const std::string& posixName) {
  // Drops the codeset and modifier, e.g. "de_DE.UTF-8@euro" becomes "de_DE".
  std::string name = posixName.substr(0, posixName.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return kFallbackLocale;
  const icu::Locale locale = icu::Locale::createCanonical(name.c_str());
  return icuKnows(locale) ? std::string(locale.getName()) : kFallbackLocale;
}

// Same check as canonicalName, but yields the ICU locale itself for formatting.
icu::Locale usableLocale(const std::string& localeName) {
  const icu::Locale locale = icu::Locale::createCanonical(localeName.c_str());
  return icuKnows(locale) ? locale : icu::Locale(kFallbackLocale);
}

std::string formatWith(icu::SimpleDateFormat& formatter, CalendarDay date) {
  // The day is a calendar day, not an instant: write it at noon UTC in UTC.
  formatter.adoptTimeZone(icu::TimeZone::createTimeZone("UTC"));
  const auto noon = std::chrono::sys_days{date} + std::chrono::hours{12};
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(noon.time_since_epoch()).count();
  icu::UnicodeString text;
  formatter.format(static_cast<UDate>(millis), text);
  std::string utf8;
  text.toUTF8String(utf8);
  return utf8;
}

}  // namespace

EnvironmentLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
}

std::string systemDateLocaleName(const EnvironmentLookup& environment) {
  // The first set, non-empty variable wins, so an empty LC_ALL falls through to LC_TIME, then
  // LANG.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const auto value = environment(variable);
    if (value && !value->empty()) return canonicalName(*value);
  }
  return kFallbackLocale;
}

std::string formatDate(CalendarDay date, const char* pattern, const std::string& localeName) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat formatter(icu::UnicodeString(pattern), usableLocale(localeName), status);
  // A bad pattern yields an empty string, not an exception.
  if (U_FAILURE(status)) return {};
  return formatWith(formatter, date);
}

std::string formatDateSkeleton(CalendarDay date, const char* skeleton, const std::string& localeName) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale locale = usableLocale(localeName);
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
  if (U_FAILURE(status)) return {};
  // The skeleton names the fields only; the generator orders and punctuates them for the locale.
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
  if (U_FAILURE(status)) return {};
  icu::SimpleDateFormat formatter(pattern, locale, status);
  if (U_FAILURE(status)) return {};
  return formatWith(formatter, date);
}

std::string formatShortDateChip(CalendarDay date, const std::string& localeName) {
  // A fixed pattern: the field order stays the same in every locale, only the names are localised.
  return formatDate(date, "EEE d", localeName);
}

std::string formatRepeatNextDate(CalendarDay date, const std::string& localeName) {
  return formatDate(date, "EEE d MMM", localeName);
}

}  // namespace velmo
