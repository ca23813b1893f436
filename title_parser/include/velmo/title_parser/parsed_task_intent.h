#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/task_recurrence_rule.h"
#include "velmo/tasks/models/task_when.h"
#include "velmo/title_parser/task_input_token.h"

namespace velmo {

// What one typed task line asks for: the title without the recognised
// phrases, the values they set, and the spans that were applied.
struct ParsedTaskIntent {
  std::u16string title;
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<TaskReminderTimeOfDay> reminderTime;
  std::optional<TaskRecurrenceRule> recurrenceRule;
  std::optional<std::u16string> destinationName;  // a project or area, spelt as the context spells it
  std::optional<std::u16string> sectionName;
  std::vector<std::u16string> tagNames;  // spelt as the context spells them, no name twice
  std::vector<TaskInputToken> tokens;  // ascending by start, never overlapping

  bool operator==(const ParsedTaskIntent&) const = default;
};

std::string toString(const ParsedTaskIntent& intent);
std::ostream& operator<<(std::ostream& out, const ParsedTaskIntent& intent);

}  // namespace velmo
