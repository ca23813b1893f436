#include "velmo/base/local_calendar_day.h"

#include <gtest/gtest.h>

#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;
using testing::TimeZoneGuard;

Instant utc(sys_days day, hours h, minutes m = minutes{0}) { return Instant{day} + h + m; }

TEST(LocalCalendarDayTest, KeepsTheLocalDayOfTheInstant) {
  struct Case {
    const char* zone;
    Instant instant;
    CalendarDay expected;
  };
  const Case cases[] = {
      {"UTC", utc(sys_days{2024y / 3 / 10}, 23h, 59min), 2024y / 3 / 10},
      // 23:30 UTC is already the next day in Berlin and still the same day in New York.
      {testing::kBerlin, utc(sys_days{2024y / 12 / 31}, 23h, 30min), 2025y / 1 / 1},
      {testing::kNewYork, utc(sys_days{2025y / 1 / 1}, 3h), 2024y / 12 / 31},
      // The night clocks go forward in Berlin (31 March 2024, 02:00 → 03:00).
      {testing::kBerlin, utc(sys_days{2024y / 3 / 30}, 23h, 30min), 2024y / 3 / 31},
      {testing::kBerlin, utc(sys_days{2024y / 3 / 31}, 21h, 59min), 2024y / 3 / 31},
      {testing::kBerlin, utc(sys_days{2024y / 3 / 31}, 22h), 2024y / 4 / 1},
      // Before 1970 the second is floored, not truncated toward zero.
      {"UTC", Instant{sys_days{1970y / 1 / 1}} - microseconds{1}, 1969y / 12 / 31},
  };
  for (const auto& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(LocalCalendarDay::dateOnly(c.instant), c.expected) << c.zone;
  }
}

}  // namespace
}  // namespace velmo
