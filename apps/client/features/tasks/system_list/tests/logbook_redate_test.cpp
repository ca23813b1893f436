// Moving a finish to another day: its time of day across clock changes, labels, the picker's range.

#include <gtest/gtest.h>

#include "velmo/base/local_calendar_day.h"
#include "velmo/system_lists/logbook_redate.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::sys_days;
using std::chrono::year;

Instant utc(CalendarDay day, int hour, int minute = 0) { return sys_days{day} + hours{hour} + minutes{minute}; }

TEST(LogbookRedateTest, TheTimeOfDayStaysAndNeverPassesNow) {
  const TimeZoneGuard berlin(kBerlin);
  const CalendarDay today = year{2026} / 6 / 10;
  const Instant oldFinish = utc(year{2026} / 6 / 7, 12, 30);  // 14:30 local
  const Instant now = utc(today, 7);                          // 09:00 local
  EXPECT_EQ(logbookFinishTimeOnDay(year{2026} / 6 / 9, oldFinish, now), utc(year{2026} / 6 / 9, 12, 30));
  EXPECT_EQ(logbookFinishTimeOnDay(today, oldFinish, now), now);
}

TEST(LogbookRedateTest, ASkippedTimeTakesTheOffsetBeforeTheChangeAndARepeatedOneItsFirstOccurrence) {
  const TimeZoneGuard berlin(kBerlin);
  const Instant far = utc(year{2027} / 1 / 1, 0);
  // 02:30 winter time on 25 March (01:30 UTC); 29 March 2026 skips 02:00 to 03:00.
  const Instant winter = utc(year{2026} / 3 / 25, 1, 30);
  EXPECT_EQ(logbookFinishTimeOnDay(year{2026} / 3 / 29, winter, far), utc(year{2026} / 3 / 29, 1, 30));
  // 02:30 summer time on 20 October (00:30 UTC); 25 October 2026 has 02:30 twice.
  const Instant summer = utc(year{2026} / 10 / 20, 0, 30);
  EXPECT_EQ(logbookFinishTimeOnDay(year{2026} / 10 / 25, summer, far), utc(year{2026} / 10 / 25, 0, 30));
  // An ordinary time on a change day takes that day's own offset.
  const Instant noon = utc(year{2026} / 3 / 25, 11);  // 12:00 winter time
  EXPECT_EQ(logbookFinishTimeOnDay(year{2026} / 3 / 29, noon, far), utc(year{2026} / 3 / 29, 10));
}

TEST(LogbookRedateTest, SevenDaysFromTodayBackAcrossAClockChangeAndAMonthStart) {
  const TimeZoneGuard berlin(kBerlin);
  const auto days = logbookRedateDays(year{2026} / 4 / 1);
  ASSERT_EQ(days.size(), 7u);
  EXPECT_EQ(days[0], CalendarDay{year{2026} / 4 / 1});
  EXPECT_EQ(days[1], CalendarDay{year{2026} / 3 / 31});
  EXPECT_EQ(days[6], CalendarDay{year{2026} / 3 / 26});
  EXPECT_EQ(logbookRedateStepLabel(utc(year{2026} / 4 / 1, 8), year{2026} / 4 / 1, "en_US"), "Move to Today");
  EXPECT_EQ(logbookRedateStepLabel(utc(year{2026} / 3 / 31, 8), year{2026} / 4 / 1, "en_US"), "Move to Mar 31");
}

TEST(LogbookDatePickerBoundsTest, TheInitialDayStaysInRange) {
  const CalendarDay today = year{2026} / 6 / 10;
  struct Case {
    CalendarDay finish;
    LogbookDatePickerBounds bounds;
  };
  const std::vector<Case> cases{
      {year{2026} / 6 / 1, {year{2000} / 1 / 1, year{2026} / 6 / 1, today}},
      {year{1999} / 5 / 5, {year{1999} / 5 / 5, year{1999} / 5 / 5, today}},
      // Stamped after today by another device's clock.
      {year{2026} / 6 / 12, {year{2000} / 1 / 1, today, today}},
  };
  for (const auto& c : cases) EXPECT_EQ(logbookDatePickerBounds(c.finish, today), c.bounds);
}

}  // namespace
}  // namespace velmo
