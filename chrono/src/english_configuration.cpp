/*
 * Builds English configurations. The default one lists the English parsers, wraps them with the
 * common parsers and refiners, and adds English merge refiners. The casual one puts casual parsers
 * ahead of all others and appends a final English filter. casual() builds one instance from the
 * casual configuration.
 */
#include "english_configuration.h"

#include "parsers.h"
#include "refiners.h"

namespace velmo::chrono_detail {

Configuration ENDefaultConfiguration::createConfiguration() const {
  Configuration configuration{
      {makeSlashDateFormatParser(), makeENTimeUnitWithinFormatParser(), makeENMonthNameLittleEndianParser(),
       makeENMonthNameMiddleEndianParser(), makeENWeekdayParser(), makeENCasualYearMonthDayParser(),
       makeENSlashMonthFormatParser(), makeENTimeExpressionParser(), makeENTimeUnitAgoFormatParser(),
       makeENTimeUnitLaterFormatParser()},
      {makeENMergeDateTimeRefiner()}};
  configuration = includeCommonConfiguration(std::move(configuration));
  auto& refiners = configuration.refiners;
  // Index 1 is just after the common OverlapRemovalRefiner, so the two relative merges run before
  // timezone offsets are read; ENMergeDateTimeRefiner then runs both early and again near the end.
  refiners.insert(refiners.begin() + 1, makeENMergeRelativeAfterDateRefiner());
  refiners.insert(refiners.begin() + 2, makeENMergeRelativeFollowByDateRefiner());
  refiners.push_back(makeENMergeDateTimeRefiner());
  refiners.push_back(makeENMergeDateRangeRefiner());
  return configuration;
}

Configuration ENDefaultConfiguration::createCasualConfiguration() const {
  Configuration configuration = createConfiguration();
  auto& parsers = configuration.parsers;
  // Each goes to the front, so the last one inserted runs first.
  for (auto parser : {makeENCasualDateParser(), makeENCasualTimeParser(), makeENMonthNameParser(),
                      makeENRelativeDateFormatParser(), makeENTimeUnitCasualRelativeFormatParser(),
                      makeENProductivityIdiomParser()}) {
    parsers.insert(parsers.begin(), parser);
  }
  configuration.refiners.push_back(makeENUnlikelyFormatFilter());
  return configuration;
}

std::shared_ptr<const ChronoInstance> casual() {
  // A function-local static is initialised once, even with concurrent first calls; every caller
  // shares the same const instance.
  static const std::shared_ptr<const ChronoInstance> instance =
      std::make_shared<const ChronoInstance>(ENDefaultConfiguration{}.createCasualConfiguration());
  return instance;
}

}  // namespace velmo::chrono_detail
