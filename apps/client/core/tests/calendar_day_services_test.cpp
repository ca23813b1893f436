#include "velmo/app_core/calendar_day_services.h"

#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

TEST(DayStripTitle, NamesTheMonthsOnceAndTheYearsWhenTheyDiffer) {
  EXPECT_EQ(dayStripTitle(2026y / 3 / 3, 2026y / 3 / 9, "en_US"), "March 2026");
  EXPECT_EQ(dayStripTitle(2026y / 2 / 24, 2026y / 3 / 2, "en_US"), "Feb \u2013 Mar 2026");
  EXPECT_EQ(dayStripTitle(2025y / 12 / 28, 2026y / 1 / 3, "en_US"), "Dec 2025 \u2013 Jan 2026");
}

TEST(RepositoryClocks, TheLocalClockKeepsThePublishedDay) {
  testing::TimeZoneGuard zone("UTC");
  Instant now = Instant{sys_days{2026y / 3 / 10}} + 23h + 59min;
  ManualScheduler scheduler;
  LocalCalendarDay day([&] { return now; }, scheduler);
  const auto clocks = repositoryClocks(day, [&] { return now; });
  now += 2min;  // past midnight, before the day's timer has run
  EXPECT_EQ(clocks.local(), local_days{2026y / 3 / 10} + 0h + 1min);
  EXPECT_EQ(clocks.utc(), now);
  day.checkDayChanged();  // as the timer or a resume does
  EXPECT_EQ(clocks.local(), local_days{2026y / 3 / 11} + 0h + 1min);
}

}  // namespace
}  // namespace velmo
