#pragma once

#include <memory>

#include "engine.h"

namespace velmo::chrono_detail {

// Joining neighbouring results.
std::shared_ptr<const Refiner> makeENMergeRelativeAfterDateRefiner();
std::shared_ptr<const Refiner> makeENMergeRelativeFollowByDateRefiner();
std::shared_ptr<const Refiner> makeMergeWeekdayComponentRefiner();
std::shared_ptr<const Refiner> makeENMergeDateTimeRefiner();
std::shared_ptr<const Refiner> makeENMergeDateRangeRefiner();

// Cleaning up: overlaps, past dates, unlikely matches.
std::shared_ptr<const Refiner> makeOverlapRemovalRefiner();
std::shared_ptr<const Refiner> makeForwardDateRefiner();
std::shared_ptr<const Refiner> makeUnlikelyFormatFilter();
std::shared_ptr<const Refiner> makeENUnlikelyFormatFilter();

// Time zones written after a result.
std::shared_ptr<const Refiner> makeExtractTimezoneOffsetRefiner();
std::shared_ptr<const Refiner> makeExtractTimezoneAbbrRefiner();

// For the time-zone table's daylight-saving rules.
std::optional<int> toTimezoneOffset(std::u16string_view abbreviation, ChronoDateTime date);

}  // namespace velmo::chrono_detail
