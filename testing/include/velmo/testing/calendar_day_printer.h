#pragma once

#include <cstdio>
#include <ostream>

#include "velmo/base/instant.h"

// Lets GoogleTest show a calendar day as 2024-02-29 rather than its bytes.
// It looks for PrintTo in the namespace of the printed type.
namespace std::chrono {

inline void PrintTo(const year_month_day& day, std::ostream* out) {
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  *out << text;
}

}  // namespace std::chrono
