/*
 * Checks the text forms used for stored timestamps, date-only days and reminder times, each with a
 * writer and a reader. Timestamps are written in UTC and read from several ISO-8601 forms, and
 * text without a zone is read in the process's local zone. Readers return nullopt on bad text,
 * except the required timestamp read, which throws FormatError.
 */
#include "velmo/tasks/ids/storage_texts.h"

#include <gtest/gtest.h>

#include "velmo/testing/time_zone_guard.h"
#include "velmo/base/errors.h"

namespace velmo {
namespace {

using namespace std::chrono;

// Builds a UTC instant from a day and optional time parts, without touching any local zone.
Instant utc(sys_days day, hours h = hours{0}, minutes m = minutes{0}, seconds s = seconds{0}) {
  return Instant{day} + h + m + s;
}

// Three fraction digits are written when the sub-millisecond part is zero, and six otherwise.
// Years below 1000 are zero-padded to four digits.
TEST(StorageTimestampTest, WritesUtcWithMillisecondsOrMicroseconds) {
  const Instant base = utc(sys_days{2025y / 3 / 4}, 10h, 20min, 30s);
  EXPECT_EQ(formatStorageTimestamp(base), "2025-03-04T10:20:30.000Z");
  EXPECT_EQ(formatStorageTimestamp(base + microseconds{123000}), "2025-03-04T10:20:30.123Z");
  EXPECT_EQ(formatStorageTimestamp(base + microseconds{123456}), "2025-03-04T10:20:30.123456Z");
  EXPECT_EQ(formatStorageTimestamp(Instant{sys_days{987y / 1 / 5}}), "0987-01-05T00:00:00.000Z");
}

TEST(StorageTimestampTest, ReadsTheIso8601FormsItMeets) {
  // Pins the local zone to Berlin, so rows without a zone read as UTC+1 in March.
  testing::TimeZoneGuard zone(testing::kBerlin);
  const Instant expected = utc(sys_days{2025y / 3 / 4}, 10h, 20min, 30s) + microseconds{123456};
  struct Case {
    const char* text;
    std::optional<Instant> instant;
  };
  // Surrounding spaces are trimmed, and offsets with or without a colon or minutes are applied. A
  // space in place of T, and a missing seconds part, are accepted. Invalid days, hours 24 or 25,
  // stray letters and trailing text give nullopt.
  const Case cases[] = {
      {"2025-03-04T10:20:30.123456Z", expected},
      {"2025-03-04T10:20:30.123Z", expected - microseconds{456}},  // the form written here
      {"2025-02-29T10:20:30.123Z", std::nullopt},
      {"2025-03-04T24:20:30.123Z", std::nullopt},
      {"2025-03-04T10:20:3x.123Z", std::nullopt},
      {"  2025-03-04T10:20:30.123456Z ", expected},
      {"2025-03-04T10:20:30.1234569Z", expected},  // beyond microseconds is dropped
      {"2025-03-04T11:20:30.123456+01:00", expected},
      {"2025-03-04T11:20:30.123456+0100", expected},
      {"2025-03-04T05:20:30.123456-05", expected},
      {"2025-03-04 10:20Z", utc(sys_days{2025y / 3 / 4}, 10h, 20min)},
      {"2025-03-04T11:20:30", utc(sys_days{2025y / 3 / 4}, 10h, 20min, 30s)},  // local (Berlin, UTC+1)
      {"2025-03-04", utc(sys_days{2025y / 3 / 3}, 23h)},                         // local midnight
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"yesterday", std::nullopt},
      {"2025-02-30T10:00:00Z", std::nullopt},
      {"2025-03-04T25:00:00Z", std::nullopt},
      {"2025-03-04T10:00:00Zjunk", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseStorageTimestamp(c.text), c.instant) << c.text;
  // An absent text reads as absent rather than failing.
  EXPECT_EQ(parseStorageTimestamp(std::nullopt), std::nullopt);
}

// The message quotes the text, so an empty input shows as a pair of quotes.
TEST(StorageTimestampTest, RequiredReadNamesTheTextItCouldNotRead) {
  try {
    parseStorageTimestampUtcRequired("");
    FAIL();
  } catch (const FormatError& error) {
    EXPECT_EQ(std::string(error.what()), "Expected an ISO-8601 timestamp but found \"\".");
  }
  EXPECT_EQ(parseStorageTimestampUtcRequired("2025-03-04T10:20:30.000Z"), utc(sys_days{2025y / 3 / 4}, 10h, 20min, 30s));
}

TEST(DateOnlyTest, WritesPaddedYearMonthAndDay) {
  EXPECT_EQ(formatDateOnly(987y / 1 / 5), "0987-01-05");
  EXPECT_EQ(formatDateOnly(2025y / 12 / 31), "2025-12-31");
}

// Only an exact YYYY-MM-DD naming a real day is accepted. Unpadded parts, spaces, a time part,
// month 00 and day 00 all give nullopt.
TEST(DateOnlyTest, ReadsOnlyExactExistingDays) {
  EXPECT_EQ(parseDateOnly("2024-02-29"), 2024y / 2 / 29);
  for (const char* text : {"2023-02-29", "2024-13-01", "2024-2-3", " 2024-02-03", "2024-02-03T00:00:00", "", "2024-00-10",
                           "2024-01-00"}) {
    EXPECT_EQ(parseDateOnly(text), std::nullopt) << text;
  }
  EXPECT_EQ(parseDateOnly(std::nullopt), std::nullopt);
}

// Seconds are dropped, not rounded, so 9 min 59 s becomes 00:09:00. A full day or a negative value
// throws ArgumentError.
TEST(ReminderTimeTest, WritesWholeMinutesOfADay) {
  EXPECT_EQ(formatReminderTime(seconds{0}), "00:00:00");
  EXPECT_EQ(formatReminderTime(23h + 59min), "23:59:00");
  EXPECT_EQ(formatReminderTime(9min + 59s), "00:09:00");
  EXPECT_EQ(formatReminderTime(std::nullopt), std::nullopt);
  for (const seconds outside : {seconds{24h}, seconds{-1h}}) {
    try {
      formatReminderTime(outside);
      FAIL() << outside.count();
    } catch (const ArgumentError& error) {
      EXPECT_NE(std::string(error.what()).find("must be a time of day"), std::string::npos);
    }
  }
}

// Single-digit parts are allowed, and a seconds part is read but dropped. Any sign, a missing part
// or an out-of-range value gives nullopt.
TEST(ReminderTimeTest, ReadsHoursAndMinutes) {
  EXPECT_EQ(parseReminderTime("9:5"), 9h + 5min);
  EXPECT_EQ(parseReminderTime("09:30"), 9h + 30min);
  EXPECT_EQ(parseReminderTime(" 09:30:45 "), 9h + 30min);
  for (const char* text : {"24:00:00", "09:60:00", "9", "ab:10", "", ":30", "09:", "-0:30", "9:-0", "+9:30"}) {
    EXPECT_EQ(parseReminderTime(text), std::nullopt) << text;
  }
  // minuteOfHour returns only the minute within the hour.
  EXPECT_EQ(minuteOfHour(9h + 5min), 5);
  EXPECT_EQ(minuteOfHour(23h + 59min), 59);
}

}  // namespace
}  // namespace velmo
