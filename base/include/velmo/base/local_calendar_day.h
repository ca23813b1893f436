#pragma once

#include "velmo/base/instant.h"

namespace velmo {

// The local calendar, in the zone of the process (the system setting, or TZ).
struct LocalCalendarDay {
  // The local calendar day that holds the instant.
  static CalendarDay dateOnly(Instant instant);
};

}  // namespace velmo
