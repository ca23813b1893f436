/*
 * Turns a typed deadline query into the rows the deadline picker shows, and maps the highlighted
 * row back to a deadline choice. deadlineSuggestions trims the query, asks the shared date parser,
 * and returns one of three shapes: the calendar alone for an empty query, one row per weekday
 * occurrence, or at most one date or clear row. activateDeadline reads that result with a
 * highlighted index and returns a chosen day, a clear, or nothing.
 */
#include "velmo/pickers/deadline_suggestions.h"

#include <algorithm>

#include "velmo/pickers/task_date_query_parser.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/regex.h"

namespace velmo {

DeadlineSuggestions deadlineSuggestions(std::u16string_view query, std::optional<CalendarDay> deadline,
                                        CalendarDay today) {
  const std::u16string_view text = trimmed(query);
  const auto parsed = kTaskDateQueryParser.parse(text, today);
  DeadlineSuggestions shown;
  // The calendar day is the parsed date when there is one, else the current deadline, else today,
  // so it is set even when no row is shown.
  shown.calendarDay = parsed && parsed->date ? *parsed->date : deadline.value_or(today);
  if (text.empty()) {
    shown.showsCalendar = true;
    return shown;
  }
  if (const auto weekdays = kTaskDateQueryParser.parseWeekdayOccurrences(text, today)) {
    for (const ParsedDateQueryResult& result : *weekdays) {
      shown.suggestions.push_back(
          {TaskDateQueryParser::formatCompactDate(*result.date, today), result.relativeLabel, result.date});
    }
    return shown;
  }
  if (parsed && parsed->date) {
    // A bare one- or two-digit number such as "7" is labelled with its full day, month and year
    // instead of the parser's label and relative label.
    const bool bareDay = compiledOnce(u"^\\d{1,2}$", Regex::Case::sensitive).test(text);
    std::string label = bareDay ? TaskDateQueryParser::formatDayMonthYear(*parsed->date)
                                : parsed->label + "  \u2022  " + parsed->relativeLabel.value_or("");
    shown.suggestions.push_back({std::move(label), std::nullopt, parsed->date});
  } else if (parsed && parsed->isClear) {
    shown.suggestions.push_back({"Clear Deadline", std::nullopt, std::nullopt});
  }
  return shown;
}

DeadlineActivation activateDeadline(const DeadlineSuggestions& shown, std::size_t highlighted) {
  if (shown.showsCalendar) return DeadlineChosen{shown.calendarDay};
  if (shown.suggestions.empty()) return std::monostate{};
  // The highlighted index is clamped, so an index past the end picks the last suggestion.
  const DeadlineSuggestion& chosen = shown.suggestions[std::min(highlighted, shown.suggestions.size() - 1)];
  if (!chosen.date) return DeadlineCleared{};
  return DeadlineChosen{*chosen.date};
}

}  // namespace velmo
