#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/chrono/chrono_zone.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/title_parser/task_input_token.h"

namespace velmo::title_parser_detail {

// One recognised span before overlaps and ignored spans are settled. Each
// candidate fills only the value slots of its kind.
struct RecognizedToken {
  TaskInputTokenKind kind = TaskInputTokenKind::when;
  std::size_t start = 0;
  std::size_t end = 0;
  std::u16string text;
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<ChronoDateTime> reminderAt;  // the reminder's local date and time
  std::optional<TaskReminderTimeOfDay> reminderTime;  // seeds a repeat rule only
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::optional<std::u16string> destinationName;
  std::optional<std::u16string> tagName;
  std::optional<std::u16string> sectionName;

  RecognizedToken copyWithStart(std::size_t newStart, std::u16string newText) const {
    RecognizedToken copy = *this;
    copy.start = newStart;
    copy.text = std::move(newText);
    return copy;
  }
};

using Candidates = std::vector<RecognizedToken>;

// A span of the line, start inclusive, end exclusive.
struct TextRange {
  std::size_t start = 0;
  std::size_t end = 0;
  bool operator==(const TextRange&) const = default;
};

inline std::u16string textOf(std::u16string_view line, TextRange range) {
  return std::u16string(line.substr(range.start, range.end - range.start));
}

}  // namespace velmo::title_parser_detail
