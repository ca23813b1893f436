#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "date_time.h"

namespace velmo::chrono_detail {

enum class Component { year, month, day, weekday, hour, minute, second, millisecond, meridiem, timezoneOffset };

std::string componentName(Component component);  // "Component.year"

// A span of time: unit key ("year", "d", "week", "h", ...) → count, possibly
// fractional or negative.
using TimeSpan = std::map<std::string, double>;
// Components stated as numbers, possibly fractional, in the order given.
using ComponentValues = std::vector<std::pair<Component, double>>;
// Labels attached by parsers and refiners, in the order first added.
using Tags = std::vector<std::string>;

void addTag(Tags& tags, const std::string& tag);
bool hasTag(const Tags& tags, const std::string& tag);

// The moment a parse reads relative dates from, as a local time of the zone.
struct ReferenceWithTimezone {
  ChronoDateTime instant;
  std::optional<int> timezoneOffset;  // never set by this system
  const ChronoZone* zone = nullptr;

  // 0 without an override; with one, the zone's offset at the date-time minus
  // the override, so a stated zone converts a time into local time.
  int getSystemTimezoneAdjustmentMinute(ChronoDateTime dateTime, std::optional<int> overrideMinutes) const;
  ChronoDateTime getDateWithAdjustedTimezone() const { return instant; }
  std::string toString() const;
};

// The calendar components of one date: each stated in the text (known) or
// filled in from the reference (implied).
class ParsingComponents {
 public:
  explicit ParsingComponents(const ReferenceWithTimezone& reference, const ComponentValues& known = {});

  const ReferenceWithTimezone& reference() const { return reference_; }
  std::optional<int> get(Component component) const;
  bool isCertain(Component component) const;
  std::vector<Component> getCertainComponents() const;

  ParsingComponents& imply(Component component, int value);
  ParsingComponents& assign(Component component, int value);
  void remove(Component component);

  ParsingComponents& addTag(const std::string& tag);
  ParsingComponents& addTags(const Tags& tags);
  const Tags& tags() const { return tags_; }
  bool hasTagStartingWith(std::string_view prefix) const;

  ParsingComponents clone() const;  // the clone starts without tags

  bool isOnlyDate() const;
  bool isOnlyTime() const;
  bool isOnlyWeekdayComponent() const;
  bool isDateWithUnknownYear() const;

  ChronoDateTime date() const;
  bool isValidDate() const;

  static ParsingComponents createRelativeFromReference(const ReferenceWithTimezone& reference, const TimeSpan& span);

  std::string toString() const;

 private:
  using Values = std::vector<std::pair<Component, int>>;
  DateTimeFields fieldsWithoutTimezone() const;

  ReferenceWithTimezone reference_;
  Values known_;
  Values implied_;
  Tags tags_;
};

// One date phrase found in the input: where it is and what it says.
struct ParsingResult {
  ParsingResult(const ReferenceWithTimezone& reference, std::size_t index, std::u16string text);
  ParsingResult(const ReferenceWithTimezone& reference, std::size_t index, std::u16string text,
                ParsingComponents start);

  ReferenceWithTimezone reference;
  std::size_t index = 0;
  std::u16string text;
  ParsingComponents start;
  std::optional<ParsingComponents> end;

  std::size_t endIndex() const { return index + text.size(); }
  ChronoDateTime date() const { return start.date(); }
  Tags tags() const;
  ParsingResult clone() const;
  std::string toString() const;
};

}  // namespace velmo::chrono_detail
