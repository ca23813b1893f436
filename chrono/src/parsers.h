/*
 * Declares factory functions that hand out the engine's date and time parsers, each as a
 * std::shared_ptr<const Parser>, so one instance can be held by several owners and cannot be
 * changed through them. The grouping comments sort them by the kind of phrase they read, and the
 * last two, for weekdays and clock times, sit outside those groups.
 */
#pragma once

#include <memory>

#include "engine.h"

namespace velmo::chrono_detail {

// Casual words, times of day and work idioms.
std::shared_ptr<const Parser> makeENCasualDateParser();
std::shared_ptr<const Parser> makeENCasualTimeParser();
std::shared_ptr<const Parser> makeENProductivityIdiomParser();

// Dates relative to the reference.
std::shared_ptr<const Parser> makeENRelativeDateFormatParser();
std::shared_ptr<const Parser> makeENTimeUnitCasualRelativeFormatParser();
std::shared_ptr<const Parser> makeENTimeUnitAgoFormatParser();
std::shared_ptr<const Parser> makeENTimeUnitLaterFormatParser();
std::shared_ptr<const Parser> makeENTimeUnitWithinFormatParser();

// Calendar dates.
std::shared_ptr<const Parser> makeENMonthNameParser();
std::shared_ptr<const Parser> makeENMonthNameLittleEndianParser();
std::shared_ptr<const Parser> makeENMonthNameMiddleEndianParser();
std::shared_ptr<const Parser> makeENCasualYearMonthDayParser();
std::shared_ptr<const Parser> makeSlashDateFormatParser();
std::shared_ptr<const Parser> makeENSlashMonthFormatParser();
std::shared_ptr<const Parser> makeISOFormatParser();

std::shared_ptr<const Parser> makeENWeekdayParser();
std::shared_ptr<const Parser> makeENTimeExpressionParser();

}  // namespace velmo::chrono_detail
