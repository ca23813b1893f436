/*
 * Turns the engine's internal parse results into public ChronoMatch values. ChronoParser holds a
 * shared ChronoInstance, which is the casual() configuration by default. parse runs that instance
 * on the text against a wall-clock reference and a zone, then converts each ParsingResult, taking
 * hasTime and hasDate from the certain fields of its start components. A reference given as an
 * instant is first turned into local wall-clock time through the zone.
 */
#include "velmo/chrono/chrono_parser.h"

#include <functional>

#include "english_configuration.h"

namespace velmo {

using namespace chrono_detail;

namespace {

// Only certain components count, so a word that merely implies a clock time, as "tomorrow" does,
// leaves hasTime false.
bool checkHasTime(const ParsingComponents& components) {
  return components.isCertain(Component::hour) || components.isCertain(Component::minute) ||
         components.isCertain(Component::second);
}

bool checkHasDate(const ParsingComponents& components) {
  return components.isCertain(Component::day) || components.isCertain(Component::weekday) ||
         components.isCertain(Component::month) || components.isCertain(Component::year);
}

// Both indices are narrowed to int, endDate is set only when the result has an end part, and every
// tag is inserted into the match.
ChronoMatch toMatch(const ParsingResult& result) {
  ChronoMatch match;
  match.start = static_cast<int>(result.index);
  match.end = static_cast<int>(result.endIndex());
  match.text = result.text;
  match.date = result.date();
  match.hasTime = checkHasTime(result.start);
  match.hasDate = checkHasDate(result.start);
  if (result.end) match.endDate = result.end->date();
  for (const std::string& tag : result.tags()) match.tags.insert(tag);
  return match;
}

}  // namespace

ChronoParser::ChronoParser() : instance_(casual()) {}

ChronoParser::ChronoParser(std::shared_ptr<const ChronoInstance> instance) : instance_(std::move(instance)) {}

std::vector<ChronoMatch> ChronoParser::parse(std::u16string_view text, ChronoDateTime reference,
                                             const ChronoZone& zone) const {
  std::vector<ChronoMatch> matches;
  for (const ParsingResult& result : instance_->parse(text, reference, zone, ParsingOption{true})) {
    matches.push_back(toMatch(result));
  }
  return matches;
}

std::vector<ChronoMatch> ChronoParser::parse(std::u16string_view text,
                                             std::chrono::sys_time<std::chrono::milliseconds> reference,
                                             const ChronoZone& zone) const {
  // Shifts the instant by the zone's offset at that instant, then parses against the resulting
  // wall clock.
  return parse(text, zone.toLocal(reference), zone);
}

std::string ChronoMatch::toString() const {
  // Shows only the text, the ISO date, the half-open range and hasTime.
  return "ChronoMatch(text: \"" + toUtf8(text) + "\", date: " + isoText(date) + ", range: [" + std::to_string(start) +
         ", " + std::to_string(end) + "), hasTime: " + (hasTime ? "true" : "false") + ")";
}

std::ostream& operator<<(std::ostream& out, const ChronoMatch& match) { return out << match.toString(); }

}  // namespace velmo

// Starts from the text's hash and folds in each other field with an add, shift and xor mix. An
// absent endDate contributes -1, and tags are not hashed.
std::size_t std::hash<velmo::ChronoMatch>::operator()(const velmo::ChronoMatch& match) const noexcept {
  std::size_t seed = std::hash<std::u16string>{}(match.text);
  const auto mix = [&seed](std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); };
  mix(std::hash<int>{}(match.start));
  mix(std::hash<int>{}(match.end));
  mix(std::hash<long long>{}(match.date.time_since_epoch().count()));
  mix(std::hash<bool>{}(match.hasTime));
  mix(std::hash<bool>{}(match.hasDate));
  mix(std::hash<long long>{}(match.endDate ? match.endDate->time_since_epoch().count() : -1));
  return seed;
}
