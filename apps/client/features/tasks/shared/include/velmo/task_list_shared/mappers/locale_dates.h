#pragma once

#include <functional>
#include <optional>
#include <string>

#include "velmo/base/instant.h"

namespace velmo {

// Reads a variable of the environment; none when unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
EnvironmentLookup processEnvironment();

// The locale dates are written in: the first set of LC_ALL, LC_TIME and LANG,
// without its encoding and modifier ("de_DE.UTF-8" gives "de_DE"). "C",
// "POSIX", an empty value and a locale ICU has no data for give "en_US".
std::string systemDateLocaleName(const EnvironmentLookup& environment = processEnvironment());

// The day written with an ICU pattern ("EEEE") or skeleton ("MMMd", the
// locale's own order) in the locale; empty when ICU refuses the pattern.
std::string formatDate(CalendarDay date, const char* pattern, const std::string& localeName);
std::string formatDateSkeleton(CalendarDay date, const char* skeleton, const std::string& localeName);

// Weekday and day ("Tue 5") for a row's date chip; a locale ICU cannot use
// writes English instead. Never throws.
std::string formatShortDateChip(CalendarDay date, const std::string& localeName);
// Weekday, day and month ("Tue 5 May"), as a repeating task's next day.
std::string formatRepeatNextDate(CalendarDay date, const std::string& localeName);

}  // namespace velmo
