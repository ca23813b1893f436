#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/chrono/chrono_zone.h"

namespace velmo {

class ChronoInstance;

// One date or time phrase found in a text. Offsets count UTF-16 code units,
// so they map one to one onto a QString.
struct ChronoMatch {
  int start = 0;
  int end = 0;
  std::u16string text;
  ChronoDateTime date;
  bool hasTime = false;  // an hour, minute or second was stated
  bool hasDate = false;  // a day, weekday, month or year was stated
  std::optional<ChronoDateTime> endDate;
  std::set<std::string> tags;  // labels of the parsers and refiners; no part of equality

  bool operator==(const ChronoMatch& other) const {
    return start == other.start && end == other.end && text == other.text && date == other.date &&
           hasTime == other.hasTime && hasDate == other.hasDate && endDate == other.endDate;
  }
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& out, const ChronoMatch& match);

// The English date and time parser. Stateless apart from patterns compiled
// once per process; any text gives results or none, never an exception.
class ChronoParser {
 public:
  ChronoParser();  // the shared casual English parser
  explicit ChronoParser(std::shared_ptr<const ChronoInstance> instance);

  // Every phrase of the text, ascending by start, with dates read relative to
  // the reference instant in the zone; past dates move forward.
  std::vector<ChronoMatch> parse(std::u16string_view text, std::chrono::sys_time<std::chrono::milliseconds> reference,
                                 const ChronoZone& zone) const;
  // The same with the reference given as a local time of the zone.
  std::vector<ChronoMatch> parse(std::u16string_view text, ChronoDateTime reference, const ChronoZone& zone) const;

 private:
  std::shared_ptr<const ChronoInstance> instance_;
};

}  // namespace velmo

template <>
struct std::hash<velmo::ChronoMatch> {
  std::size_t operator()(const velmo::ChronoMatch& match) const noexcept;
};
