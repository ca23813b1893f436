/*
 * Tests the repeat menu entries. A stop entry comes first, then the presets from
 * taskRecurrencePresets, then "Custom…" after a divider. The entry matching the current rule is
 * marked current; a query filters the entries by label. Also tests the highlight helpers and the
 * choice an entry yields.
 */
#include "velmo/pickers/repeat_entries.h"

#include <gtest/gtest.h>

#include "velmo/tasks/domain/task_recurrence_presets.h"

namespace velmo {
namespace {

using namespace std::chrono;

// 13 March 2026 is a Friday.
constexpr CalendarDay kFriday = 2026y / March / 13;

std::vector<std::string> labels(const std::vector<RepeatEntry>& entries) {
  std::vector<std::string> result;
  for (const auto& entry : entries) result.push_back(entry.label);
  return result;
}

TEST(RepeatEntries, MarkTheCurrentRepeatAndFilter) {
  const auto none = buildRepeatEntries(std::nullopt, u"", kFriday);
  EXPECT_TRUE(none.front().isCurrent);
  EXPECT_EQ(none.back().label, "Custom\u2026");
  EXPECT_TRUE(none[none.size() - 2].dividerBefore);

  // Preset 2 is weekly. In the entries it sits at index 3 because the stop entry comes first.
  TaskRecurrenceRule weekly = taskRecurrencePresets(kFriday)[2].rule;
  weekly.id = "rule-1";
  weekly.isActive = false;
  const auto entries = buildRepeatEntries(weekly, u"", kFriday);
  ASSERT_EQ(entries[3].preset, TaskRecurrencePreset::weekly);
  EXPECT_TRUE(entries[3].isCurrent);
  EXPECT_EQ(entries[3].rule->id, "rule-1");
  // The matched entry keeps the rule's id and is made active even though the stored rule was
  // inactive.
  EXPECT_TRUE(entries[3].rule->isActive);
  EXPECT_FALSE(entries.back().isCurrent);

  weekly.interval = 2;
  // An interval of 2 matches no preset, so Custom is marked current.
  EXPECT_TRUE(buildRepeatEntries(weekly, u"", kFriday).back().isCurrent) << "no preset matches: Custom";

  // "  MONTH " is trimmed and matched ignoring case, leaving one entry; "fortnight" matches none.
  EXPECT_EQ(labels(buildRepeatEntries(std::nullopt, u"  MONTH ", kFriday)).size(), 1u);
  EXPECT_TRUE(buildRepeatEntries(std::nullopt, u"fortnight", kFriday).empty());
}

TEST(RepeatEntries, HighlightAndChoice) {
  const auto entries = buildRepeatEntries(std::nullopt, u"every", kFriday);
  // With no stored highlight, the flag decides between the first row and no highlight.
  EXPECT_EQ(repeatHighlightIndex(entries, std::nullopt, true), 0u);
  EXPECT_EQ(repeatHighlightIndex(entries, std::nullopt, false), std::nullopt);
  // Stepping back from no highlight wraps to the last row, and stepping forward from the last
  // wraps to the first.
  const auto last = movedRepeatHighlight(entries, std::nullopt, -1, false);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->sameRow(entries.back()));
  EXPECT_TRUE(movedRepeatHighlight(entries, last, 1, true)->sameRow(entries.front()));

  const RepeatEntry& daily = entries.front();
  // Choosing the first entry for a task with no date sets today in the day slot. A task that
  // already has a date gets no new when.
  EXPECT_EQ(repeatEntryChoice(daily, std::nullopt, kFriday).when, (TaskWhenDate{kFriday, TaskWhenSlot::day}));
  EXPECT_FALSE(repeatEntryChoice(daily, TaskWhenValue{TaskWhenDate{2026y / April / 1, TaskWhenSlot::evening}}, kFriday)
                   .when);
  const auto stop = buildRepeatEntries(std::nullopt, u"", kFriday).front();
  // The stop entry yields an empty choice.
  EXPECT_EQ(repeatEntryChoice(stop, std::nullopt, kFriday), RepeatChoice{});
}

}  // namespace
}  // namespace velmo
