/*
 * Builds the rows of the repeat picker and handles their highlight and activation.
 * buildRepeatEntries lists a stop row, one row per preset for the task's date, an after-completion
 * row and a custom row, marks the row that describes the current rule, and then filters labels by
 * the query. The highlight is kept as an entry value rather than an index and found again with
 * sameRow after each rebuild. repeatEntryChoice turns a preset row into its rule plus, for an
 * undated task, a when on today.
 */
#include "velmo/pickers/repeat_entries.h"

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/task_recurrence_presets.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

std::vector<RepeatEntry> buildRepeatEntries(const std::optional<TaskRecurrenceRule>& rule, std::u16string_view query,
                                            CalendarDay whenDate) {
  const std::optional<TaskRecurrencePreset> matching =
      rule ? matchingTaskRecurrencePreset(*rule, whenDate) : std::nullopt;
  std::vector<RepeatEntry> entries;
  entries.push_back({RepeatAction::stop, std::nullopt, "Does not repeat", !rule, std::nullopt, std::nullopt, false});
  for (TaskRecurrencePresetOption& option : taskRecurrencePresets(whenDate)) {
    TaskRecurrenceRule presetRule = option.rule;
    if (rule) {
      // Preset rules carry the current rule's id and reminder time, so choosing one replaces the
      // rule's schedule but keeps those.
      presetRule.id = rule->id;
      presetRule.reminderTime = rule->reminderTime;
    }
    presetRule.isActive = true;
    entries.push_back({RepeatAction::preset, option.preset, option.label, matching == option.preset,
                       std::move(presetRule), option.detail, false});
  }
  const bool afterCompletion = rule && rule->mode == TaskRecurrenceMode::afterCompletion;
  entries.push_back({RepeatAction::afterCompletion, std::nullopt, "After I complete it\u2026", afterCompletion,
                     std::nullopt, std::nullopt, true});
  // Custom is marked when a rule exists that matches no preset and is not after-completion.
  entries.push_back({RepeatAction::custom, std::nullopt, "Custom\u2026", rule && !matching && !afterCompletion,
                     std::nullopt, std::nullopt, false});

  const std::string lowered = toLowerCase(toUtf8(trimmed(query)));
  if (lowered.empty()) return entries;
  std::vector<RepeatEntry> kept;
  for (RepeatEntry& entry : entries) {
    // Filtering is a case-insensitive substring test on labels; kept rows are moved out of
    // entries.
    if (toLowerCase(entry.label).find(lowered) != std::string::npos) kept.push_back(std::move(entry));
  }
  return kept;
}

std::optional<std::size_t> repeatHighlightIndex(const std::vector<RepeatEntry>& entries,
                                                const std::optional<RepeatEntry>& highlighted, bool querying) {
  if (highlighted) {
    for (std::size_t index = 0; index < entries.size(); ++index) {
      if (entries[index].sameRow(*highlighted)) return index;
    }
  }
  // While querying, a lost or absent highlight falls back to the first row.
  if (querying && !entries.empty()) return 0;
  return std::nullopt;
}

std::optional<RepeatEntry> movedRepeatHighlight(const std::vector<RepeatEntry>& entries,
                                                const std::optional<RepeatEntry>& highlighted, int step,
                                                bool querying) {
  if (entries.empty()) return std::nullopt;
  const auto count = static_cast<long long>(entries.size());
  const auto current = repeatHighlightIndex(entries, highlighted, querying);
  long long next = 0;
  if (!current) {
    // Without a current row, a step below 1 (including 0) picks the last row and any other the
    // first; with 4 rows, current 3 and step 1 wraps to (4%4+4)%4 = 0.
    next = step < 1 ? count - 1 : 0;
  } else {
    next = ((static_cast<long long>(*current) + step) % count + count) % count;
  }
  return entries[static_cast<std::size_t>(next)];
}

RepeatChoice repeatEntryChoice(const RepeatEntry& entry, const OptionalTaskWhen& when, CalendarDay today) {
  // Only preset rows carry a rule; every other row gives an empty choice.
  if (entry.action != RepeatAction::preset) return RepeatChoice{};
  std::optional<TaskWhenDate> newWhen;
  if (!whenDate(when)) newWhen = TaskWhenDate{today, TaskWhenSlot::day};
  return RepeatChoice{entry.rule, newWhen};
}

}  // namespace velmo
