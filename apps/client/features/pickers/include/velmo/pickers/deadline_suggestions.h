#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"

namespace velmo {

struct DeadlineSuggestion {
  std::string label;
  std::optional<std::string> trailingLabel;
  std::optional<CalendarDay> date;  // none: "Clear Deadline"
  bool operator==(const DeadlineSuggestion&) const = default;
};

// What the Deadline picker shows for its search text: the calendar on
// `calendarDay` for an empty query, else suggestions ("No matching date" when
// there are none).
struct DeadlineSuggestions {
  bool showsCalendar = false;
  CalendarDay calendarDay;
  std::vector<DeadlineSuggestion> suggestions;
};

DeadlineSuggestions deadlineSuggestions(std::u16string_view query, std::optional<CalendarDay> deadline,
                                        CalendarDay today);

struct DeadlineChosen {
  CalendarDay date;
  bool operator==(const DeadlineChosen&) const = default;
};
struct DeadlineCleared {
  bool operator==(const DeadlineCleared&) const = default;
};
using DeadlineActivation = std::variant<std::monostate, DeadlineChosen, DeadlineCleared>;

// Enter: the calendar's day for an empty query, else the highlighted suggestion.
DeadlineActivation activateDeadline(const DeadlineSuggestions& shown, std::size_t highlighted);

}  // namespace velmo
