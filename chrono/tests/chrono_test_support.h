/*
 * Builds instants in a fixed zero-offset zone and runs either one parser alone or the whole casual
 * English configuration against a reference instant. Every helper passes the same zone, so
 * expected values in the tests are plain calendar dates with no daylight-saving shifts.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "date_time.h"
#include "engine.h"
#include "english_configuration.h"
#include "chrono_regex.h"
#include "velmo/chrono/chrono_parser.h"

namespace velmo::chrono_detail::testing {

// Hour defaults to 12, so at(2024, 3, 5) is noon on 5 March, which matches results whose time is
// left open.
inline ChronoDateTime at(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 12,
                         std::int64_t minute = 0, std::int64_t second = 0, std::int64_t millisecond = 0) {
  return makeDateTime({year, month, day, hour, minute, second, millisecond});
}

// Built once on the first call; every helper shares this one object, whose address referenceAt
// stores.
inline const ChronoZone& utc() {
  static const ChronoZone zone = ChronoZone::fixed(0);
  return zone;
}

// Wednesday 10 January 2024, 14:30 in a zone without daylight-saving time.
inline ChronoDateTime wednesday1430() { return at(2024, 1, 10, 14, 30); }

inline ReferenceWithTimezone referenceAt(ChronoDateTime instant) { return {instant, std::nullopt, &utc()}; }

// The results of one parser alone, without refiners.
inline std::vector<ParsingResult> parseWith(std::shared_ptr<const Parser> parser, std::u16string_view text,
                                            ChronoDateTime reference = wednesday1430()) {
  const ChronoInstance instance(Configuration{{std::move(parser)}, {}});
  return instance.parse(text, reference, utc());
}

// The casual English parser with all its refiners.
inline std::vector<ParsingResult> parseCasual(std::u16string_view text, ChronoDateTime reference = wednesday1430()) {
  return casual()->parse(text, reference, utc());
}

inline std::string utf8(std::u16string_view text) { return toUtf8(text); }

}  // namespace velmo::chrono_detail::testing
