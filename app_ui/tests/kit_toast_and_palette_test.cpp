/*
 * Exercises the kit's toast and command-palette state without any view. Toast ids are reconciled
 * into a column of slots, with the overflow counted as hidden, and a dismissed toast keeps its
 * slot, marked leaving, until finishToastExit removes it. The countdown keeps what is left across
 * pause and resume. The palette turns groups of items into entries with pixel offsets, handles
 * keys over them, announces result counts and keeps or resets the highlight when groups change.
 */
#include <gtest/gtest.h>

#include "velmo/app_ui/kit/command_palette_rules.h"
#include "velmo/app_ui/kit/toast_rules.h"

namespace velmo::kit {
namespace {

using namespace std::chrono_literals;

// Of five ids the oldest, a, is hidden; once c is dismissed it stays in place marked leaving and a
// returns at the bottom, and finishing c's exit drops its slot but returns false.
TEST(ToastColumn, FifthToastHidesTheOldestAndComesBackAtTheBottom) {
  ToastColumnState state;
  reconcileToastSlots(state, {"a", "b", "c", "d", "e"});
  EXPECT_EQ(state.hiddenCount, 1u);
  EXPECT_EQ(hiddenToastsLabel(state.hiddenCount), "+1 more");
  ASSERT_EQ(state.slots.size(), 4u);
  EXPECT_EQ(state.slots.front().id, "b");

  reconcileToastSlots(state, {"a", "b", "d", "e"});  // c dismissed
  EXPECT_EQ(state.hiddenCount, 0u);
  EXPECT_EQ(hiddenToastsLabel(0), "");
  const std::vector<ToastSlot> expected{{"b", false}, {"c", true}, {"d", false}, {"e", false}, {"a", false}};
  EXPECT_EQ(state.slots, expected);
  EXPECT_FALSE(finishToastExit(state, "c"));
  EXPECT_EQ(state.slots.size(), 4u);
}

// A toast shown again while leaving loses the mark and survives finishToastExit; once the column
// empties, finishing returns true, even when repeated.
TEST(ToastColumn, ShownAgainBeforeItsExitEndsKeepsItsSlot) {
  ToastColumnState state;
  reconcileToastSlots(state, {"a"});
  reconcileToastSlots(state, {});
  EXPECT_TRUE(state.slots[0].leaving);
  reconcileToastSlots(state, {"a"});
  EXPECT_FALSE(state.slots[0].leaving);
  EXPECT_FALSE(finishToastExit(state, "a"));  // brought back: stays
  reconcileToastSlots(state, {});
  EXPECT_TRUE(finishToastExit(state, "a"));  // empty column: hover is cleared
  EXPECT_TRUE(finishToastExit(state, "a"));  // a second exit changes nothing
}

// Pausing 3 s into 5 s leaves 2000 ms, which resume returns however long the pause; resume while
// running, or a restart without a duration or paused, returns nothing.
TEST(ToastCountdown, PauseKeepsWhatIsLeft) {
  const auto t0 = std::chrono::steady_clock::time_point{};
  ToastCountdown countdown;
  EXPECT_EQ(countdown.restart(5000ms, false, t0), 5000ms);
  EXPECT_EQ(countdown.resume(t0 + 1s), std::nullopt);  // already running
  countdown.pause(t0 + 3s);
  EXPECT_EQ(countdown.remaining(), 2000ms);
  EXPECT_EQ(countdown.resume(t0 + 10s), 2000ms);
  EXPECT_EQ(countdown.restart(std::nullopt, false, t0), std::nullopt);  // no duration: never times out
  EXPECT_EQ(countdown.restart(4000ms, true, t0), std::nullopt);         // paused at start
  EXPECT_EQ(countdown.resume(t0), 4000ms);
}

// Ids starting with s get the flag that the offsets below treat as a 48-high row with a subtitle.
std::vector<PaletteGroupInfo> groups(std::initializer_list<std::pair<const char*, std::vector<const char*>>> spec) {
  std::vector<PaletteGroupInfo> result;
  for (const auto& [id, items] : spec) {
    PaletteGroupInfo group{id, {}};
    for (const char* item : items) group.items.push_back({item, std::string(item).starts_with("s")});
    result.push_back(group);
  }
  return result;
}

// Offsets start at a top inset of 6; a heading takes 32, a plain row 36 and a subtitled row 48, so
// 74 + 48 = 122, and the extent adds the last heading, row and a bottom inset of 6 to reach 196.
TEST(CommandPalette, EntriesOffsetsAndEmptyGroups) {
  CommandPaletteState palette;
  palette.setGroups(groups({{"tasks", {"a", "sb"}}, {"empty", {}}, {"lists", {"c"}}}));
  const auto& entries = palette.entries();
  ASSERT_EQ(entries.size(), 5u);  // no heading for the empty group
  EXPECT_EQ(entries[0].start, 6);
  EXPECT_EQ(entries[1].start, 38);
  EXPECT_EQ(entries[2].start, 74);
  EXPECT_EQ(entries[3].start, 122);  // after a 48 row with a subtitle
  EXPECT_EQ(palette.contentExtent(), 122 + 32 + 36 + 6);
  EXPECT_EQ(paletteFloatingListHeight(2000, 1000), 420);
  EXPECT_EQ(paletteFloatingListHeight(2000, 500), 300);
  EXPECT_EQ(paletteFloatingListHeight(100, 500), 100);
}

// Up and Down wrap, Ctrl+N moves down, and Shift, Alt or an active composition (last flag) leave
// the key unhandled; Enter reports activate through the optional out-parameter.
TEST(CommandPalette, KeysWrapAndAreConsumedOnAnEmptyList) {
  CommandPaletteState palette;
  palette.setGroups(groups({{"g", {"a", "b", "c"}}}));
  EXPECT_TRUE(palette.handleKey(KitKey::up, {}, false));
  EXPECT_EQ(palette.highlighted(), 2u);
  EXPECT_TRUE(palette.handleKey(KitKey::down, {}, false));
  EXPECT_EQ(palette.highlighted(), 0u);
  EXPECT_TRUE(palette.handleKey(KitKey::letterN, {.control = true}, false));
  EXPECT_EQ(palette.highlighted(), 1u);
  EXPECT_FALSE(palette.handleKey(KitKey::down, {.shift = true}, false));
  EXPECT_FALSE(palette.handleKey(KitKey::down, {.alt = true}, false));
  EXPECT_FALSE(palette.handleKey(KitKey::down, {}, true));  // composing
  EXPECT_TRUE(palette.handleKey(KitKey::end, {}, false));
  EXPECT_EQ(palette.highlighted(), 2u);
  PaletteKeyAction action;
  EXPECT_TRUE(palette.handleKey(KitKey::enter, {}, false, &action));
  EXPECT_EQ(action, PaletteKeyAction::activate);

  CommandPaletteState empty;
  empty.setGroups({});
  EXPECT_TRUE(empty.handleKey(KitKey::down, {}, false));
  EXPECT_TRUE(empty.handleKey(KitKey::home, {}, false));
  EXPECT_EQ(empty.highlighted(), 0u);
}

// setGroups returns an announcement when the count changes or the query has changed; otherwise the
// highlight follows its item by id, c moving from 2 to 1, and falls back to 0 when the item is
// gone.
TEST(CommandPalette, AnnouncementsAndKeptHighlight) {
  CommandPaletteState palette;
  EXPECT_EQ(palette.setGroups(groups({{"g", {"a", "b", "c"}}})), "3 results");  // count changed
  palette.queryChanged();
  EXPECT_EQ(palette.setGroups(groups({{"g", {"a"}}})), "1 result");
  palette.queryChanged();
  EXPECT_EQ(palette.setGroups({}), "No results");
  // A data update after a move keeps the item by id; same count: no announcement.
  palette.setGroups(groups({{"g", {"a", "b", "c"}}}));
  palette.moveHighlight(2);
  EXPECT_EQ(palette.setGroups(groups({{"g", {"x", "c", "y"}}})), std::nullopt);
  EXPECT_EQ(palette.highlighted(), 1u);
  EXPECT_EQ(palette.setGroups(groups({{"g", {"x", "z", "y"}}})), std::nullopt);
  EXPECT_EQ(palette.highlighted(), 0u);  // vanished: back to the first
  // Typing resets the highlight even when the item stays.
  palette.moveHighlight(2);
  palette.queryChanged();
  EXPECT_EQ(palette.setGroups(groups({{"g", {"x", "z", "y"}}})), "3 results");
  EXPECT_EQ(palette.highlighted(), 0u);
}

// The offset scrolls so the highlight's bottom meets the viewport's (250 − 100 = 150), and for a
// group's first item up to its heading (182); the first item scrolls to 0 and a visible one needs
// nothing.
TEST(CommandPalette, RevealBringsTheGroupHeadingIntoView) {
  CommandPaletteState palette;
  palette.setGroups(groups({{"one", {"a", "b", "c", "d"}}, {"two", {"e", "f"}}}));
  // Entries: h(6) a(38) b(74) c(110) d(146) h(182) e(214) f(250); extent 292.
  palette.moveHighlight(4);  // e, first of group two
  EXPECT_EQ(palette.revealOffset(0, 100), 150.0);
  EXPECT_EQ(palette.revealOffset(200, 100), 182.0);  // heading above it shows
  palette.moveHighlight(0);
  EXPECT_EQ(palette.revealOffset(120, 100), 0.0);  // the very first: top inset too
  palette.moveHighlight(1);
  EXPECT_EQ(palette.revealOffset(20, 100), std::nullopt);
  EXPECT_TRUE(paletteHighlightRangeValid(0, 3, 3));
  EXPECT_FALSE(paletteHighlightRangeValid(2, 2, 3));
  EXPECT_FALSE(paletteHighlightRangeValid(-1, 2, 3));
  EXPECT_FALSE(paletteHighlightRangeValid(1, 4, 3));
}

}  // namespace
}  // namespace velmo::kit
