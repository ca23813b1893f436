/*
 * Holds the date components of one parsed phrase and the result that wraps them. ParsingComponents
 * keeps two ordered lists: known values stated in the text and implied values filled in from the
 * reference. assign and imply move a component between these lists so it sits in at most one, and
 * get reads known values before implied ones. date() builds a local date-time from these fields
 * and shifts it by the zone adjustment of ReferenceWithTimezone, while createRelativeFromReference
 * chooses which fields of a shifted reference become known. ParsingResult pairs a start, and an
 * optional end, with the matched text and its position; the JSON-like helpers render all of these
 * as text.
 */
#include "parsing_components.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "date_calculations.h"
#include "chrono_regex.h"

namespace velmo::chrono_detail {
namespace {

// Milliseconds of the epoch instant; date-times earlier than this take the reference instant's
// offset in getSystemTimezoneAdjustmentMinute.
constexpr std::int64_t kEpochMs = 0;

// Quotes text for toString output, escaping only double quotes and backslashes by prefixing a
// backslash, so the text a"b comes out as "a\"b" with the surrounding quotes added.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Drops the first ten characters, the "Component." prefix that componentName adds, so
// Component::year gives "year".
std::string bareName(Component component) { return componentName(component).substr(10); }

template <typename Values>
std::string jsonValues(const Values& values) {
  std::string out = "{";
  for (const auto& [component, value] : values) {
    // A comma goes before every pair after the first, detected by the output having grown past its
    // opening brace; pairs keep list order, as in {"year":2024,"hour":12}.
    if (out.size() > 1) out += ",";
    out += jsonString(bareName(component)) + ":" + std::to_string(value);
  }
  return out + "}";
}

std::string jsonTags(const Tags& tags) {
  std::string out = "[";
  for (const std::string& tag : tags) {
    if (out.size() > 1) out += ",";
    out += jsonString(tag);
  }
  return out + "]";
}

// Truncates toward zero before clamping into the int range, so 2.7 becomes 2 and -2.7 becomes -2,
// and anything past the int limits is pinned at them.
int truncatedToInt(double value) {
  const std::int64_t count = clampToCount(std::trunc(value));
  return static_cast<int>(std::clamp<std::int64_t>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Tests only whether a unit key is present, so a span such as {"day": 0} still counts as naming
// days.
bool spanHasAny(const TimeSpan& span, std::initializer_list<const char*> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const char* key) { return span.contains(key); });
}

}  // namespace

std::string componentName(Component component) {
  // Indexed by the enum's numeric value, so this list must stay in the same order as the Component
  // enumerators.
  static constexpr const char* kNames[] = {"year",   "month",  "day",         "weekday",  "hour",
                                           "minute", "second", "millisecond", "meridiem", "timezoneOffset"};
  return std::string("Component.") + kNames[static_cast<int>(component)];
}

void addTag(Tags& tags, const std::string& tag) {
  // Skips a tag already present, so each tag appears once, at the position where it was first
  // added.
  if (!hasTag(tags, tag)) tags.push_back(tag);
}

bool hasTag(const Tags& tags, const std::string& tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

int ReferenceWithTimezone::getSystemTimezoneAdjustmentMinute(ChronoDateTime dateTime,
                                                             std::optional<int> overrideMinutes) const {
  // Without a stated offset or without a system zone the time is left unchanged.
  if (!overrideMinutes || zone == nullptr) return 0;
  // Offsets of dates before 1970 are unreliable on some systems; the
  // reference's offset stands in for them.
  const ChronoDateTime at = millisecondsOf(dateTime) < kEpochMs ? instant : dateTime;
  // With a zone offset of +60 at that time and a stated -300, the result is 360, and date() moves
  // a stated 10:00 to 16:00 local.
  return zone->offsetMinutesAtLocal(at) - *overrideMinutes;
}

std::string ReferenceWithTimezone::toString() const {
  // An unset timezoneOffset prints as null.
  return "{\"instant\":" + jsonString(isoText(instant)) +
         ",\"timezoneOffset\":" + (timezoneOffset ? std::to_string(*timezoneOffset) : std::string("null")) + "}";
}

ParsingComponents::ParsingComponents(const ReferenceWithTimezone& reference, const ComponentValues& known)
    : reference_(reference) {
  // Stated values go in first, so the imply calls that follow leave them alone: a stated hour of 9
  // is not replaced by the implied 12.
  for (const auto& [component, value] : known) assign(component, truncatedToInt(value));
  // The defaults are the reference's calendar date at noon; weekday, meridiem and timezoneOffset
  // are not implied here.
  const DateTimeFields today = fieldsOf(reference.instant);
  imply(Component::day, static_cast<int>(today.day));
  imply(Component::month, static_cast<int>(today.month));
  imply(Component::year, static_cast<int>(today.year));
  imply(Component::hour, 12);
  imply(Component::minute, 0);
  imply(Component::second, 0);
  imply(Component::millisecond, 0);
}

std::optional<int> ParsingComponents::get(Component component) const {
  // Known values are searched before implied ones; a component in neither list yields nullopt.
  for (const Values* values : {&known_, &implied_}) {
    for (const auto& [key, value] : *values) {
      if (key == component) return value;
    }
  }
  return std::nullopt;
}

bool ParsingComponents::isCertain(Component component) const {
  return std::any_of(known_.begin(), known_.end(), [&](const auto& entry) { return entry.first == component; });
}

std::vector<Component> ParsingComponents::getCertainComponents() const {
  std::vector<Component> out;
  // Components appear in the order they were first assigned.
  for (const auto& entry : known_) out.push_back(entry.first);
  return out;
}

ParsingComponents& ParsingComponents::imply(Component component, int value) {
  // A known value is never overridden by an implied one; an existing implied value is replaced in
  // place, otherwise the value is appended, and *this is returned so calls chain.
  if (isCertain(component)) return *this;
  for (auto& entry : implied_) {
    if (entry.first == component) {
      entry.second = value;
      return *this;
    }
  }
  implied_.emplace_back(component, value);
  return *this;
}

ParsingComponents& ParsingComponents::assign(Component component, int value) {
  // Dropping the implied entry keeps each component in at most one of the two lists.
  std::erase_if(implied_, [&](const auto& entry) { return entry.first == component; });
  for (auto& entry : known_) {
    if (entry.first == component) {
      entry.second = value;
      return *this;
    }
  }
  known_.emplace_back(component, value);
  return *this;
}

void ParsingComponents::remove(Component component) {
  // After removal get returns nullopt, so fieldsWithoutTimezone falls back to its own defaults
  // instead of the constructor's implied ones.
  std::erase_if(known_, [&](const auto& entry) { return entry.first == component; });
  std::erase_if(implied_, [&](const auto& entry) { return entry.first == component; });
}

ParsingComponents& ParsingComponents::addTag(const std::string& tag) {
  chrono_detail::addTag(tags_, tag);
  return *this;
}

ParsingComponents& ParsingComponents::addTags(const Tags& tags) {
  for (const std::string& tag : tags) addTag(tag);
  return *this;
}

bool ParsingComponents::hasTagStartingWith(std::string_view prefix) const {
  return std::any_of(tags_.begin(), tags_.end(), [&](const std::string& tag) { return tag.starts_with(prefix); });
}

ParsingComponents ParsingComponents::clone() const {
  // Copies the reference and both value lists; only the tags are dropped.
  ParsingComponents copy(*this);
  copy.tags_.clear();
  return copy;
}

bool ParsingComponents::isOnlyDate() const {
  // Millisecond is not considered, so components with only a known millisecond still count as
  // date-only.
  return !isCertain(Component::hour) && !isCertain(Component::minute) && !isCertain(Component::second);
}

bool ParsingComponents::isOnlyTime() const {
  // Year is not considered, so a known year with no month or day still counts as time-only.
  return !isCertain(Component::weekday) && !isCertain(Component::day) && !isCertain(Component::month);
}

bool ParsingComponents::isOnlyWeekdayComponent() const {
  return isCertain(Component::weekday) && !isCertain(Component::day) && !isCertain(Component::month);
}

bool ParsingComponents::isDateWithUnknownYear() const {
  return isCertain(Component::month) && !isCertain(Component::year);
}

DateTimeFields ParsingComponents::fieldsWithoutTimezone() const {
  // The fallbacks matter only for removed components, since the constructor implies all of these:
  // year reverts to the reference year, month and day to 1, and the time fields to 0, not noon.
  return DateTimeFields{get(Component::year).value_or(static_cast<int>(fieldsOf(reference_.instant).year)),
                        get(Component::month).value_or(1),
                        get(Component::day).value_or(1),
                        get(Component::hour).value_or(0),
                        get(Component::minute).value_or(0),
                        get(Component::second).value_or(0),
                        get(Component::millisecond).value_or(0)};
}

ChronoDateTime ParsingComponents::date() const {
  const ChronoDateTime local = makeDateTime(fieldsWithoutTimezone());
  // The stated offset is applied after building the local time, so the adjustment uses the zone's
  // offset at that very date.
  const int adjustment = reference_.getSystemTimezoneAdjustmentMinute(local, get(Component::timezoneOffset));
  return plusMilliseconds(local, std::int64_t{adjustment} * 60'000);
}

bool ParsingComponents::isValidDate() const {
  const DateTimeFields wanted = fieldsWithoutTimezone();
  // Round-trips the fields through makeDateTime, so a day the month lacks, such as April 31, fails
  // whenever the built fields differ from the stated ones.
  const DateTimeFields built = fieldsOf(makeDateTime(wanted));
  if (built.year != wanted.year) return false;
  // Compared against get directly, so a removed month reads as 999 and fails this check.
  if (built.month != get(Component::month).value_or(999)) return false;
  if (built.day != wanted.day) return false;
  // Hour and minute are compared only when present; seconds are never compared.
  if (get(Component::hour) && built.hour != wanted.hour) return false;
  if (get(Component::minute) && built.minute != wanted.minute) return false;
  return true;
}

ParsingComponents ParsingComponents::createRelativeFromReference(const ReferenceWithTimezone& reference,
                                                                 const TimeSpan& span) {
  // The target is the reference shifted by the span; the key groups below decide which of its
  // fields become known.
  const ChronoDateTime target = addDuration(reference.getDateWithAdjustedTimezone(), span);
  ParsingComponents components(reference);
  components.addTag("result/relativeDate");
  // Any time unit makes the whole target date and time known, e.g. {"hour": 2} from 10:00 gives a
  // known 12:00 on the same day.
  if (spanHasAny(span, {"hour", "minute", "second", "millisecond", "h", "m", "s"})) {
    components.addTag("result/relativeDateAndTime");
    assignSimilarTime(components, target);
    assignSimilarDate(components, target);
    return components;
  }
  // For spans without time units the time of day stays implied, so a later assign can replace it.
  implySimilarTime(components, target);
  const DateTimeFields fields = fieldsOf(target);
  // Days fix the date and weekday; weeks fix the date but only imply the weekday; months fix month
  // and year with an implied day; years fix only the year; any other unit leaves everything
  // implied. For example, {"week": 1} from 10 January gives a known 17 January.
  if (spanHasAny(span, {"d", "day"})) {
    assignSimilarDate(components, target);
    components.assign(Component::weekday, weekdayOf(target));
  } else if (spanHasAny(span, {"w", "week"})) {
    assignSimilarDate(components, target);
    components.imply(Component::weekday, weekdayOf(target));
  } else {
    components.imply(Component::day, static_cast<int>(fields.day));
    if (spanHasAny(span, {"month", "mo", "M"})) {
      components.assign(Component::month, static_cast<int>(fields.month));
      components.assign(Component::year, static_cast<int>(fields.year));
    } else {
      components.imply(Component::month, static_cast<int>(fields.month));
      if (spanHasAny(span, {"year", "y"})) {
        components.assign(Component::year, static_cast<int>(fields.year));
      } else {
        components.imply(Component::year, static_cast<int>(fields.year));
      }
    }
  }
  return components;
}

std::string ParsingComponents::toString() const {
  return "[ParsingComponents {tags: " + jsonTags(tags_) + ", knownValues: " + jsonValues(known_) +
         ", impliedValues: " + jsonValues(implied_) + "}, reference: " + reference_.toString() + "]";
}

// Delegates with fresh components that hold only the reference's implied defaults.
ParsingResult::ParsingResult(const ReferenceWithTimezone& reference_, std::size_t index_, std::u16string text_)
    : ParsingResult(reference_, index_, std::move(text_), ParsingComponents(reference_)) {}

ParsingResult::ParsingResult(const ReferenceWithTimezone& reference_, std::size_t index_, std::u16string text_,
                             ParsingComponents start_)
    : reference(reference_), index(index_), text(std::move(text_)), start(std::move(start_)) {}

Tags ParsingResult::tags() const {
  // Start tags come first, followed by end tags not already present.
  Tags all = start.tags();
  if (end) {
    for (const std::string& tag : end->tags()) addTag(all, tag);
  }
  return all;
}

ParsingResult ParsingResult::clone() const {
  // Both components are cloned, so the copy's tags() comes back empty.
  ParsingResult copy(reference, index, text, start.clone());
  if (end) copy.end = end->clone();
  return copy;
}

std::string ParsingResult::toString() const {
  // Only the start's date is shown; an end is not printed.
  return "ParsingResult {index: " + std::to_string(index) + ", text: '" + toUtf8(text) + "', tags: " + jsonTags(tags()) +
         ", date: " + isoText(date()) + "}";
}

}  // namespace velmo::chrono_detail
