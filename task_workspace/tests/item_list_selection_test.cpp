/*
 * Tests ItemListLayout, ItemListSelection and ItemListController. The layout flattens sections
 * into stops, which are selectable headers and rows. A selection is a value of cursor, section
 * cursor, anchor and selected ids; each action returns a new one, and reconcile or pruneToVisible
 * adapt it to a changed layout. The controller forwards to an attached list handle and keeps the
 * newest request while none is attached.
 */
#include "velmo/task_workspace/item_list_selection.h"

#include <gtest/gtest.h>

#include "velmo/task_workspace/item_list_controller.h"

namespace velmo {
namespace {

using Ids = std::vector<std::string>;

// Section "s1" (selectable header) holds a, b, c; "s2" (no header stop) holds
// d; "s3" (selectable) holds e, f.
ItemListLayout sampleLayout() {
  // Each section gives whether its header is a stop, its id and its item ids.
  return ItemListLayout({{true, "s1", {"a", "b", "c"}}, {false, "s2", {"d"}}, {true, "s3", {"e", "f"}}});
}

// A row selection that never has a section cursor.
ItemListSelection rows(std::optional<std::string> cursor, std::optional<std::string> anchor, Ids selected) {
  return ItemListSelection(std::move(cursor), std::nullopt, std::move(anchor), selected);
}

TEST(ItemListLayoutTest, StopsAndIndexes) {
  const auto layout = sampleLayout();
  // s1 header, a, b, c, d, s3 header, e, f make 8; the s2 header is no stop.
  ASSERT_EQ(layout.stops().size(), 8u);
  EXPECT_EQ(layout.stops()[0], (ItemListStop{"s1", true}));
  EXPECT_EQ(layout.stops()[4], (ItemListStop{"d", false}));
  // Stops match on id and header flag together, so the s2 header gives -1.
  EXPECT_EQ(layout.indexOfStop({"s3", true}), 5);
  EXPECT_EQ(layout.indexOfStop({"s2", true}), -1);
  EXPECT_EQ(layout.sectionIdOf("d"), "s2");
  // indexOfItem counts rows only: a, b, c, d, e puts e at 4.
  EXPECT_EQ(layout.indexOfItem("e"), 4u);
  // a and e both lie two rows from c and e wins; limited to s1 only a qualifies, and an unknown id
  // gives nullopt.
  EXPECT_EQ(layout.nearestSurvivor("c", {"a", "e"}), "e");
  EXPECT_EQ(layout.nearestSurvivor("c", {"a", "e"}, "s1"), "a");
  EXPECT_EQ(layout.nearestSurvivor("zz", {"a"}), std::nullopt);
}

TEST(ItemListSelectionTest, ASectionCursorStandsAlone) {
  // Setting a section cursor drops the row cursor, anchor and selection.
  EXPECT_EQ(ItemListSelection("a", "s1", "a", {"a"}), ItemListSelection::sectionCursor("s1"));
  EXPECT_EQ(rows("a", "a", {"a", "b"}), rows("a", "a", {"b", "a"}));  // the selected ids compare as a set
}

TEST(ItemListSelectionTest, Actions) {
  const auto layout = sampleLayout();
  const ItemListSelection none;
  const auto onB = ItemListSelection::replace("b");
  struct Case {
    const char* name;
    ItemListSelection result;
    ItemListSelection expected;
  };
  // From nothing, moves start before the first stop and clamp, so +1 and -1 reach the s1 header
  // and +3 reaches b. Moving onto a row replaces the selection with it, and onto a header gives a
  // section cursor. moveSection skips s2 and from nothing backwards goes to s3. Toggle and a new
  // range move cursor and anchor, and a vanished anchor selects only the target. selectAll from a
  // header anchors a. Dragging from inside a selection keeps it.
  const std::vector<Case> cases{
      {"move +1 from nothing", none.move(1, layout), ItemListSelection::sectionCursor("s1")},
      {"move -1 from nothing", none.move(-1, layout), ItemListSelection::sectionCursor("s1")},
      {"move +3 from nothing", none.move(3, layout), ItemListSelection::replace("b")},
      {"move clamps at the end", ItemListSelection::replace("f").move(1, layout), ItemListSelection::replace("f")},
      {"move over a header", ItemListSelection::replace("d").move(1, layout), ItemListSelection::sectionCursor("s3")},
      {"move to edge", onB.moveToEdge(1, layout), ItemListSelection::replace("f")},
      {"section +1 from a row", onB.moveSection(1, layout), ItemListSelection::sectionCursor("s3")},
      {"section -1 from a row", onB.moveSection(-1, layout), ItemListSelection::sectionCursor("s1")},
      {"section -1 from nothing", none.moveSection(-1, layout), ItemListSelection::sectionCursor("s3")},
      {"section past the last", ItemListSelection::replace("f").moveSection(1, layout), ItemListSelection::replace("f")},
      {"extend -1 at the first row", rows("a", "b", {"b"}).extend(-1, layout), rows("a", "b", {"a", "b"})},
      {"extend +1 from a header", ItemListSelection::sectionCursor("s3").extend(1, layout),
       ItemListSelection::replace("e")},
      {"extend from nothing", none.extend(1, layout), ItemListSelection::replace("a")},
      {"toggle adds", onB.toggle("d"), rows("d", "d", {"b", "d"})},
      {"toggle removes", rows("d", "d", {"b", "d"}).toggle("b"), rows("b", "b", {"d"})},
      {"range from the anchor", rows("c", "b", {"b"}).rangeTo("e", layout), rows("e", "b", {"b", "c", "d", "e"})},
      {"range without anchor or cursor", none.rangeTo("c", layout), rows("c", "c", {"c"})},
      {"range from a vanished anchor", rows("b", "gone", {"b"}).rangeTo("d", layout), rows("d", "gone", {"d"})},
      {"select all keeps the anchor", rows("c", "b", {"c"}).selectAll(layout),
       rows("c", "b", {"a", "b", "c", "d", "e", "f"})},
      {"select all from a header", ItemListSelection::sectionCursor("s1").selectAll(layout),
       rows("a", "a", {"a", "b", "c", "d", "e", "f"})},
      {"clear keeps the cursor", rows("c", "b", {"b", "c"}).clearSelection(), rows("c", "b", {})},
      {"drag from inside a selection", rows("c", "a", {"a", "c"}).selectForDrag("a"), rows("a", "a", {"a", "c"})},
      {"drag from outside a selection", rows("c", "a", {"a", "c"}).selectForDrag("e"), ItemListSelection::replace("e")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST(ItemListSelectionTest, ReconcileKeepsTheUsersPlaceWhenRowsGo) {
  const auto old = sampleLayout();
  struct Case {
    const char* name;
    ItemListSelection before;
    ItemListLayout after;
    ItemListSelection expected;
  };
  // A removed selected row hands the cursor to the next row in its section, else the previous one,
  // else that section's header stop, else any nearby row. With several selected, the first kept
  // row becomes cursor and anchor. A section cursor whose header is no longer a stop clears, and
  // an empty layout clears everything.
  const std::vector<Case> cases{
      {"selected cursor alone in its section goes to the header",
       ItemListSelection::replace("d"),
       ItemListLayout({{true, "s1", {"a", "b", "c"}}, {true, "s2", {}}, {true, "s3", {"e", "f"}}}),
       ItemListSelection::sectionCursor("s2")},
      {"selected cursor with neighbours goes to the next row", ItemListSelection::replace("b"),
       ItemListLayout({{true, "s1", {"a", "c"}}, {false, "s2", {"d"}}, {true, "s3", {"e", "f"}}}),
       ItemListSelection::replace("c")},
      {"at the end of its section to the previous row", ItemListSelection::replace("c"),
       ItemListLayout({{true, "s1", {"a", "b"}}, {false, "s2", {"d"}}, {true, "s3", {"e", "f"}}}),
       ItemListSelection::replace("b")},
      {"unselected cursor row moves only the cursor", rows("b", "b", {}),
       ItemListLayout({{true, "s1", {"a", "c"}}, {false, "s2", {"d"}}, {true, "s3", {"e", "f"}}}),
       rows("c", "c", {})},
      {"section without a header stop falls back to any row", ItemListSelection::replace("d"),
       ItemListLayout({{true, "s1", {"a", "b", "c"}}, {false, "s2", {}}, {true, "s3", {"e", "f"}}}),
       ItemListSelection::replace("e")},
      {"cursor of a multiple selection goes to the first kept row", rows("e", "e", {"e", "c", "a"}),
       ItemListLayout({{true, "s1", {"a", "b", "c"}}, {true, "s3", {"f"}}}), rows("a", "a", {"a", "c"})},
      {"kept cursor, anchor gone", rows("c", "b", {"b", "c"}),
       ItemListLayout({{true, "s1", {"a", "c"}}, {true, "s3", {"e", "f"}}}), rows("c", "c", {"c"})},
      {"section cursor on a section now without a stop", ItemListSelection::sectionCursor("s3"),
       ItemListLayout({{true, "s1", {"a"}}, {false, "s3", {"e"}}}), ItemListSelection()},
      {"nothing left", ItemListSelection::replace("a"), ItemListLayout(), ItemListSelection()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.before.reconcile(c.after, old), c.expected);
  }
}

TEST(ItemListSelectionTest, PruneToVisibleDropsWhatIsGone) {
  const auto layout = sampleLayout();
  // A vanished cursor leaves no cursor but keeps the anchor, and a vanished anchor is replaced by
  // the cursor.
  EXPECT_EQ(rows("zz", "b", {"b", "zz"}).pruneToVisible(layout), rows(std::nullopt, "b", {"b"}));
  EXPECT_EQ(rows("c", "zz", {"zz"}).pruneToVisible(layout), rows("c", "c", {}));
  // The section cursor is cleared even though the s1 header is a stop in this layout.
  EXPECT_EQ(ItemListSelection::sectionCursor("s1").pruneToVisible(layout), ItemListSelection());
}

// Records every call by name; selectItems notes only the first id and selection always reports x.
struct RecordingList final : ItemListHandle {
  std::vector<std::string> calls;
  void selectItem(const std::string& id) override { calls.push_back("item " + id); }
  void selectItems(const std::vector<std::string>& ids) override { calls.push_back("items " + ids.front()); }
  void selectSection(const std::string& id) override { calls.push_back("section " + id); }
  void scrollToSection(const std::string& id) override { calls.push_back("scroll " + id); }
  ItemListSelection selection() const override { return ItemListSelection::replace("x"); }
  void dismissInteraction(bool keep) override { calls.push_back(keep ? "dismiss keep" : "dismiss"); }
  bool hasKeyboardFocus() const override { return true; }
  void restoreKeyboardFocus() override { calls.push_back("focus"); }
};

TEST(ItemListControllerTest, KeepsTheNewestRequestUntilAListAttaches) {
  ItemListController controller;
  controller.selectItem("a");
  controller.selectSection("s1");
  // Only the newest request, the s1 section, is kept while detached; the scroll is dropped, the
  // selection is empty and there is no focus.
  controller.scrollToSection("s1");  // nothing to scroll yet
  EXPECT_EQ(controller.selection(), ItemListSelection());
  EXPECT_FALSE(controller.hasKeyboardFocus());
  EXPECT_EQ(controller.takePendingRequest(), std::optional<ItemListSelectionRequest>(ItemListSectionSelectionRequest{"s1"}));
  // Taking the pending request clears it, so the second take gives nothing.
  EXPECT_EQ(controller.takePendingRequest(), std::nullopt);

  RecordingList list, other;
  controller.attach(&list);
  controller.selectItems({"b"});
  controller.dismissInteraction(true);
  // Detaching a list that is not attached is ignored, so later calls still reach list.
  controller.detach(&other);  // not attached: no effect
  controller.restoreKeyboardFocus();
  EXPECT_EQ(list.calls, (std::vector<std::string>{"items b", "dismiss keep", "focus"}));
  // With a list attached, selection is read through it.
  EXPECT_EQ(controller.selection(), ItemListSelection::replace("x"));
  controller.detach(&list);
  EXPECT_EQ(controller.attachedList(), nullptr);
}

}  // namespace
}  // namespace velmo
