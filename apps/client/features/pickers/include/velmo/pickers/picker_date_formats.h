#pragma once

#include <optional>
#include <string>

#include "velmo/base/instant.h"

namespace velmo {

// A calendar day in the locale's own pattern for an ICU skeleton ("yMMMd" gives
// "Mar 9, 2026" in en_US). An empty locale name means the process's locale.
std::string formatDaySkeleton(CalendarDay day, const char* skeleton, const std::string& locale);

// The locale's short date ("Mar 9, 2026" in en_US).
inline std::string formatShortDate(CalendarDay day, const std::string& locale) {
  return formatDaySkeleton(day, "yMMMd", locale);
}

}  // namespace velmo

namespace velmo {

// An instant in the process's time zone under an ICU skeleton ("jm" gives
// "9:05 AM" in en_US).
std::string formatInstantSkeleton(Instant instant, const char* skeleton, const std::string& locale);

// The locale's canonical name ("en-US" gives "en_US") when ICU has date
// formats for it; none otherwise, and for an empty name.
std::optional<std::string> validDateLocale(const std::string& name);

}  // namespace velmo
