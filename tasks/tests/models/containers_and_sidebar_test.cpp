/*
 * Tests model types of the task lists. Project and Area derive their availability from status,
 * trash and a given flag, and a project collapses repeated tags by id. Tag colours and icon keys
 * parse only from their exact stored text. Sidebar keys encode to and decode from "system:" and
 * "smart:" texts, placements compare every field, and there is a fixed list of default placements.
 */
#include <gtest/gtest.h>

#include "velmo/tasks/models/project.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/tag.h"

namespace velmo {
namespace {

Tag tag(std::string id, std::string name) { return Tag{.id = std::move(id), .name = std::move(name)}; }

TEST(ProjectTest, AvailabilityFollowsStatusAndTrash) {
  struct Case {
    ProjectStatus status;
    bool trashed;
    std::optional<bool> given;
    bool available;
  };
  // A project is available only when active, not trashed and not given false; a given true cannot
  // override a completed status or trash.
  const Case cases[] = {
      {ProjectStatus::completed, false, true, false},
      {ProjectStatus::active, false, std::nullopt, true},
      {ProjectStatus::active, false, false, false},
      {ProjectStatus::active, true, true, false},
      {ProjectStatus::canceled, false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    const Project project({.id = "p", .title = "P", .status = c.status, .isTrashed = c.trashed, .isAvailable = c.given});
    EXPECT_EQ(project.isAvailable, c.available) << toString(c.status) << " trashed=" << c.trashed;
  }
  // An archived area is unavailable.
  EXPECT_FALSE(Area({.id = "a", .title = "A", .status = AreaStatus::archived}).isAvailable);
}

TEST(ProjectTest, RepeatedTagsCollapseIntoTheFirstPositionHoldingTheLast) {
  // Tag id "1" appears twice: it keeps its first position but carries the last entry's name "A'".
  const Project project({.id = "p", .title = "P", .tags = {tag("1", "A"), tag("2", "B"), tag("1", "A'")}});
  ASSERT_EQ(project.tags.size(), 2u);
  EXPECT_EQ(project.tags[0].name, "A'");
  EXPECT_EQ(project.tags[1].name, "B");
  // tagIds follows the collapsed order, and name() returns the title.
  EXPECT_EQ(project.tagIds(), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(project.name(), "P");
}

TEST(TagTest, ColoursReadOnlyTheirExactStoredText) {
  // Matching is case-sensitive, so "Red" and a missing key both give none.
  EXPECT_EQ(tagColorFromStorageKey("red"), TagColor::red);
  EXPECT_EQ(tagColorFromStorageKey("Red"), std::nullopt);
  EXPECT_EQ(tagColorFromStorageKey(std::nullopt), std::nullopt);
  EXPECT_EQ(toString(TagColor::sky), "TagColor.sky");
  // Absent fields print as null, the colour prints without its type prefix, and isAvailable
  // defaults to true.
  EXPECT_EQ(toString(Tag{.id = "t", .name = "Home", .color = TagColor::mint, .sortKey = "1"}),
            "Tag(id: t, name: Home, parentTagId: null, shortcut: null, color: mint, sortKey: 1, isAvailable: true)");
}

TEST(SidebarTest, KeysDecodeOnlyFromTheirExactForms) {
  EXPECT_EQ(SidebarItemKeyCodec::tryDecode("system:today"), SidebarItemKey(SystemTaskListSidebarKey{SystemTaskListId::today}));
  // Only exact forms decode: the prefix is case-sensitive, an empty smart id is refused, and
  // "inbox" is not accepted as a system key.
  for (const char* text : {"system:inbox", "system:", "SYSTEM:today", "smart:", "today", ""}) {
    EXPECT_EQ(SidebarItemKeyCodec::tryDecode(text), std::nullopt) << text;
  }
  const auto smart = SidebarItemKeyCodec::tryDecode("smart:x");
  ASSERT_TRUE(smart.has_value());
  EXPECT_EQ(*smart, SidebarItemKey(SmartListSidebarKey{"x"}));
  // Encoding a decoded key gives back the same text.
  EXPECT_EQ(SidebarItemKeyCodec::encode(*smart), "smart:x");
  EXPECT_EQ(toString(SidebarItemKey(SystemTaskListSidebarKey{SystemTaskListId::logbook})),
            "SystemTaskListSidebarKey(logbook)");
  EXPECT_EQ(toString(SystemTaskListId::upcoming), "SystemTaskListId.upcoming");
}

TEST(SidebarTest, PlacementsCompareEveryField) {
  // The two placements differ only in position, which is enough to make them unequal.
  const SidebarPlacement a{SmartListSidebarKey{"s"}, SidebarRegion::shown, 0};
  SidebarPlacement b = a;
  b.position = 1;
  EXPECT_NE(a, b);
  EXPECT_EQ(toString(b), "SidebarPlacement(SmartListSidebarKey(s), SidebarRegion.shown, 1)");

  const auto& defaults = defaultSidebarPlacements();
  // Seven defaults; logbook at index 6 has position 4, so position is not the index in the list.
  ASSERT_EQ(defaults.size(), 7u);
  EXPECT_EQ(defaults[1], (SidebarPlacement{SystemTaskListSidebarKey{SystemTaskListId::upcoming}, SidebarRegion::shown, 1}));
  EXPECT_EQ(defaults[6], (SidebarPlacement{SystemTaskListSidebarKey{SystemTaskListId::logbook}, SidebarRegion::hidden, 4}));
}

}  // namespace
}  // namespace velmo
