/*
 * Converts between ChronoDateTime, a count of milliseconds since the epoch read as wall-clock
 * time, and proleptic Gregorian calendar fields. fieldsOf and makeDateTime are the two directions,
 * both built on the day-count conversions. Every date-time built here passes through
 * clampDateTime, so values saturate at the first instant of kMinYear and the last of kMaxYear.
 * makeDateTime accepts out-of-range fields and rolls them over.
 */
#include "date_time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmo::chrono_detail {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// Division rounding toward negative infinity: floorDiv(-1, 7) is -1, where plain division gives 0.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  // Years are counted from March, so the leap day ends the year and January and February belong to
  // the previous year.
  year -= month <= 2;
  const std::int64_t era = floorDiv(year, 400);
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t shiftedMonth = month > 2 ? month - 3 : month + 9;
  const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Each 400-year era holds 146097 days; subtracting 719468 makes 1970-01-01 come out as 0 (year
  // 1969 in March-based terms, era 4, day of era 135080).
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(std::int64_t days, std::int64_t& year, std::int64_t& month, std::int64_t& day) {
  // Inverse of daysFromCivil: it shifts to the March-based origin, then recovers the era, year of
  // era, day of year and month.
  days += 719468;
  const std::int64_t era = floorDiv(days, 146097);
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = yearOfEra + era * 400 + (month <= 2);
}

// First millisecond of kMinYear and last millisecond of kMaxYear, the range every date-time is
// clamped to.
constexpr std::int64_t kMinMs = daysFromCivil(kMinYear, 1, 1) * kMsPerDay;
constexpr std::int64_t kMaxMs = daysFromCivil(kMaxYear, 12, 31) * kMsPerDay + kMsPerDay - 1;

// Bounds on each field before summing: wide enough to reach past either end of
// the calendar on their own, small enough that the sum cannot overflow.
std::int64_t bounded(std::int64_t value, std::int64_t limit) { return std::clamp(value, -limit, limit); }

}  // namespace

ChronoDateTime clampDateTime(std::int64_t milliseconds) {
  return ChronoDateTime{std::chrono::milliseconds{std::clamp(milliseconds, kMinMs, kMaxMs)}};
}

std::int64_t millisecondsOf(ChronoDateTime dateTime) { return dateTime.time_since_epoch().count(); }

ChronoDateTime plusMilliseconds(ChronoDateTime dateTime, std::int64_t milliseconds) {
  // The offset is bounded before the addition and the sum is clamped, so a huge step saturates at
  // a calendar end.
  return clampDateTime(millisecondsOf(dateTime) + bounded(milliseconds, 4 * kMaxMs));
}

ChronoDateTime makeDateTime(const DateTimeFields& fields) {
  // Year and month fold into one month count that floorDiv splits again: month 13 becomes month 1
  // of the next year, and month 0 becomes December of the previous year.
  const std::int64_t months = bounded(fields.year, 1'000'000) * 12 + bounded(fields.month, 12'000'000) - 1;
  const std::int64_t year = floorDiv(months, 12);
  const std::int64_t month = months - year * 12 + 1;
  // Days count from the first of the month, so day 0 is the previous month's last day, and day 32
  // of a 31-day month is the next month's first.
  const std::int64_t days = daysFromCivil(year, month, 1) + bounded(fields.day, 400'000'000) - 1;
  const std::int64_t ms = days * kMsPerDay + bounded(fields.hour, 10'000'000'000) * 3'600'000 +
                          bounded(fields.minute, 1'000'000'000'000) * 60'000 +
                          bounded(fields.second, 100'000'000'000'000) * 1000 +
                          bounded(fields.millisecond, 10'000'000'000'000'000);
  return clampDateTime(ms);
}

DateTimeFields fieldsOf(ChronoDateTime dateTime) {
  const std::int64_t ms = millisecondsOf(dateTime);
  // Floor division keeps the time within the day non-negative: -1 ms gives the day before the
  // epoch at 23:59:59.999.
  const std::int64_t days = floorDiv(ms, kMsPerDay);
  std::int64_t inDay = ms - days * kMsPerDay;
  DateTimeFields fields;
  civilFromDays(days, fields.year, fields.month, fields.day);
  fields.hour = inDay / 3'600'000;
  inDay %= 3'600'000;
  fields.minute = inDay / 60'000;
  inDay %= 60'000;
  fields.second = inDay / 1000;
  fields.millisecond = inDay % 1000;
  return fields;
}

int weekdayOf(ChronoDateTime dateTime) {
  const std::int64_t days = floorDiv(millisecondsOf(dateTime), kMsPerDay);
  // Equals (days + 4) mod 7 taken non-negative, with Sunday as 0: day 0 gives 4 and day -1 gives
  // 3.
  return static_cast<int>(floorDiv(days + 4, 7) * -7 + days + 4);  // 1970-01-01 was a Thursday
}

// NaN becomes 0 and magnitudes are capped at 1e17 before the conversion truncates toward zero.
std::int64_t clampToCount(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 1e17;
  return static_cast<std::int64_t>(std::clamp(value, -kLimit, kLimit));
}

std::string isoText(ChronoDateTime dateTime) {
  const DateTimeFields f = fieldsOf(dateTime);
  char buffer[64];
  // Years 0 to 9999 print with four digits; other years get a sign and at least six digits, so
  // 12345 prints as +012345 and -1 as -000001.
  const bool plainYear = f.year >= 0 && f.year <= 9999;
  std::snprintf(buffer, sizeof buffer, plainYear ? "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lld"
                                                 : "%+07lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lld",
                static_cast<long long>(f.year), static_cast<long long>(f.month), static_cast<long long>(f.day),
                static_cast<long long>(f.hour), static_cast<long long>(f.minute), static_cast<long long>(f.second),
                static_cast<long long>(f.millisecond));
  return buffer;
}

}  // namespace velmo::chrono_detail
