#include "velmo/base/local_calendar_day.h"

#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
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


// A day service whose clock is the scheduler's own time, from a start instant.
struct DayFixture {
  explicit DayFixture(Instant from) : start(from), day([this] { return now(); }, scheduler) {}
  Instant now() const { return start + scheduler.elapsed(); }

  Instant start;
  ManualScheduler scheduler;
  LocalCalendarDay day;
};

TEST(LocalCalendarDayTest, MovesToTheNextDayFiftyMillisecondsAfterMidnight) {
  TimeZoneGuard zone("UTC");
  DayFixture fixture(utc(sys_days{2026y / 3 / 10}, 23h, 59min) + 59s + 990ms);
  std::vector<CalendarDay> published;
  auto subscription = fixture.day.changes().subscribe([&](const CalendarDay& d) { published.push_back(d); });

  fixture.scheduler.advanceBy(59ms);
  EXPECT_EQ(fixture.day.current(), 2026y / 3 / 10);
  fixture.scheduler.advanceBy(1ms);
  EXPECT_EQ(fixture.day.current(), 2026y / 3 / 11);
  EXPECT_EQ(published, std::vector<CalendarDay>{2026y / 3 / 11});
  // The next timer waits a whole day from there.
  fixture.scheduler.advanceBy(24h - 1ms);
  EXPECT_EQ(fixture.day.current(), 2026y / 3 / 11);
  fixture.scheduler.advanceBy(1ms);
  EXPECT_EQ(fixture.day.current(), 2026y / 3 / 12);
}

TEST(LocalCalendarDayTest, OnADaylightSavingDayTheTimerStillFiresJustAfterLocalMidnight) {
  TimeZoneGuard zone(testing::kBerlin);
  // Just after midnight on 29 March 2026, the night Berlin's clocks go forward: a 23-hour day.
  DayFixture spring(utc(sys_days{2026y / 3 / 28}, 23h) + 50ms);
  ASSERT_EQ(spring.day.current(), 2026y / 3 / 29);
  spring.scheduler.advanceBy(23h - 1ms);
  EXPECT_EQ(spring.day.current(), 2026y / 3 / 29);
  spring.scheduler.advanceBy(1ms);
  EXPECT_EQ(spring.day.current(), 2026y / 3 / 30);

  // 25 October 2026, when they go back: a 25-hour day.
  DayFixture autumn(utc(sys_days{2026y / 10 / 24}, 22h) + 50ms);
  ASSERT_EQ(autumn.day.current(), 2026y / 10 / 25);
  autumn.scheduler.advanceBy(25h - 1ms);
  EXPECT_EQ(autumn.day.current(), 2026y / 10 / 25);
  autumn.scheduler.advanceBy(1ms);
  EXPECT_EQ(autumn.day.current(), 2026y / 10 / 26);
}

TEST(LocalCalendarDayTest, AResumeChecksTheDayBeforeCallingEveryListener) {
  TimeZoneGuard zone("UTC");
  Instant now = utc(sys_days{2026y / 3 / 10}, 22h);
  ManualScheduler scheduler;
  LocalCalendarDay day([&] { return now; }, scheduler);

  std::vector<std::string> calls;
  LocalCalendarDay::ListenerId first = 0;
  LocalCalendarDay::ListenerId third = 0;
  first = day.addResumeListener([&] {
    calls.push_back("first saw " + std::to_string(static_cast<unsigned>(day.current().day())));
    day.removeResumeListener(first);
    day.removeResumeListener(third);  // removed before its turn: not called
  });
  day.addResumeListener([&] { calls.push_back("second"); });
  third = day.addResumeListener([&] { calls.push_back("third"); });

  // Asleep from 22:00 to 08:00 the next morning: the timer never ran.
  now = utc(sys_days{2026y / 3 / 11}, 8h);
  day.onResumed();
  EXPECT_EQ(calls, (std::vector<std::string>{"first saw 11", "second"}));

  calls.clear();
  day.onResumed();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_EQ(day.current(), 2026y / 3 / 11);
}

TEST(LocalCalendarDayTest, TimeOfDayIsPlacedOnTheGivenDay) {
  TimeZoneGuard zone("EET-2");
  EXPECT_EQ(LocalCalendarDay::withTimeOfDay(2026y / 3 / 10, utc(sys_days{2026y / 3 / 11}, 1h, 30min)),
            local_days{2026y / 3 / 10} + 3h + 30min);
}

}  // namespace
}  // namespace velmo
