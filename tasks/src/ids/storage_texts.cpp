/*
 * Converts between the database's text columns and program values: timestamps, date-only days and
 * reminder times of day. Timestamps are written in one fixed UTC form with a three- or six-digit
 * fraction. Reading tries that fixed form first, then falls back to a general ISO-8601 reader.
 * That reader also takes offsets, a space or 't' separator and a comma fraction, and it reads a
 * text with no offset in the process's local zone. Small helpers read fixed-width digit runs and
 * single separators and advance a shared position only on success, so each parser is a straight
 * run of steps that returns none at the first mismatch.
 */
#include "velmo/tasks/ids/storage_texts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

#include "velmo/base/errors.h"

namespace velmo {
namespace {

using namespace std::chrono;

// The same six characters std::isspace accepts in the C locale, tested directly so the current
// locale plays no part.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// An all-blank text becomes empty, which both callers then treat as no value.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `count` digits at `position`, advancing it.
std::optional<int> digits(std::string_view text, std::size_t& position, std::size_t count) {
  // Position moves only at the end, so a short text, a sign or a blank inside the run fails and
  // leaves position where it was.
  if (position + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[position + i];
    if (!isDigit(c)) return std::nullopt;
    // Callers read at most four digits, so the value stays far inside int; "0930" gives 930.
    value = value * 10 + (c - '0');
  }
  position += count;
  return value;
}

// On a mismatch or at the end nothing moves, which lets callers probe for optional parts such as
// the seconds or an offset colon.
bool accept(std::string_view text, std::size_t& position, char expected) {
  if (position < text.size() && text[position] == expected) {
    ++position;
    return true;
  }
  return false;
}

// year_month_day::ok() refuses a month outside 1..12 and a day past the month's end, so month 13
// or day 30 of month 02 gives none.
std::optional<CalendarDay> validDay(int y, int m, int d) {
  const CalendarDay day{year{y}, month{static_cast<unsigned>(m)}, std::chrono::day{static_cast<unsigned>(d)}};
  if (!day.ok()) return std::nullopt;
  return day;
}

// The instant of a local wall-clock time, in the process's zone.
Instant fromLocal(CalendarDay day, int h, int m, int s) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0.
  local.tm_year = static_cast<int>(day.year()) - 1900;
  local.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
  local.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
  local.tm_hour = h;
  local.tm_min = m;
  local.tm_sec = s;
  // -1 lets mktime decide from the zone's rules whether daylight saving applies, so a summer
  // wall-clock time maps to the right instant.
  local.tm_isdst = -1;
  // mktime gives whole seconds since the epoch; the caller adds the fraction afterwards.
  return Instant{seconds{std::mktime(&local)}};
}

// Parses the ISO-8601 forms the database holds; see the header.
std::optional<Instant> parseIso8601(std::string_view text) {
  // The date is required as exactly four, two and two digits; a text that stops after it is read
  // as local midnight.
  std::size_t p = 0;
  const auto y = digits(text, p, 4);
  if (!y || !accept(text, p, '-')) return std::nullopt;
  const auto mo = digits(text, p, 2);
  if (!mo || !accept(text, p, '-')) return std::nullopt;
  const auto d = digits(text, p, 2);
  if (!d) return std::nullopt;
  const auto day = validDay(*y, *mo, *d);
  if (!day) return std::nullopt;

  int hour = 0, minute = 0, second = 0;
  microseconds fraction{0};
  // The separator may be 'T', 't' or a space; seconds and fraction are optional, so a time of just
  // hours and minutes is accepted.
  if (p < text.size() && (text[p] == 'T' || text[p] == 't' || text[p] == ' ')) {
    ++p;
    const auto h = digits(text, p, 2);
    if (!h || !accept(text, p, ':')) return std::nullopt;
    const auto mi = digits(text, p, 2);
    if (!mi) return std::nullopt;
    hour = *h;
    minute = *mi;
    if (accept(text, p, ':')) {
      const auto s = digits(text, p, 2);
      if (!s) return std::nullopt;
      second = *s;
      // Either '.' or ',' starts the fraction, which needs at least one digit.
      if (accept(text, p, '.') || accept(text, p, ',')) {
        if (p >= text.size() || !isDigit(text[p])) return std::nullopt;
        long long micros = 0;
        int used = 0;
        // Digits past the sixth are consumed but dropped, truncating to microseconds, and fewer
        // are padded below: ".25" reads 25 with used 2 and scales to 250000 microseconds.
        for (; p < text.size() && isDigit(text[p]); ++p) {
          if (used < 6) {
            micros = micros * 10 + (text[p] - '0');
            ++used;
          }
        }
        for (; used < 6; ++used) micros *= 10;
        fraction = microseconds{micros};
      }
    }
    // The range check runs after every field is read; 24:00 is refused.
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  }

  // An empty offset means no zone was written and the text is local time.
  std::optional<minutes> offset;
  if (accept(text, p, 'Z') || accept(text, p, 'z')) {
    offset = minutes{0};
  } else if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
    const int sign = text[p++] == '-' ? -1 : 1;
    const auto oh = digits(text, p, 2);
    if (!oh) return std::nullopt;
    int om = 0;
    // Minutes are optional: "+05" ends here with 0 minutes, while "+0530" and "+05:30" both give
    // 330; once anything follows the hours, two minute digits are required.
    if (p < text.size()) {
      accept(text, p, ':');
      const auto m = digits(text, p, 2);
      if (!m) return std::nullopt;
      om = *m;
    }
    if (*oh > 23 || om > 59) return std::nullopt;
    offset = minutes{sign * (*oh * 60 + om)};
  }
  // Leftover text makes the whole value invalid rather than being ignored.
  if (p != text.size()) return std::nullopt;

  if (offset) {
    // The wall time is built as if it were UTC and then shifted: 10:00+05:30 is 10:00 minus 330
    // minutes, 04:30 UTC; Z subtracts nothing.
    const Instant wall = Instant{sys_days{*day}} + hours{hour} + minutes{minute} + seconds{second};
    return wall - *offset + fraction;
  }
  return fromLocal(*day, hour, minute, second) + fraction;
}

// The form this program writes, "YYYY-MM-DDTHH:MM:SS.mmmZ", read without the
// general parser: lists read thousands of them at a time.
std::optional<Instant> parseWrittenForm(std::string_view text) {
  // Length and all eight separator positions are checked before any digit, so every other form
  // falls through to the general reader.
  if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != '.' || text[23] != 'Z') {
    return std::nullopt;
  }
  bool valid = true;
  const auto number = [&](std::size_t at, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      // Unsigned subtraction makes characters below '0' wrap to huge values, so the single digit
      // <= 9 test refuses both sides; value may then be garbage, but valid is already false and
      // checked before use.
      const unsigned digit = static_cast<unsigned>(text[i]) - '0';
      valid = valid && digit <= 9;
      value = value * 10 + digit;
    }
    return value;
  };
  const year_month_day day{year{static_cast<int>(number(0, 4))}, month{number(5, 2)}, std::chrono::day{number(8, 2)}};
  const unsigned hour = number(11, 2), minute = number(14, 2), second = number(17, 2), millis = number(20, 3);
  // No zone lookup is needed here: the trailing Z fixes the text as UTC.
  if (!valid || !day.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return Instant{sys_days{day}} + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millis};
}

}  // namespace

std::string formatStorageTimestamp(Instant instant) {
  // Flooring to days keeps the time of day non-negative even for instants before the epoch.
  const auto dayPoint = floor<days>(instant);
  const year_month_day day{dayPoint};
  const hh_mm_ss time{instant - dayPoint};
  const auto micros = time.subseconds().count();
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  std::string result = text;
  char fraction[8];
  // A fraction that is a whole number of milliseconds gets three digits, giving exactly the
  // 24-character form parseWrittenForm reads directly; otherwise six are written: 123000 becomes
  // ".123", 123456 stays ".123456".
  if (micros % 1000 == 0) {
    std::snprintf(fraction, sizeof fraction, "%03d", static_cast<int>(micros / 1000));
  } else {
    std::snprintf(fraction, sizeof fraction, "%06d", static_cast<int>(micros));
  }
  return result + fraction + "Z";
}

std::optional<Instant> parseStorageTimestamp(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  // The fast fixed-form check runs on the untrimmed text; only if it fails is the text trimmed and
  // given to the general reader, and a blank text gives none.
  if (const auto written = parseWrittenForm(*text)) return written;
  const std::string_view trimmed = trim(*text);
  if (trimmed.empty()) return std::nullopt;
  return parseIso8601(trimmed);
}

std::optional<Instant> parseStorageTimestampUtc(std::optional<std::string_view> text) {
  // Returns exactly what parseStorageTimestamp returns, so a text without an offset is still read
  // as local time.
  return parseStorageTimestamp(text);
}

Instant parseStorageTimestampUtcRequired(std::string_view text) {
  if (auto instant = parseStorageTimestampUtc(text)) return *instant;
  // Any text both readers refuse throws FormatError quoting it.
  throw FormatError("Expected an ISO-8601 timestamp but found \"" + std::string(text) + "\".");
}

std::string formatDateOnly(CalendarDay day) {
  char text[24];
  // The year gets at least four digits, so only years 0..9999 give ten characters that
  // parseDateOnly reads back.
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

std::optional<CalendarDay> parseDateOnly(std::optional<std::string_view> text) {
  // Exactly ten characters, with no blanks and no time part; calendar validity is left to
  // validDay.
  if (!text || text->size() != 10) return std::nullopt;
  std::size_t p = 0;
  const auto y = digits(*text, p, 4);
  if (!y || !accept(*text, p, '-')) return std::nullopt;
  const auto m = digits(*text, p, 2);
  if (!m || !accept(*text, p, '-')) return std::nullopt;
  const auto d = digits(*text, p, 2);
  if (!d) return std::nullopt;
  return validDay(*y, *m, *d);
}

bool isDateOnlyDay(CalendarDay day) {
  // These are the years formatDateOnly writes as four digits, so a day passing this check
  // round-trips through parseDateOnly.
  return day.ok() && day.year() >= year{0} && day.year() <= year{9999};
}

// Half-open: midnight is included, a full day is not.
bool isTimeOfDay(microseconds sinceMidnight) { return sinceMidnight >= 0us && sinceMidnight < days{1}; }

std::optional<std::string> formatReminderTime(std::optional<std::chrono::seconds> value) {
  if (!value) return std::nullopt;
  const auto wholeMinutes = duration_cast<minutes>(*value).count();  // truncates toward zero
  // With the truncation, any count from -59 to 86399 seconds passes; seconds are dropped and
  // written as :00, so 27030 s is 450 min, "07:30:00".
  if (wholeMinutes < 0 || wholeMinutes > 1439) throw ArgumentError("value: must be a time of day");
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:00", static_cast<int>(wholeMinutes / 60),
                static_cast<int>(wholeMinutes % 60));
  return std::string(text);
}

std::optional<TaskReminderTimeOfDay> parseReminderTime(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string_view trimmed = trim(*text);
  if (trimmed.empty()) return std::nullopt;
  // Hours run to the first colon and minutes run to a second colon or the end; anything after a
  // second colon is never read, so "07:30" and "07:30:00" match and "7:5" is accepted.
  const auto firstColon = trimmed.find(':');
  if (firstColon == std::string_view::npos) return std::nullopt;
  const auto secondColon = trimmed.find(':', firstColon + 1);
  const std::string_view hourText = trimmed.substr(0, firstColon);
  const std::string_view minuteText = trimmed.substr(firstColon + 1, secondColon == std::string_view::npos
                                                                         ? std::string_view::npos
                                                                         : secondColon - firstColon - 1);
  // Digits only: from_chars would also read a sign ("-0" as 0).
  auto readInt = [](std::string_view part) -> std::optional<int> {
    int value = 0;
    if (part.empty() || !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    // The all-digits test has already ruled out signs; from_chars still refuses a run too long for
    // int.
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
  };
  const auto h = readInt(hourText);
  const auto m = readInt(minuteText);
  if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59) return std::nullopt;
  return hours{*h} + minutes{*m};
}

int minuteOfHour(TaskReminderTimeOfDay time) {
  const auto total = time.count();
  const auto wholeHours = duration_cast<hours>(time).count();
  // The double modulo keeps the result within 0..59 even when the count is negative.
  return static_cast<int>(((total - 60 * wholeHours) % 60 + 60) % 60);
}

}  // namespace velmo
