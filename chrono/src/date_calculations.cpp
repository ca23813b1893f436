/*
 * Calendar arithmetic on date-times and ParsingComponents. addDuration renames a span's short keys
 * to full unit names, then adds units from years down to milliseconds into the date-time's fields,
 * and makeDateTime carries any overflow. addImpliedTimeUnits uses addDuration to imply a moved
 * date or time on components, while the assign and imply helpers copy fields as certain or implied
 * values. The weekday helpers count days to a target weekday, with Sunday as 0, and
 * createParsingComponentsAtWeekday turns that count into implied date fields with a certain
 * weekday.
 */
#include "date_calculations.h"

#include <cmath>
#include <cstdlib>

namespace velmo::chrono_detail {
namespace {

// Full key of each alias, in the order aliases are resolved.
constexpr std::pair<const char*, const char*> kAliases[] = {
    {"y", "year"}, {"mo", "month"}, {"M", "month"}, {"w", "week"}, {"d", "day"},
    {"h", "hour"}, {"m", "minute"}, {"s", "second"}, {"ms", "millisecond"}};

int asInt(std::int64_t value) { return static_cast<int>(value); }

// The whole part of a unit's count; a remaining fraction goes to the next unit.
std::int64_t takeUnit(TimeSpan& span, const char* key, const char* nextKey, double factor, bool roundSpill) {
  const auto found = span.find(key);
  if (found == span.end()) return 0;
  const double value = found->second;
  // Uses floor rather than truncation, so -1.5 days becomes -2 days plus a positive half day
  // spilled as 12 hours, a net -36 hours.
  const double whole = std::floor(value);
  const double fraction = value - whole;
  if (nextKey != nullptr && fraction > 0) {
    // Spills out of years and months stay fractional, while smaller units are rounded. So 1.5
    // months gives 1 month and 2 weeks, and 2.5 hours gives 2 hours and 30 minutes.
    const double spill = roundSpill ? std::round(fraction * factor) : fraction * factor;
    // operator[] creates the next key at zero if it is absent, and that unit's own takeUnit call
    // picks the spill up later; this is why units go largest first.
    span[nextKey] += spill;
  }
  return clampToCount(whole);
}

}  // namespace

ChronoDateTime addDuration(ChronoDateTime dateTime, const TimeSpan& original) {
  TimeSpan span = original;
  // An alias overwrites any value already under its full key; "m" means minute, while "mo" and "M"
  // mean month.
  for (const auto& [alias, full] : kAliases) {
    const auto found = span.find(alias);
    if (found == span.end()) continue;
    const double value = found->second;
    span.erase(found);
    span[full] = value;
  }
  DateTimeFields fields = fieldsOf(dateTime);
  fields.year += takeUnit(span, "year", "month", 12, false);
  // Quarters pass no next key, so a quarter's fraction is dropped; each whole quarter adds three
  // months.
  fields.month += takeUnit(span, "quarter", nullptr, 0, false) * 3;
  fields.month += takeUnit(span, "month", "week", 4, false);
  fields.day += takeUnit(span, "week", "day", 7, true) * 7;
  fields.day += takeUnit(span, "day", "hour", 24, true);
  fields.hour += takeUnit(span, "hour", "minute", 60, true);
  fields.minute += takeUnit(span, "minute", "second", 60, true);
  fields.second += takeUnit(span, "second", "millisecond", 1000, true);
  fields.millisecond += takeUnit(span, "millisecond", nullptr, 0, false);
  // Fields may now be out of range, such as month 14 or minute 75, and makeDateTime rolls them
  // into the next year or hour.
  return makeDateTime(fields);
}

// Negates every value and keeps the keys as they are, aliases included.
TimeSpan reverseDuration(const TimeSpan& span) {
  TimeSpan reversed;
  for (const auto& [key, value] : span) reversed[key] = -value;
  return reversed;
}

void assignSimilarDate(ParsingComponents& components, ChronoDateTime dateTime) {
  const DateTimeFields f = fieldsOf(dateTime);
  components.assign(Component::day, asInt(f.day)).assign(Component::month, asInt(f.month));
  components.assign(Component::year, asInt(f.year));
}

void implySimilarDate(ParsingComponents& components, ChronoDateTime dateTime) {
  const DateTimeFields f = fieldsOf(dateTime);
  components.imply(Component::day, asInt(f.day)).imply(Component::month, asInt(f.month));
  components.imply(Component::year, asInt(f.year));
}

void assignSimilarTime(ParsingComponents& components, ChronoDateTime dateTime) {
  const DateTimeFields f = fieldsOf(dateTime);
  components.assign(Component::hour, asInt(f.hour)).assign(Component::minute, asInt(f.minute));
  components.assign(Component::second, asInt(f.second)).assign(Component::millisecond, asInt(f.millisecond));
  // Meridiem is 1 for hours 12 to 23 and 0 for hours 0 to 11.
  components.assign(Component::meridiem, f.hour > 11 ? 1 : 0);
}

void implySimilarTime(ParsingComponents& components, ChronoDateTime dateTime) {
  const DateTimeFields f = fieldsOf(dateTime);
  components.imply(Component::hour, asInt(f.hour)).imply(Component::minute, asInt(f.minute));
  components.imply(Component::second, asInt(f.second)).imply(Component::millisecond, asInt(f.millisecond));
  components.imply(Component::meridiem, f.hour > 11 ? 1 : 0);
}

// Moves the components' current date by the span, then implies only the field groups the span
// touched. Date fields are implied if a listed date key is present, and clock fields if a listed
// time key is present. Other keys imply nothing, and milliseconds are never implied.
ParsingComponents addImpliedTimeUnits(const ParsingComponents& components, const TimeSpan& span) {
  ParsingComponents output = components.clone();
  const ChronoDateTime moved = addDuration(components.date(), span);
  const auto has = [&](std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      if (span.contains(key)) return true;
    }
    return false;
  };
  const DateTimeFields f = fieldsOf(moved);
  if (has({"day", "d", "week", "w", "month", "year"})) {
    output.imply(Component::day, asInt(f.day)).imply(Component::month, asInt(f.month));
    output.imply(Component::year, asInt(f.year));
  }
  if (has({"second", "s", "minute", "m", "hour", "h"})) {
    output.imply(Component::second, asInt(f.second)).imply(Component::minute, asInt(f.minute));
    output.imply(Component::hour, asInt(f.hour));
  }
  return output;
}

// The candidate keeps the reference's clock time in the reference year. A neighbouring year wins
// only when it is strictly closer in milliseconds, so ties keep the reference year. A reference
// late in December with day 2 of month 1 gives the following year.
int findYearClosestToRef(ChronoDateTime reference, int day, int month) {
  const DateTimeFields ref = fieldsOf(reference);
  const ChronoDateTime candidate =
      makeDateTime({ref.year, month, day, ref.hour, ref.minute, ref.second, ref.millisecond});
  const ChronoDateTime nextYear = addDuration(candidate, {{"year", 1}});
  const ChronoDateTime lastYear = addDuration(candidate, {{"year", -1}});
  const auto distance = [&](ChronoDateTime date) { return std::llabs(millisecondsOf(date) - millisecondsOf(reference)); };
  if (distance(nextYear) < distance(candidate)) return asInt(fieldsOf(nextYear).year);
  if (distance(lastYear) < distance(candidate)) return asInt(fieldsOf(lastYear).year);
  return asInt(fieldsOf(candidate).year);
}

// The double modulo maps any integer into 0 to 6: 7 gives Sunday and -1 gives Saturday.
Weekday weekById(int number) { return static_cast<Weekday>(((number % 7) + 7) % 7); }

// Returns 0 to 6, with 0 when the date already falls on the weekday.
int getDaysForwardToWeekday(ChronoDateTime date, Weekday weekday) {
  const int days = static_cast<int>(weekday) - weekdayOf(date);
  return days < 0 ? days + 7 : days;
}

// Returns -7 to -1; on the weekday itself it is -7, a full week back.
int getBackwardDaysToWeekday(ChronoDateTime date, Weekday weekday) {
  const int days = static_cast<int>(weekday) - weekdayOf(date);
  return days < 0 ? days : days - 7;
}

int getDaysToWeekdayClosest(ChronoDateTime date, Weekday weekday) {
  const int backward = getBackwardDaysToWeekday(date, weekday);
  const int forward = getDaysForwardToWeekday(date, weekday);
  // The two distances always differ by exactly 7, so they never tie, and the result lies from -3
  // to 3. For example, Monday to Friday gives -3 rather than 4.
  return forward < -backward ? forward : backward;
}

int getDaysToWeekday(ChronoDateTime date, Weekday weekday, std::string_view modifier) {
  const int target = static_cast<int>(weekday);
  const int today = weekdayOf(date);
  // Any modifier other than "this", "last" or "next", the empty one included, gives the closest
  // day.
  if (modifier == "this") return getDaysForwardToWeekday(date, weekday);
  if (modifier == "last") return getBackwardDaysToWeekday(date, weekday);
  if (modifier != "next") return getDaysToWeekdayClosest(date, weekday);
  // "next": that day of the Monday-to-Sunday week after the date's week.
  if (today == 0) return target == 0 ? 7 : target;
  // On a Saturday the next week starts in two days: next Monday is +2, next Saturday +7 and next
  // Sunday +8.
  if (today == 6) {
    if (target == 6) return 7;
    if (target == 0) return 8;
    return target + 1;
  }
  // Midweek, an earlier weekday other than Sunday already falls in the next week when counted
  // forward, so Wednesday to Monday is 5. Later days, and Sunday, which ends the week, need seven
  // more: Wednesday to Friday is 9, and to Sunday 11.
  if (target < today && target != 0) return getDaysForwardToWeekday(date, weekday);
  return getDaysForwardToWeekday(date, weekday) + 7;
}

// The day offset goes through addImpliedTimeUnits under the alias "d", which is in its date list,
// so the date becomes implied while the weekday itself is assigned.
ParsingComponents createParsingComponentsAtWeekday(const ReferenceWithTimezone& reference, Weekday weekday,
                                                   std::string_view modifier) {
  const int days = getDaysToWeekday(reference.getDateWithAdjustedTimezone(), weekday, modifier);
  ParsingComponents components = addImpliedTimeUnits(ParsingComponents(reference), {{"d", days}});
  components.assign(Component::weekday, static_cast<int>(weekday));
  return components;
}

}  // namespace velmo::chrono_detail
