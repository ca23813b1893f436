/*
 * Checks the text keys that order smart lists. smartListDefaultOrderKey turns a creation time into
 * a key. orderTasksForSmartList sorts tasks by their stored key, or by that default when none is
 * stored. planSmartListTaskOrder works out the key changes that a drag needs. The last test feeds
 * a planned key back into the sort to show that the plan gives the dragged order.
 */
#include "velmo/tasks/domain/smart_list_task_order.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

// 2024-06-02T10:00:00.123456Z
const Instant kCreated = Instant{sys_days{2024y / June / 2} + 10h + 123456us};

std::vector<std::string> idsOf(const std::vector<Task>& tasks) {
  std::vector<std::string> ids;
  for (const Task& task : tasks) ids.push_back(task.id);
  return ids;
}

Task created(std::string id, std::optional<Instant> at) { return Task{.id = std::move(id), .createdAt = at}; }

TEST(SmartListTaskOrderTest, DefaultKeyIsTheCreationTimeInMicroseconds) {
  // 2024-06-02T10:00:00Z is 1717322400 seconds after the Unix epoch, and the 123456 microseconds
  // follow as the last six digits.
  EXPECT_EQ(smartListDefaultOrderKey(kCreated), "1717322400123456");
  EXPECT_EQ(smartListDefaultOrderKey(Instant{1us}), "1");
  for (const auto& none :
       {std::optional<Instant>{}, std::optional<Instant>{Instant{}}, std::optional<Instant>{Instant{} - 5s}}) {
    // A missing time, the epoch itself and a time before it all give "1", the same key as one
    // microsecond after the epoch.
    EXPECT_EQ(smartListDefaultOrderKey(none), "1");
  }
}

TEST(SmartListTaskOrderTest, NewestFirstWithoutStoredKeysThenByIdDescending) {
  const std::vector<Task> tasks = {created("a", kCreated), created("c", kCreated - 1us), created("b", kCreated),
                                   created("undated", std::nullopt), created("newest", kCreated + 1s)};
  // Keys sort highest first. "a" and "b" share a time, so the id decides, descending. "undated"
  // gets "1" and comes last.
  EXPECT_EQ(idsOf(orderTasksForSmartList(tasks, {})), (std::vector<std::string>{"newest", "b", "a", "c", "undated"}));
}

TEST(SmartListTaskOrderTest, StoredKeysCompareAsTexts) {
  const std::vector<Task> tasks = {created("old", kCreated), created("stored", kCreated - 24h),
                                   created("low", kCreated + 24h)};
  // "2" is greater than "1717...", and "05" is less than "1".
  EXPECT_EQ(idsOf(orderTasksForSmartList(tasks, {{"stored", "2"}, {"low", "05"}})),
            (std::vector<std::string>{"stored", "old", "low"}));
}

TEST(SmartListTaskOrderTest, PlanKeepsUnmovedKeys) {
  const std::unordered_map<std::string, std::optional<Instant>> live = {
      {"a", kCreated}, {"b", kCreated}, {"c", kCreated}};
  const auto plan = planSmartListTaskOrder(live, {"c"}, {"c", "a", "b"}, {{"a", "9"}, {"b", "5"}, {"c", "1"}});
  // Moved above "a", whose key is "9", "c" needs a key that sorts after "9" as text, and "94"
  // does. "a" and "b" keep their keys, so no change is planned for them.
  EXPECT_EQ(plan, (std::vector<TaskOrderKeyChange>{{"c", "94"}}));
}

TEST(SmartListTaskOrderTest, PlanUsesDefaultKeysAndSkipsTasksNoLongerLive) {
  // Shown newest first: "new" above "old". The user drags "old" to the top.
  const std::unordered_map<std::string, std::optional<Instant>> live = {{"old", kCreated - 1h}, {"new", kCreated}};
  // "gone" is not in live, so no change is planned for it.
  const auto plan = planSmartListTaskOrder(live, {"old"}, {"old", "gone", "new"}, {});
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].id, "old");
  // The new key must outrank the default key of "new", the task it now sits above.
  EXPECT_GT(plan[0].key, smartListDefaultOrderKey(kCreated));
  EXPECT_EQ(idsOf(orderTasksForSmartList({created("new", kCreated), created("old", kCreated - 1h)},
                                         {{plan[0].id, plan[0].key}})),
            (std::vector<std::string>{"old", "new"}));
  // When nothing has moved, no change is planned.
  EXPECT_TRUE(planSmartListTaskOrder(live, {}, {"new", "old"}, {}).empty());
}

}  // namespace
}  // namespace velmo
