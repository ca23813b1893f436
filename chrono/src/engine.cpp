/*
 * Runs configured parsers and refiners over one text. executeParser searches one parser's pattern
 * from a moving offset, passes each match to the parser and turns what it returns into a
 * ParsingResult. ChronoInstance::parse does this for every parser in order, stably sorts all
 * results by start index, and then hands the whole list to each refiner in turn, each returning
 * the list the next one reads. includeCommonConfiguration wraps a configuration's own parsers and
 * refiners with shared ones.
 */
#include "engine.h"

#include <algorithm>

#include "refiners.h"
#include "parsers.h"

namespace velmo::chrono_detail {
namespace {

// The pattern searches a suffix that starts at consumed, so a match start is relative to that
// suffix; e.g. consumed 10 and a suffix match at 3 give index 13 in the whole input.
void executeParser(const ParsingContext& context, const Parser& parser, std::vector<ParsingResult>& results) {
  const Regex& pattern = parser.pattern(context);
  const std::u16string_view text = context.text;
  std::size_t consumed = 0;
  while (consumed < text.size()) {
    std::optional<RegexMatch> found = pattern.search(text.substr(consumed));
    if (!found) return;
    const std::size_t matchIndex = consumed + found->start();
    RegExpChronoMatch match(std::move(*found), matchIndex);
    ExtractResult extracted = parser.extract(context, match);
    // Each step moves forward by at least one code unit, whatever a parser
    // did to the match, so no input can keep the loop in place.
    if (std::holds_alternative<std::monostate>(extracted)) {
      consumed = std::max(match.index + 1, consumed + 1);
      continue;
    }
    // Read after extract, so a group 0 the parser overrode becomes the result's text; a missing
    // group 0 gives empty text.
    const std::u16string groupText(match.group(0).value_or(u""));
    ParsingResult result = [&]() -> ParsingResult {
      if (auto* whole = std::get_if<ParsingResult>(&extracted)) return std::move(*whole);
      if (auto* components = std::get_if<ParsingComponents>(&extracted)) {
        return ParsingResult(context.reference, match.index, groupText, std::move(*components));
      }
      return ParsingResult(context.reference, match.index, groupText,
                           context.createParsingComponents(std::get<ComponentValues>(extracted)));
    }();
    // The next search starts at the result's end, so one parser's results do not overlap unless
    // that end is not past consumed.
    consumed = std::max(result.endIndex(), consumed + 1);
    results.push_back(std::move(result));
  }
}

}  // namespace

ParsingComponents ParsingContext::createParsingComponents(const ComponentValues& known) const {
  return ParsingComponents(reference, known);
}

ParsingResult ParsingContext::createParsingResult(std::size_t index, std::size_t endIndex) const {
  return createParsingResult(index, endIndex, createParsingComponents());
}

// Both bounds are clamped into the text while the stored index stays as given; a text of 5 units
// with index 7 and end 9 gives empty text at index 7.
ParsingResult ParsingContext::createParsingResult(std::size_t index, std::size_t endIndex,
                                                  ParsingComponents start) const {
  const std::size_t from = std::min(index, text.size());
  const std::size_t to = std::clamp(endIndex, from, text.size());
  return ParsingResult(reference, index, std::u16string(text.substr(from, to - from)), std::move(start));
}

// An override wins over the regex group, and an override holding nullopt hides the group; numbers
// above groupCount give nullopt even when overridden.
std::optional<std::u16string_view> RegExpChronoMatch::group(std::size_t number) const {
  if (number > groupCount()) return std::nullopt;
  const auto overridden = overrides_.find(number);
  if (overridden != overrides_.end()) {
    if (!overridden->second) return std::nullopt;
    return std::u16string_view(*overridden->second);
  }
  return match_.group(number);
}

void RegExpChronoMatch::setGroup(std::size_t number, std::optional<std::u16string> value) {
  overrides_[number] = std::move(value);
}

// Lists only overridden groups, in ascending number order as std::map keeps them.
std::string RegExpChronoMatch::toString() const {
  std::string groups = "{";
  for (const auto& [number, value] : overrides_) {
    if (groups.size() > 1) groups += ", ";
    groups += std::to_string(number) + ": " + (value ? "'" + toUtf8(*value) + "'" : std::string("undefined"));
  }
  return "RegExpChronoMatch { index: " + std::to_string(index) + ", _groups: " + groups + "} }";
}

Configuration includeCommonConfiguration(Configuration configuration) {
  auto& parsers = configuration.parsers;
  auto& refiners = configuration.refiners;
  parsers.insert(parsers.begin(), makeISOFormatParser());
  refiners.insert(refiners.begin(), makeMergeWeekdayComponentRefiner());
  refiners.insert(refiners.begin(), makeExtractTimezoneOffsetRefiner());
  // Each insert goes to the front, so the refiners start with OverlapRemoval,
  // ExtractTimezoneOffset and MergeWeekdayComponent before the configuration's own; the ISO parser
  // runs before all others.
  refiners.insert(refiners.begin(), makeOverlapRemovalRefiner());
  refiners.push_back(makeExtractTimezoneAbbrRefiner());
  refiners.push_back(makeOverlapRemovalRefiner());
  refiners.push_back(makeForwardDateRefiner());
  refiners.push_back(makeUnlikelyFormatFilter());
  return configuration;
}

}  // namespace velmo::chrono_detail

namespace velmo {

std::vector<chrono_detail::ParsingResult> ChronoInstance::parse(std::u16string_view text, ChronoDateTime reference,
                                                                const ChronoZone& zone,
                                                                chrono_detail::ParsingOption option) const {
  using namespace chrono_detail;
  // Each result keeps this reference, which holds the zone by address, so the zone must outlive
  // any use of a returned result's reference.
  const ParsingContext context{text, option, ReferenceWithTimezone{reference, std::nullopt, &zone}};
  std::vector<ParsingResult> results;
  for (const auto& parser : configuration_.parsers) executeParser(context, *parser, results);
  // Stable, so results at the same index stay in parser order; OverlapRemovalRefiner keeps the
  // first of two equally long overlapping results, so such ties go to the earlier parser.
  std::stable_sort(results.begin(), results.end(),
                   [](const ParsingResult& a, const ParsingResult& b) { return a.index < b.index; });
  for (const auto& refiner : configuration_.refiners) results = refiner->refine(context, std::move(results));
  return results;
}

}  // namespace velmo
