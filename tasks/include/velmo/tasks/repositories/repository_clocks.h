#pragma once

#include <functional>

#include "velmo/base/instant.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

// The clocks handed to every repository: UTC for stored timestamps, and the
// local date and time, whose day follows the app's calendar-day service.
struct RepositoryClocks {
  UtcClock utc;
  std::function<LocalDateTime()> local;

  // The system clock and the process's time zone.
  static RepositoryClocks system();
};

}  // namespace velmo
