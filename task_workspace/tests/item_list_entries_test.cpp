/*
 * Tests buildItemListEntries, planEntryEdits and sectionTaskCountText. Entries form a flat list of
 * keyed rows built from sections, keyed as kind, a colon and an id, with gaps opened when a drag
 * is owned by the list. planEntryEdits is checked both by exact expected edits and by replaying
 * its edits with applyEdits.
 */
#include "velmo/task_workspace/item_list_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace velmo {
namespace {

using Keys = std::vector<std::string>;

std::vector<ItemSection> sampleSections() {
  // s1 has three items, s2 one item and s3 none.
  return {{"s1", "One", {"a", "b", "c"}}, {"s2", "Two", {"d"}}, {"s3", "Three", {}}};
}

Keys keysOf(const std::vector<ItemListEntry>& entries) {
  Keys keys;
  for (const auto& entry : entries) keys.push_back(entry.key());
  return keys;
}

const ItemListEntry& entry(const std::vector<ItemListEntry>& entries, const std::string& key) {
  // Callers pass only keys they know are present.
  return *std::ranges::find_if(entries, [&](const ItemListEntry& e) { return e.key() == key; });
}

TEST(ItemListEntriesTest, SequenceWithoutADrag) {
  const auto entries = buildItemListEntries(sampleSections(), 24, nullptr);
  // Each section gives a header, its rows and a footer, with a separator before every section but
  // the first; an empty section still gets a header and footer.
  EXPECT_EQ(keysOf(entries), (Keys{"sectionHeader:s1", "itemRow:a", "itemRow:b", "itemRow:c", "sectionFooter:s1",
                                   "sectionSeparator:s2", "sectionHeader:s2", "itemRow:d", "sectionFooter:s2",
                                   "sectionSeparator:s3", "sectionHeader:s3", "sectionFooter:s3"}));
  EXPECT_EQ(entry(entries, "sectionSeparator:s2").height, 24);
  EXPECT_TRUE(std::ranges::none_of(entries, [](const ItemListEntry& e) { return e.gap.active || e.gap.height > 0; }));
}

TEST(ItemListEntriesTest, AnItemDragOpensOneGapInTheHoveredSection) {
  // The gap height is 40, and the loop below overrides hover and hasDrop per case.
  ItemListOwnedDrag drag{DragKind::items, {"b"}, ListHoverTarget{"s1", 1}, 40, true, false};
  struct Case {
    const char* name;
    std::optional<ListHoverTarget> hover;
    bool hasDrop;
    std::string activeKey;
  };
  // Hover indexes count visible rows with b removed: in s1, 0 is before a, 1 is b's own place
  // before c and 2 is the footer.
  const std::vector<Case> cases{
      {"at the dragged row's own place", ListHoverTarget{"s1", 1}, true, "itemRow:b"},
      {"before the first row", ListHoverTarget{"s1", 0}, true, "itemRow:a"},
      {"after the last row", ListHoverTarget{"s1", 2}, true, "sectionFooter:s1"},
      {"another section's end", ListHoverTarget{"s2", 1}, true, "sectionFooter:s2"},
      {"no drop there", ListHoverTarget{"s2", 0}, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    drag.hover = c.hover;
    drag.hasDrop = c.hasDrop;
    const auto entries = buildItemListEntries(sampleSections(), 24, &drag);
    Keys active;
    for (const auto& e : entries) {
      if (e.gap.active) active.push_back(e.key());
    }
    EXPECT_EQ(active, c.activeKey.empty() ? Keys{} : Keys{c.activeKey});
    EXPECT_TRUE(entry(entries, "itemRow:b").isPlaceholder);
    // visibleIndex skips the placeholder b, so c is second.
    EXPECT_EQ(entry(entries, "itemRow:c").visibleIndex, 1);  // b does not count
    const double openHeight = c.hasDrop ? 40 : 0;
    // The first row of the hovered section carries the full gap height even when another entry's
    // gap is the active one, and 0 without a drop.
    EXPECT_EQ(entry(entries, "itemRow:" + std::string(c.hover->sectionId == "s1" ? "a" : "d")).gap.height, openHeight);
  }
}

TEST(ItemListEntriesTest, ASectionDragPutsGapsBetweenTheOtherSections) {
  // A section drag of s2 with gap height 44.
  ItemListOwnedDrag drag{DragKind::section, {"s2"}, ListHoverTarget{"s2", 2}, 44, true, true};
  const auto entries = buildItemListEntries(sampleSections(), 24, &drag);
  // No insertion gap sits before the dragged s2, and the trailing pair comes spacer first, then
  // gap.
  EXPECT_EQ(keysOf(entries),
            (Keys{"sectionInsertionGap:s1", "sectionInsertionSpacer:s1", "sectionHeader:s1", "itemRow:a", "itemRow:b",
                  "itemRow:c", "sectionFooter:s1", "sectionSeparator:s2", "sectionHeader:s2", "itemRow:d",
                  "sectionFooter:s2", "sectionSeparator:s3", "sectionInsertionGap:s3", "sectionInsertionSpacer:s3",
                  "sectionHeader:s3", "sectionFooter:s3", "trailingSectionInsertionSpacer:",
                  "trailingSectionInsertionGap:"}));
  EXPECT_TRUE(entry(entries, "itemRow:d").inDraggedSection);
  const auto& trailing = entry(entries, "trailingSectionInsertionGap:");
  // Section index 2 counts sections without s2, so [s1, s3] puts it after the last section, on the
  // trailing gap.
  EXPECT_TRUE(trailing.gap.active);
  EXPECT_TRUE(trailing.gap.isDropTarget);
  EXPECT_EQ(trailing.gap.placeholderKey, kSectionInsertionPlaceholderKey);
  EXPECT_TRUE(entry(entries, "trailingSectionInsertionSpacer:").visible);
  EXPECT_FALSE(entry(entries, "sectionInsertionSpacer:s1").visible);
}

// Replays edits in order, each against the previous result: remove deletes count keys at from,
// insert copies count keys of target starting at from into position to, and move relocates one key
// from from to to.
Keys applyEdits(Keys keys, const std::vector<EntryEdit>& edits, const Keys& target) {
  for (const auto& edit : edits) {
    switch (edit.kind) {
      case EntryEdit::Kind::remove:
        keys.erase(keys.begin() + edit.from, keys.begin() + edit.from + edit.count);
        break;
      case EntryEdit::Kind::insert: {
        Keys inserted;
        for (int i = 0; i < edit.count; ++i) inserted.push_back(target[static_cast<std::size_t>(edit.from + i)]);
        keys.insert(keys.begin() + edit.to, inserted.begin(), inserted.end());
        break;
      }
      case EntryEdit::Kind::move: {
        auto key = keys[static_cast<std::size_t>(edit.from)];
        keys.erase(keys.begin() + edit.from);
        keys.insert(keys.begin() + edit.to, key);
        break;
      }
    }
  }
  return keys;
}

TEST(EntryEditsTest, SmallestEditsForCommonChanges) {
  struct Case {
    const char* name;
    Keys from, to;
    std::vector<EntryEdit> expected;
  };
  using K = EntryEdit::Kind;
  // Edits read as kind, from, to and count; moving one key is a single move, not a remove and
  // insert.
  const std::vector<Case> cases{
      {"same", {"a", "b"}, {"a", "b"}, {}},
      {"one moved to the end", {"a", "b", "c", "d"}, {"b", "c", "d", "a"}, {{K::move, 0, 3, 1}}},
      {"one moved to the front", {"a", "b", "c", "d"}, {"d", "a", "b", "c"}, {{K::move, 3, 0, 1}}},
      {"a run removed", {"a", "b", "c", "d"}, {"a", "d"}, {{K::remove, 1, 0, 2}}},
      {"a run inserted", {"a", "d"}, {"a", "b", "c", "d"}, {{K::insert, 1, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(planEntryEdits(c.from, c.to), c.expected);
  }
}

// Random subsets of k0 to k11, shuffled or sorted, with a fixed seed so any failing round repeats.
TEST(EntryEditsTest, EditsAlwaysReachTheNewSequence) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    Keys from, to;
    for (int i = 0; i < 12; ++i) {
      if (random() % 4) from.push_back("k" + std::to_string(i));
      if (random() % 4) to.push_back("k" + std::to_string(i));
    }
    std::shuffle(to.begin(), to.end(), random);
    // Every third round is sorted to cover targets that stay mostly in order.
    if (round % 3 == 0) std::sort(to.begin(), to.end());
    EXPECT_EQ(applyEdits(from, planEntryEdits(from, to), to), to) << "round " << round;
  }
}

TEST(ItemListEntriesTest, SectionTaskCount) {
  // Only a count of 1 takes the singular.
  EXPECT_EQ(sectionTaskCountText(1), "1 task");
  EXPECT_EQ(sectionTaskCountText(0), "0 tasks");
  EXPECT_EQ(sectionTaskCountText(12), "12 tasks");
}

}  // namespace
}  // namespace velmo
