#include "velmo/tasks/mappers/task_mapper.h"

#include <gtest/gtest.h>

#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

TaskRow row() {
  TaskRow r;
  r.id = "t1";
  r.title = "Pay rent";
  r.status = TaskStatus::active;
  r.homeType = TaskHomeType::area;
  r.areaId = "a1";
  r.whenKind = TaskWhenKind::date;
  r.whenOn = "2024-03-31";
  r.whenSlot = TaskWhenSlot::morning;
  r.deadlineOn = "2024-04-02";
  r.reminderTime = "09:30:00";
  r.sortKey = "1";
  r.createdAt = "2024-03-01T08:00:00.000Z";
  r.updatedAt = "2024-03-02T08:00:00.000Z";
  return r;
}

TEST(TaskMapperTest, CarriesEveryFieldOfTheRow) {
  TaskRow r = row();
  r.archivedAt = "2024-03-03T00:00:00.000Z";
  r.recurrenceRuleId = "rule-1";
  const Task task = mapTaskRecord(r, {}, {{"c1", "Milk", true, false}}, std::nullopt, {"g1"}, {"Home"});
  EXPECT_EQ(task.id, "t1");
  EXPECT_TRUE(task.isArchived);
  EXPECT_FALSE(task.isTrashed);
  EXPECT_EQ(task.when, OptionalTaskWhen(TaskWhenDate{2024y / 3 / 31, TaskWhenSlot::morning}));
  EXPECT_EQ(task.deadline, 2024y / 4 / 2);
  EXPECT_EQ(task.reminderTime, 9h + 30min);
  EXPECT_EQ(task.createdAt, Instant{sys_days{2024y / 3 / 1}} + 8h);
  EXPECT_EQ(task.tags, std::vector<std::string>{"Home"});
  EXPECT_EQ(task.checklistItems.size(), 1u);
  EXPECT_EQ(task.homeType, TaskHomeType::area);
  // The rule id alone decides: no rule row was found, the task still repeats.
  EXPECT_TRUE(task.hasRecurrence);
  EXPECT_EQ(task.recurrenceRule, std::nullopt);
}

TEST(TaskMapperTest, UnreadableTextsBecomeNone) {
  TaskRow r = row();
  r.recurrenceRuleId = "  ";
  r.createdAt = "not a time";
  r.whenOn = "2024-02-30";
  r.reminderTime = "25:00:00";
  const Task task = mapTaskRecord(r, {}, {}, std::nullopt, {}, {});
  EXPECT_FALSE(task.hasRecurrence);
  EXPECT_EQ(task.createdAt, std::nullopt);
  EXPECT_EQ(task.when, std::nullopt);
  EXPECT_EQ(task.reminderTime, std::nullopt);
}

TEST(TaskMapperTest, AttachmentTimesMustBeReadable) {
  TaskAttachmentRow a;
  a.id = "f1";
  a.taskId = "t1";
  a.checksumSha256 = "ab";
  a.remoteState = TaskAttachmentRemoteState::available;
  a.createdAt = "2024-03-01T08:00:00.000Z";
  a.updatedAt = "2024-03-01T08:00:00.000Z";
  EXPECT_EQ(mapTaskAttachmentRecord(a).sha256, "ab");
  a.createdAt = "not a time";
  EXPECT_THROW(mapTaskAttachmentRecord(a), FormatError);
}

TEST(TaskMapperTest, ReminderMomentIsTheWallClockTimeOfThePlannedDay) {
  testing::TimeZoneGuard zone(testing::kBerlin);  // 31 March 2024 is a daylight-saving change there
  const Task task = mapTaskRecord(row(), {}, {}, std::nullopt, {}, {});
  EXPECT_EQ(task.reminderMoment(), LocalDateTime{local_days{2024y / 3 / 31}} + 9h + 30min);

  Task someday = task;
  someday.when = TaskWhenSomeday{};
  Task anytime = task;
  anytime.when = std::nullopt;
  Task silent = task;
  silent.reminderTime = std::nullopt;
  for (const Task& t : {someday, anytime, silent}) EXPECT_EQ(t.reminderMoment(), std::nullopt);
}

TEST(TaskMapperTest, TagOrderIsPartOfEquality) {
  const Task a = mapTaskRecord(row(), {}, {}, std::nullopt, {"1", "2"}, {"A", "B"});
  const Task b = mapTaskRecord(row(), {}, {}, std::nullopt, {"2", "1"}, {"B", "A"});
  EXPECT_NE(a, b);
  EXPECT_EQ(a, mapTaskRecord(row(), {}, {}, std::nullopt, {"1", "2"}, {"A", "B"}));
}

}  // namespace
}  // namespace velmo
