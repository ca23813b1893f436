#pragma once

#include <string_view>

#include "parsing_components.h"

namespace velmo::chrono_detail {

enum class Weekday { SUNDAY, MONDAY, TUESDAY, WEDNESDAY, THURSDAY, FRIDAY, SATURDAY };

// Moves a date-time by a span, largest unit first; fractions spill into the
// next smaller unit and the calendar normalises the fields.
ChronoDateTime addDuration(ChronoDateTime dateTime, const TimeSpan& span);
TimeSpan reverseDuration(const TimeSpan& span);

void assignSimilarDate(ParsingComponents& components, ChronoDateTime dateTime);
void implySimilarDate(ParsingComponents& components, ChronoDateTime dateTime);
void assignSimilarTime(ParsingComponents& components, ChronoDateTime dateTime);
void implySimilarTime(ParsingComponents& components, ChronoDateTime dateTime);
ParsingComponents addImpliedTimeUnits(const ParsingComponents& components, const TimeSpan& span);

// The year, among the reference's and its two neighbours, that puts the day
// and month closest to the reference.
int findYearClosestToRef(ChronoDateTime reference, int day, int month);

Weekday weekById(int number);  // 0 and 7 are Sunday
int getDaysForwardToWeekday(ChronoDateTime date, Weekday weekday);
int getBackwardDaysToWeekday(ChronoDateTime date, Weekday weekday);
int getDaysToWeekdayClosest(ChronoDateTime date, Weekday weekday);
// modifier: "this", "last", "next", or empty for the closest.
int getDaysToWeekday(ChronoDateTime date, Weekday weekday, std::string_view modifier);
ParsingComponents createParsingComponentsAtWeekday(const ReferenceWithTimezone& reference, Weekday weekday,
                                                   std::string_view modifier);

}  // namespace velmo::chrono_detail
