/*
 * Tests conversion between a task's planned when and its when_kind, when_on and when_slot columns,
 * in both directions. Reading accepts a date only for the date kind and only when it is a real
 * date; writing also asks for a today sort key from the supplied generator, but only for a dated
 * when on or before today.
 */
#include "velmo/tasks/mappers/task_when_mapper.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono;

TEST(TaskWhenMapperTest, ReadsTheThreeColumns) {
  struct Case {
    TaskWhenKind kind;
    std::optional<std::string> on;
    TaskWhenSlot slot;
    OptionalTaskWhen expected;
  };
  // A date kind needs a readable date, and missing or impossible dates read as none; someday
  // ignores whatever date is stored, and anytime reads as none.
  const Case cases[] = {
      {TaskWhenKind::date, "2024-05-10", TaskWhenSlot::evening, TaskWhenDate{2024y / 5 / 10, TaskWhenSlot::evening}},
      {TaskWhenKind::date, std::nullopt, TaskWhenSlot::morning, std::nullopt},
      {TaskWhenKind::date, "2024-02-30", TaskWhenSlot::day, std::nullopt},
      {TaskWhenKind::someday, "2024-05-10", TaskWhenSlot::morning, TaskWhenSomeday{}},
      {TaskWhenKind::anytime, "2024-05-10", TaskWhenSlot::day, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mapTaskWhenStorageRecord(c.kind, c.on, c.slot), c.expected);
}

TEST(TaskWhenMapperTest, WritesTheColumnsAndTakesATodayKeyOnlyUpToToday) {
  // Writing none stores anytime with a NULL date and the "day" slot, the same columns that read
  // back as none.
  EXPECT_EQ(mapTaskWhenStorageValue(std::nullopt), (TaskWhenStorageColumns{TaskWhenKind::anytime, std::nullopt, TaskWhenSlot::day}));
  EXPECT_EQ(mapTaskWhenStorageValue(TaskWhenSomeday{}),
            (TaskWhenStorageColumns{TaskWhenKind::someday, std::nullopt, TaskWhenSlot::day}));

  int keysTaken = 0;
  // Counts each key taken, so the test can prove when the generator is called.
  const auto nextKey = [&] { return "key" + std::to_string(++keysTaken); };
  const CalendarDay today = 2024y / 5 / 10;
  // A date equal to today takes key1, an earlier date key2, and a later date, someday or none take
  // nothing; keysTaken ending at 2 shows the generator was not called for them.
  EXPECT_EQ(mapTaskWhenValue(TaskWhenDate{2024y / 5 / 10, TaskWhenSlot::morning}, today, nextKey),
            (TaskWhenColumns{TaskWhenKind::date, "2024-05-10", TaskWhenSlot::morning, "key1"}));
  EXPECT_EQ(mapTaskWhenValue(TaskWhenDate{2024y / 5 / 1}, today, nextKey).todaySortKey, "key2");
  EXPECT_EQ(mapTaskWhenValue(TaskWhenDate{2024y / 5 / 11}, today, nextKey).todaySortKey, std::nullopt);
  EXPECT_EQ(mapTaskWhenValue(TaskWhenSomeday{}, today, nextKey).todaySortKey, std::nullopt);
  EXPECT_EQ(mapTaskWhenValue(std::nullopt, today, nextKey).todaySortKey, std::nullopt);
  EXPECT_EQ(keysTaken, 2);
}

TEST(TaskWhenMapperTest, CompanionWritesOnlyWhenColumnsAndChangeTime) {
  const TasksCompanion change =
      taskWhenCompanion({TaskWhenKind::date, "2024-05-10", TaskWhenSlot::day, std::nullopt}, "2024-05-10T08:00:00.000Z");
  const ColumnMap columns = toColumns(change);
  // Five columns: the three when columns, today_sort_key and updated_at; a missing today key is
  // written as NULL rather than left out.
  ASSERT_EQ(columns.size(), 5u);
  EXPECT_EQ(columns[0].first, "when_kind");
  EXPECT_EQ(columns[3].first, "today_sort_key");
  EXPECT_TRUE(columns[3].second.isNull());
  EXPECT_EQ(columns[4].first, "updated_at");
}

}  // namespace
}  // namespace velmo
