#pragma once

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
