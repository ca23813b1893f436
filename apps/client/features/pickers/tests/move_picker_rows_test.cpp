/*
 * Tests move-destination filtering: labels are matched ignoring case after the query is trimmed,
 * the empty message echoes the lowercased query, and the divider after the None row is shown only
 * when the query is empty. Also tests destination equality and the keys built from destinations.
 */
#include "velmo/pickers/move_picker_rows.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Each row is a label, a destination and an indent depth. "Shopping list" is a section inside the
// Kitchen project at depth 2.
const std::vector<MoveDestinationRow> kDestinations{
    {"Inbox", TaskMovementInbox{}, 0},
    {"None", TaskMovementNone{}, 0},
    {"Home", TaskMovementArea{"home"}, 0},
    {"Kitchen", TaskMovementProject{"kitchen", std::nullopt}, 1},
    {"Shopping list", TaskMovementProject{"kitchen", "shop"}, 2},
};

std::vector<std::string> labels(const MovePickerRows& shown) {
  std::vector<std::string> result;
  for (const auto& row : shown.rows) result.push_back(row.label);
  return result;
}

TEST(MovePickerRows, FiltersByLabelIgnoringCase) {
  // " IN " is trimmed and lowercased to "in", which matches "Inbox" and the "in" inside
  // "Shopping".
  EXPECT_EQ(labels(filterMoveDestinations(kDestinations, " IN ")),
            (std::vector<std::string>{"Inbox", "Shopping list"}));
  const auto section = filterMoveDestinations(kDestinations, "list");
  ASSERT_EQ(section.rows.size(), 1u);
  EXPECT_EQ(section.rows[0].depth, 2);

  const auto nothing = filterMoveDestinations(kDestinations, "Garage");
  EXPECT_TRUE(nothing.rows.empty());
  // The message echoes the query lowercased: "Garage" becomes "garage".
  EXPECT_EQ(nothing.emptyMessage, "No destinations match \"garage\".");

  EXPECT_TRUE(filterMoveDestinations(kDestinations, "").dividerAfterNone);
  // Any non-empty query drops the divider, even when it matches the None row.
  EXPECT_FALSE(filterMoveDestinations(kDestinations, "none").dividerAfterNone);
}

TEST(MovePickerRows, CurrentDestinationAndKeys) {
  const TaskMovementDestination project = TaskMovementProject{"kitchen", std::nullopt};
  const TaskMovementDestination section = TaskMovementProject{"kitchen", "shop"};
  EXPECT_TRUE(sameMoveDestination(project, project));
  EXPECT_FALSE(sameMoveDestination(project, section));
  // An empty destination never equals a set one.
  EXPECT_FALSE(sameMoveDestination(project, std::nullopt));
  EXPECT_EQ(moveDestinationKey(section), "project:kitchen:section:shop");
  EXPECT_EQ(moveDestinationKey(TaskMovementArea{"home"}), "area:home");
  EXPECT_EQ(moveDestinationKey(TaskMovementInbox{}), "inbox");
}

}  // namespace
}  // namespace velmo
