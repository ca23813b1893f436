/*
 * Checks how buildWhenMenuEntries turns the When picker's inputs (query, enabled slots, current
 * value, today and locale) into rows of different entry types, along with the field label text and
 * the wrapping highlight helpers. rows() flattens each entry into an id and a label, so a whole
 * menu can be compared as one vector, while single entries are unpacked with std::get to check
 * their selection flags. The menu changes with the enabled slots: with morning or afternoon
 * enabled, Today carries the slots in a submenu; with only evening enabled, a separate "This
 * evening" row appears instead.
 */
#include "velmo/pickers/when_menu_entries.h"

#include <gtest/gtest.h>

#include "velmo/pickers/picker_highlight.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr CalendarDay kMonday = 2026y / March / 9;
const std::set<TaskWhenSlot> kAllSlots{TaskWhenSlot::morning, TaskWhenSlot::afternoon, TaskWhenSlot::evening};

// The first field mirrors whether a current value is passed, and the query is the only thing most
// cases change.
WhenMenuInputs inputs(std::u16string_view query, std::set<TaskWhenSlot> slots = kAllSlots,
                      OptionalTaskWhen current = std::nullopt) {
  return WhenMenuInputs{current.has_value(), current, query, std::move(slots), kMonday, "en_US"};
}

// A defaulted == lets whole menus be compared in one EXPECT_EQ.
struct Row {
  std::string id;
  std::string label;
  bool operator==(const Row&) const = default;
};

// Each of the three handled entry types gives one row: the Today submenu is listed by its
// whole-day label under "today", and the pick-date entry under "date". Any other alternative
// yields no row.
std::vector<Row> rows(const std::vector<WhenMenuEntry>& entries) {
  std::vector<Row> result;
  for (const WhenMenuEntry& entry : entries) {
    if (const auto* plain = std::get_if<WhenOptionEntry>(&entry)) result.push_back({plain->id, plain->label});
    if (const auto* today = std::get_if<WhenTodaySubmenuEntry>(&entry)) result.push_back({"today", today->wholeDay.label});
    if (const auto* date = std::get_if<WhenPickDateEntry>(&entry)) result.push_back({"date", date->label});
  }
  return result;
}

TEST(WhenMenuEntries, DefaultListFollowsTheEnabledSlots) {
  EXPECT_EQ(rows(buildWhenMenuEntries(inputs(u"", {}))),
            (std::vector<Row>{{"today", "Today"}, {"someday", "Someday"}, {"date", "Pick a date"}}));
  EXPECT_TRUE(std::holds_alternative<WhenOptionEntry>(buildWhenMenuEntries(inputs(u"", {})).front()));

  // A whitespace-only query counts as empty, enabling only evening adds the "This evening" row,
  // and having a current value appends "Clear date".
  EXPECT_EQ(rows(buildWhenMenuEntries(inputs(u"  ", {TaskWhenSlot::evening}, TaskWhenValue{TaskWhenSomeday{}}))),
            (std::vector<Row>{{"today", "Today"},
                              {"this-evening", "This evening"},
                              {"someday", "Someday"},
                              {"date", "Pick a date"},
                              {"clear", "Clear date"}}));

  // Morning on: Today carries its slots in a submenu, marked when today's evening is chosen.
  const auto entries =
      buildWhenMenuEntries(inputs(u"", kAllSlots, TaskWhenValue{TaskWhenDate{kMonday, TaskWhenSlot::evening}}));
  // Today is marked because the current date is today, but its whole-day row is not, since the
  // chosen slot is evening. The slots are listed in the order morning, afternoon, evening, so
  // index 2 is the marked one.
  const auto& today = std::get<WhenTodaySubmenuEntry>(entries.front());
  EXPECT_TRUE(today.selected);
  EXPECT_FALSE(today.wholeDay.selected);
  ASSERT_EQ(today.slots.size(), 3u);
  EXPECT_TRUE(today.slots[2].selected);
  // Here the third entry is pick-date, because no separate evening row exists once Today has a
  // submenu. Its label shows the current date, while it stays unselected.
  const auto& pickDate = std::get<WhenPickDateEntry>(entries[2]);
  EXPECT_EQ(pickDate.label, "Mar 9, 2026");
  EXPECT_FALSE(pickDate.selected);
}

TEST(WhenMenuEntries, QueriesBecomeRows) {
  // A parsed day gives one row for the day plus one per enabled slot that it allows. A slot in the
  // query that is not enabled falls back to the day alone, while an enabled one ("fri evening")
  // gives only that slot. A bare weekday lists its next three dates, and "clear" appears only when
  // there is something to clear. An impossible date such as "feb 30" gives no rows.
  const std::vector<std::pair<WhenMenuInputs, std::vector<Row>>> cases{
      {inputs(u"tomorrow"),
       {{"parsed-day", "Tomorrow (Tuesday, March 10)"},
        {"parsed-morning", "Tomorrow morning"},
        {"parsed-afternoon", "Tomorrow afternoon"},
        {"parsed-evening", "Tomorrow evening"}}},
      {inputs(u"tomorrow evening", {TaskWhenSlot::morning}), {{"parsed-day", "Tomorrow (Tuesday, March 10)"}}},
      {inputs(u"fri evening"), {{"parsed-evening", "Friday evening"}}},
      {inputs(u"tonight"), {{"this-evening", "This evening"}}},
      {inputs(u"15", {TaskWhenSlot::morning}),
       {{"parsed-day", "15 March, 2026"}, {"parsed-morning", "15 March, 2026 morning"}}},
      {inputs(u"in 12 days", {}), {{"parsed-day", "In 12 days (Saturday, March 21)"}}},
      {inputs(u"fri"),
       {{"weekday-2026-03-13T00:00:00.000", "Fri, Mar 13"},
        {"weekday-2026-03-20T00:00:00.000", "Fri, Mar 20"},
        {"weekday-2026-03-27T00:00:00.000", "Fri, Mar 27"}}},
      {inputs(u"clear"), {}},
      {inputs(u"clear", {}, TaskWhenValue{TaskWhenSomeday{}}), {{"clear", "Clear date"}}},
      {inputs(u"someday"), {{"someday", "Someday"}}},
      {inputs(u"feb 30"), {}},
  };
  for (const auto& [in, expected] : cases) {
    EXPECT_EQ(rows(buildWhenMenuEntries(in)), expected) << std::string(in.query.begin(), in.query.end());
  }
  const auto fridays = buildWhenMenuEntries(inputs(u"fri"));
  // The trailing label counts from today: Friday 13 March is 4 days after Monday 9 March.
  EXPECT_EQ(std::get<WhenOptionEntry>(fridays.front()).trailingLabel, "In 4 days");
}

TEST(WhenMenuEntries, FieldLabels) {
  // Unlike the info sheet's "Today (Evening)", the field uses "This afternoon" for today, and for
  // another day it puts the slot in lower case after the date.
  EXPECT_EQ(formatTaskWhenLabel("en_US", kMonday, std::nullopt), "When");
  EXPECT_EQ(formatTaskWhenLabel("en_US", kMonday, TaskWhenValue{TaskWhenSomeday{}}), "Someday");
  EXPECT_EQ(formatTaskWhenLabel("en_US", kMonday, TaskWhenValue{TaskWhenDate{kMonday, TaskWhenSlot::afternoon}}),
            "This afternoon");
  EXPECT_EQ(formatTaskWhenLabel("en_US", kMonday,
                                TaskWhenValue{TaskWhenDate{2026y / March / 10, TaskWhenSlot::evening}}),
            "Mar 10, 2026 (evening)");
}

TEST(PickerHighlight, FollowsIdsAndWraps) {
  const std::vector<std::string> ids{"a", "b", "c"};
  // Without a highlighted id, the flag decides whether the first row is taken, and an id no longer
  // in the list also falls back to the first row.
  EXPECT_EQ(highlightedIndex(ids, std::nullopt, false), std::nullopt);
  EXPECT_EQ(highlightedIndex(ids, std::nullopt, true), 0u);
  EXPECT_EQ(highlightedIndex(ids, "gone", true), 0u);
  EXPECT_EQ(highlightedIndex(ids, "c", false), 2u);
  // Moving from no highlight goes to the last row for -1 and the first for +1. Moves wrap at both
  // ends, and an empty list gives no id.
  EXPECT_EQ(movedHighlight(ids, std::nullopt, -1), "c");
  EXPECT_EQ(movedHighlight(ids, std::nullopt, 1), "a");
  EXPECT_EQ(movedHighlight(ids, 2u, 1), "a");
  EXPECT_EQ(movedHighlight(ids, 0u, -1), "c");
  EXPECT_EQ(movedHighlight({}, std::nullopt, 1), std::nullopt);
}

}  // namespace
}  // namespace velmo
