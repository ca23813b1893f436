/*
 * Reads the system clock, cut to whole microseconds.
 */
#include "velmo/base/utc_clock.h"

namespace velmo {

UtcClock systemUtcClock() {
  return [] { return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now()); };
}

}  // namespace velmo
