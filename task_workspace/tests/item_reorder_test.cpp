/*
 * Tests the pure reorder helpers: finding an insertion slot from a y position, turning a section
 * snapshot into an index under scrolling, computing item and section moves, and picking dragged
 * ids and a starting index.
 */
#include "velmo/task_workspace/item_reorder.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using Ids = std::vector<std::string>;

TEST(ItemReorderTest, InsertionTargetForY) {
  // s1 starts at y 100 with row boundaries at 120 and 160; s2 starts at 200 with a boundary at
  // 220. y 119 is before s1's first boundary, so it gives index 0. y 199 is past both boundaries,
  // giving 2. y 50, above every section, still falls in s1.
  const std::vector<SectionInsertionSlot> slots{{"s1", 100, {120, 160}}, {"s2", 200, {220}}};
  struct Case {
    double y;
    ListInsertionTarget expected;
  };
  for (auto c : {Case{50, {"s1", 0}}, Case{119, {"s1", 0}}, Case{120, {"s1", 1}}, Case{199, {"s1", 2}},
                 Case{200, {"s2", 0}}, Case{500, {"s2", 1}}}) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(insertionTargetForY(slots, c.y), c.expected);
  }
  EXPECT_EQ(insertionTargetForY({}, 10), std::nullopt);
}

TEST(ItemReorderTest, SectionIndexFollowsScrolling) {
  const SectionInsertionSnapshot snapshot{{{150, 0}, {350, 1}}, 0, 2, 1};
  EXPECT_EQ(sectionInsertionIndexForY(snapshot, 0, 100), 0);
  EXPECT_EQ(sectionInsertionIndexForY(snapshot, 0, 300), 1);
  EXPECT_EQ(sectionInsertionIndexForY(snapshot, 100, 300), 2);  // boundaries moved up by 100
  EXPECT_EQ(sectionInsertionIndexForY(snapshot, 0, 400), 2);
  // With no boundaries, the result is the snapshot's last value, 3.
  EXPECT_EQ(sectionInsertionIndexForY({{}, 0, 5, 3}, 0, 400), 3);
}

TEST(ItemReorderTest, ItemReorder) {
  const Ids section{"a", "b", "c", "d", "e"};
  struct Case {
    const char* name;
    int index;
    Ids dragged;
    Ids sectionIds;
    std::optional<ItemMoveOperation> expected;
  };
  // Dropping b back at 1 is no move. d and b come out in section order. Index 99 is clamped to 4,
  // the count of the other rows. An unknown id gives no move.
  const std::vector<Case> cases{
      {"back to its own place", 1, {"b"}, section, std::nullopt},
      {"second and fourth at 1", 1, {"d", "b"}, section, ItemMoveOperation{{"b", "d"}, "s", 1}},
      {"clamped to the end", 99, {"a"}, section, ItemMoveOperation{{"a"}, "s", 4}},
      {"from another section", 0, {"x"}, {"c", "d"}, ItemMoveOperation{{"x"}, "s", 0}},
      {"nothing dragged that exists", 0, {"zz"}, section, std::nullopt},
  };
  // The full id list, against which dragged ids are checked; zz is not in it.
  const Ids all{"a", "b", "c", "d", "e", "x"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(computeItemReorder(c.index, "s", c.dragged, all, c.sectionIds), c.expected);
  }
}

TEST(ItemReorderTest, SectionReorderAndDragStart) {
  const Ids sections{"s1", "s2", "s3"};
  EXPECT_EQ(computeSectionReorder(1, "s1", sections), (SectionMoveOperation{"s1", 1}));
  // s1 to index 0 is its own place, so no move; an unknown section gives none either.
  EXPECT_EQ(computeSectionReorder(0, "s1", sections), std::nullopt);
  EXPECT_EQ(computeSectionReorder(2, "s1", sections), (SectionMoveOperation{"s1", 2}));
  EXPECT_EQ(computeSectionReorder(0, "zz", sections), std::nullopt);

  // When the anchor c is selected, the selection is dragged in list order and the unknown zz is
  // dropped. An unselected anchor drags alone.
  EXPECT_EQ(draggedItemIdsForAnchor("c", {"a", "b", "c"}, {"c", "zz", "a"}), (Ids{"a", "c"}));
  EXPECT_EQ(draggedItemIdsForAnchor("b", {"a", "b", "c"}, {"c", "a"}), (Ids{"b"}));
  // The start is the first dragged row's place, b at 1. When no dragged row is in the section, it
  // is the section's length, 2.
  EXPECT_EQ(initialInsertionIndex({"c", "b"}, {"a", "b", "c"}), 1);
  EXPECT_EQ(initialInsertionIndex({"x"}, {"a", "b"}), 2);
}

}  // namespace
}  // namespace velmo
