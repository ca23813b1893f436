/*
 * Checks the id helpers. Derived ids are name-based UUIDs, so the same inputs always give the same
 * id, while newAppId makes version 7 UUIDs that sort by the time given.
 */
#include "velmo/tasks/ids/app_ids.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace velmo {
namespace {

using namespace std::chrono;

// Each helper combines its arguments in one fixed way. Changing their order or joining would
// change these values.
TEST(AppIdsTest, DerivedIdsHashTheirExactNames) {
  // Expected values computed independently (Python's uuid.uuid5 with NAMESPACE_URL).
  EXPECT_EQ(recurrenceOccurrenceId("user-1", 2024y / 2 / 29, "rule-1"), "d643de8d-6baa-5b69-b221-a09e7457a12e");
  EXPECT_EQ(taskViewAllId("today", "user-1"), "9843f24e-a59f-57c8-9a2b-081a1c8d7496");
  EXPECT_EQ(sidebarPlacementId("smart:0197", "user-1"), "f5f5aa90-718e-5986-84e3-29a16f4822ec");
  EXPECT_EQ(tagLinkId("task", "task-1", "tag-1"), "1e622a5b-1f55-579b-8792-36c846a45e2d");
  EXPECT_EQ(smartListTaskOrderId("user-1", "list-1", "task-1"), "97df8b52-dc94-5984-b9e9-d157c874e86f");
}

// Case and surrounding whitespace, tabs included, are folded away before hashing. A non-ASCII name
// such as CAFÉ has its own fixed value, and the user id stays part of the name.
TEST(AppIdsTest, DefaultTagIdIgnoresBlanksAndCaseButNotTheUser) {
  EXPECT_EQ(defaultTagId("Errand", "user-1"), "2f1f3154-c84b-5844-8755-79ac92a2d6c3");
  EXPECT_EQ(defaultTagId("  errand\t", "user-1"), defaultTagId("ERRAND", "user-1"));
  EXPECT_EQ(defaultTagId(" CAFÉ ", "user-1"), "3e5d9443-1b02-5d23-8bca-ed29701c2b00");
  EXPECT_NE(defaultTagId("Errand", "user-1"), defaultTagId("Errand", "user-2"));
}

// The regex checks that the version digit is 7 and the variant digit is 8, 9, a or b. The leading
// digits hold milliseconds, so a later time also sorts later as text.
TEST(AppIdsTest, NewIdsAreVersion7AndOrderedByTime) {
  const std::regex canonical("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  const Instant t = Instant{sys_days{2026y / 1 / 5}};
  const std::string earlier = newAppId(t);
  const std::string later = newAppId(t + milliseconds{1});
  EXPECT_TRUE(std::regex_match(earlier, canonical)) << earlier;
  EXPECT_LT(earlier, later);
  // 2026-01-05T00:00:00Z is 1767571200000 ms = 0x019b8b74_1800.
  EXPECT_EQ(earlier.substr(0, 13), "019b8b74-1800");

  // Back-to-back calls must still give distinct ids, which a set of 100 checks.
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) ids.insert(newAppId());
  EXPECT_EQ(ids.size(), 100u);
}

}  // namespace
}  // namespace velmo
