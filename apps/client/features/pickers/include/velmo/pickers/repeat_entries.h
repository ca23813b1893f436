#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/pickers/repeat_draft.h"
#include "velmo/tasks/models/task_recurrence_preset.h"

namespace velmo {

// One row of the Repeat picker's presets view. Rows are the same row when
// their action and preset are; the rest is rebuilt with every query.
struct RepeatEntry {
  RepeatAction action = RepeatAction::stop;
  std::optional<TaskRecurrencePreset> preset;
  std::string label;
  bool isCurrent = false;
  std::optional<TaskRecurrenceRule> rule;
  std::optional<std::string> detail;
  bool dividerBefore = false;

  bool sameRow(const RepeatEntry& other) const { return action == other.action && preset == other.preset; }
};

// "Does not repeat", the presets for the day, "After I complete it…" and
// "Custom…", keeping those whose label contains the trimmed query.
std::vector<RepeatEntry> buildRepeatEntries(const std::optional<TaskRecurrenceRule>& rule, std::u16string_view query,
                                            CalendarDay whenDate);

// The highlighted row: the one highlighted by hand while listed, else the
// first while a query is typed.
std::optional<std::size_t> repeatHighlightIndex(const std::vector<RepeatEntry>& entries,
                                                const std::optional<RepeatEntry>& highlighted, bool querying);
std::optional<RepeatEntry> movedRepeatHighlight(const std::vector<RepeatEntry>& entries,
                                                const std::optional<RepeatEntry>& highlighted, int step,
                                                bool querying);

// What a stop or preset row hands over: stop is the empty choice; a preset
// plans an undated task for today and leaves a dated one its date.
RepeatChoice repeatEntryChoice(const RepeatEntry& entry, const OptionalTaskWhen& when, CalendarDay today);

}  // namespace velmo
