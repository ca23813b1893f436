/*
 * Checks WhenPickerState, the keyboard and pointer state over the When menu: which row is
 * highlighted, whether the Today submenu is open, how typing resets the rows, and what activating
 * a row returns (WhenChosen, WhenCleared or WhenNothing). Each picker is built from the empty
 * query, a set of enabled slots and an optional current value, with today fixed on kMonday.
 * Several calls return a flag that tells the view whether it still has work to do, such as passing
 * Escape on or closing the submenu after a delay.
 */
#include "velmo/pickers/when_picker_state.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

constexpr CalendarDay kMonday = 2026y / March / 9;

// The expected activation for choosing a date with a slot, so it can be compared with what
// activation returns.
WhenActivation chosen(CalendarDay day, TaskWhenSlot slot) { return WhenChosen{TaskWhenDate{day, slot}}; }

WhenMenuInputs inputs(std::set<TaskWhenSlot> slots, OptionalTaskWhen current = std::nullopt) {
  return WhenMenuInputs{false, current, u"", std::move(slots), kMonday, "en_US"};
}

TEST(WhenPickerState, EscapeInTheSubmenuClosesOnlyIt) {
  WhenPickerState picker(inputs({TaskWhenSlot::morning}));
  EXPECT_FALSE(picker.highlightedIndex());
  EXPECT_FALSE(picker.openSubmenu()) << "nothing highlighted";
  // The first step from no highlight lands on row 0, the Today row, which with morning enabled is
  // the one that owns a submenu.
  picker.moveHighlight(1);
  EXPECT_TRUE(picker.openSubmenu());
  EXPECT_TRUE(picker.closeSubmenu());
  EXPECT_FALSE(picker.closeSubmenu()) << "the second Escape goes to the host";

  // Moving the highlight off the Today row also closes its submenu.
  picker.openSubmenu();
  picker.moveHighlight(1);
  EXPECT_FALSE(picker.submenuOpen()) << "leaving the Today row closes it";
}

TEST(WhenPickerState, ThePointerOpensTheSubmenuOnTodayAndAsksForItsCloseElsewhere) {
  WhenPickerState picker(inputs({TaskWhenSlot::morning}));
  // Hovering Today opens its submenu and returns false, since nothing is left for the view to do.
  EXPECT_FALSE(picker.hover(0));
  EXPECT_TRUE(picker.submenuOpen());
  EXPECT_TRUE(picker.hover(1)) << "the view closes it after its delay";
  EXPECT_TRUE(picker.submenuOpen());
  EXPECT_EQ(picker.highlightedIndex(), 1u);
  picker.closeSubmenu();
  // With the submenu already closed, hovering another row returns false because there is nothing
  // to close.
  EXPECT_FALSE(picker.hover(2));
  // Toggling the submenu also moves the highlight onto the Today row that owns it.
  picker.toggleSubmenu();
  EXPECT_TRUE(picker.submenuOpen());
  EXPECT_EQ(picker.highlightedIndex(), 0u) << "the chevron highlights its row";
  picker.toggleSubmenu();
  EXPECT_FALSE(picker.submenuOpen());
  picker.hover(99);
  EXPECT_EQ(picker.highlightedIndex(), 0u) << "a row that is not listed changes nothing";
}

TEST(WhenPickerState, WithoutMorningOrAfternoonTheForwardArrowIsNotTaken) {
  WhenPickerState picker(inputs({TaskWhenSlot::evening}));
  // With only evening enabled, Today is a plain row and has no submenu to open. The next row is
  // "This evening", which chooses today with the evening slot.
  picker.moveHighlight(1);
  EXPECT_FALSE(picker.openSubmenu());
  picker.moveHighlight(1);
  EXPECT_EQ(picker.activateHighlighted(), chosen(kMonday, TaskWhenSlot::evening));
}

TEST(WhenPickerState, TypingHighlightsTheFirstRowAndEnterChoosesIt) {
  WhenPickerState picker(inputs({}, TaskWhenValue{TaskWhenSomeday{}}));
  // Setting a query highlights the first of the new rows, and Enter then chooses it: "tomorrow"
  // gives 10 March with the day slot.
  picker.setQuery(u"tomorrow");
  EXPECT_EQ(picker.highlightedIndex(), 0u);
  EXPECT_EQ(picker.activateHighlighted(),
            chosen(2026y / March / 10, TaskWhenSlot::day));
  picker.moveHighlight(-1);
  EXPECT_EQ(picker.highlightedIndex(), 0u) << "one row wraps onto itself";

  // "clear" yields a row only because the current value is Someday.
  picker.setQuery(u"clear");
  EXPECT_EQ(picker.activateHighlighted(), WhenActivation{WhenCleared{}});
  // Emptying the query leaves nothing highlighted, which is why the next Up lands on the last row,
  // "Clear date".
  picker.setQuery(u"");
  picker.moveHighlight(-1);
  EXPECT_EQ(picker.activateHighlighted(), WhenActivation{WhenCleared{}}) << "Up from nothing takes the last row";
}

TEST(WhenPickerState, PickADateTogglesTheCalendar) {
  // A current date that is not today starts with the calendar expanded. Entry 2 is pick-date,
  // because the menu without slots is Today, Someday, Pick a date.
  WhenPickerState dated(inputs({}, TaskWhenValue{TaskWhenDate{2026y / April / 1, TaskWhenSlot::day}}));
  EXPECT_TRUE(dated.calendarExpanded());
  const WhenMenuEntry pickDate = dated.entries()[2];
  // Activating pick-date only collapses the calendar, and it returns WhenNothing rather than a
  // choice.
  EXPECT_EQ(dated.activate(pickDate), WhenActivation{WhenNothing{}});
  EXPECT_FALSE(dated.calendarExpanded());
}

}  // namespace
}  // namespace velmo
