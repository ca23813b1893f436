/*
 * Tests how stored task rows become Task values. mapTaskRecord takes a TaskRow together with lists
 * such as checklist items, tag ids and tag names, turns its date and time texts into typed values
 * and drops any unreadable text to none. mapTaskAttachmentRecord instead throws FormatError on an
 * unreadable time. The file also checks reminderMoment, equality under tag order, and that
 * TaskRecordReader, which reads a raw statement row by column name, gives the same Task as
 * mapTaskRecord applied to the typed row read from the same database row.
 */
#include "velmo/tasks/mappers/task_mapper.h"

#include <gtest/gtest.h>

#include "velmo/local_db/local_database.h"
#include "velmo/testing/time_zone_guard.h"

namespace velmo {
namespace {

using namespace std::chrono;

// Baseline row with every text readable; each test changes only the fields it probes, so any
// difference in the result comes from those fields.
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
  // The third argument yields the single checklist item, and the last list becomes task.tags as
  // given.
  const Task task = mapTaskRecord(r, {}, {{"c1", "Milk", true, false}}, std::nullopt, {"g1"}, {"Home"});
  EXPECT_EQ(task.id, "t1");
  EXPECT_TRUE(task.isArchived);
  EXPECT_FALSE(task.isTrashed);
  // A date-kind row combines whenOn and whenSlot into one TaskWhenDate: "2024-03-31" with morning
  // becomes 2024y/3/31 morning.
  EXPECT_EQ(task.when, OptionalTaskWhen(TaskWhenDate{2024y / 3 / 31, TaskWhenSlot::morning}));
  EXPECT_EQ(task.deadline, 2024y / 4 / 2);
  // "09:30:00" is read as a duration since midnight, 9h + 30min.
  EXPECT_EQ(task.reminderTime, 9h + 30min);
  // The trailing Z marks UTC, so "2024-03-01T08:00:00.000Z" is midnight of that day plus 8h.
  EXPECT_EQ(task.createdAt, Instant{sys_days{2024y / 3 / 1}} + 8h);
  EXPECT_EQ(task.tags, std::vector<std::string>{"Home"});
  EXPECT_EQ(task.checklistItems.size(), 1u);
  EXPECT_EQ(task.homeType, TaskHomeType::area);
  // The rule id alone decides: no rule row was found, the task still repeats.
  EXPECT_TRUE(task.hasRecurrence);
  EXPECT_EQ(task.recurrenceRule, std::nullopt);
}

// Each bad text becomes none instead of failing the whole task: a blank rule id counts as no
// recurrence, 30 February and hour 25 are refused as impossible values, and free text is not a
// time.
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

// Unlike task rows, an attachment with an unreadable time is refused outright.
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
  // The expected value is a LocalDateTime, so even on a day whose clock changes the reminder is
  // the planned day plus 09:30 on the wall clock, not a shifted instant.
  testing::TimeZoneGuard zone(testing::kBerlin);  // 31 March 2024 is a daylight-saving change there
  const Task task = mapTaskRecord(row(), {}, {}, std::nullopt, {}, {});
  EXPECT_EQ(task.reminderMoment(), LocalDateTime{local_days{2024y / 3 / 31}} + 9h + 30min);

  // Each copy removes one input the moment needs: a dated when, or a reminder time; missing either
  // leaves no moment.
  Task someday = task;
  someday.when = TaskWhenSomeday{};
  Task anytime = task;
  anytime.when = std::nullopt;
  Task silent = task;
  silent.reminderTime = std::nullopt;
  for (const Task& t : {someday, anytime, silent}) EXPECT_EQ(t.reminderMoment(), std::nullopt);
}

// The same tags in reversed order give unequal tasks, while identical arguments give equal ones.
TEST(TaskMapperTest, TagOrderIsPartOfEquality) {
  const Task a = mapTaskRecord(row(), {}, {}, std::nullopt, {"1", "2"}, {"A", "B"});
  const Task b = mapTaskRecord(row(), {}, {}, std::nullopt, {"2", "1"}, {"B", "A"});
  EXPECT_NE(a, b);
  EXPECT_EQ(a, mapTaskRecord(row(), {}, {}, std::nullopt, {"1", "2"}, {"A", "B"}));
}

// The reader must map a row exactly as mapTaskRecord maps the TaskRow read
// from it, and refuse what reading the TaskRow refuses.
TEST(TaskRecordReaderTest, ReadsRowsAsTheirTaskRowsMap) {
  // In-memory SQLite database whose clock always returns the zero instant; open runs before any
  // statement so the inserts below have a tasks table.
  LocalDatabase db(SqliteConnection::open(":memory:"), [] { return Instant{}; });
  db.open();
  const std::string columns =
      "INSERT INTO tasks (id, access_scope_id, user_id, title, notes, status, completed_at, archived_at, home_type, "
      "area_id, project_id, section_id, when_kind, when_on, when_slot, deadline_on, reminder_time, "
      "recurrence_rule_id, recurrence_instance_on, sort_key, created_at, updated_at, deleted_at) VALUES ";
  // The 'full' row fills every column, including completion, archive and deletion times and a
  // recurrence rule id.
  db.execute(columns +
             "('full', 's', 'u', 'Pay rent', 'Notes', 'completed', '2024-03-05T10:00:00.000Z', "
             "'2024-03-06T00:00:00.000Z', 'project', 'a1', 'p1', 's1', 'date', '2024-03-31', 'evening', "
             "'2024-04-02', '09:30:00', 'rule-1', '2024-03-31', '5', '2024-03-01T08:00:00.000Z', "
             "'2024-03-02T08:00:00.000Z', '2024-03-07T00:00:00.000Z')");
  // The 'bare' row leaves optional columns NULL and holds unreadable created_at and updated_at
  // texts, which both paths must drop to none alike.
  db.execute(columns +
             "('bare', 's', 'u', 'Plain', NULL, 'active', NULL, NULL, 'inbox', NULL, NULL, NULL, 'anytime', NULL, "
             "'day', NULL, NULL, NULL, NULL, '1', 'not a time', 'c', NULL)");
  // Text columns store numbers as text; a BLOB stays one and is refused.
  db.execute(columns +
             "('numbers', 's', 'u', 42, 7, 'active', NULL, NULL, 'inbox', NULL, 12, NULL, 'someday', NULL, 'day', "
             "NULL, NULL, 3, NULL, '1', 'c', 'u', NULL)");
  // The blob row stays out of the loop below and is only used to check refusal at the end.
  db.execute(columns +
             "('blob', 's', 'u', X'00', NULL, 'active', NULL, NULL, 'inbox', NULL, NULL, NULL, 'anytime', NULL, "
             "'day', NULL, NULL, NULL, NULL, '1', 'c', 'u', NULL)");

  // Each row is read twice, once as a typed TaskRow mapped by mapTaskRecord and once as a raw
  // statement row given to TaskRecordReader; both results must be equal.
  for (const std::string id : {"full", "bare", "numbers"}) {
    SCOPED_TRACE(id);
    const auto rows = db.tasks().select("WHERE id = ?", {id});
    ASSERT_EQ(rows.size(), 1u);
    const Task expected = mapTaskRecord(rows.front(), {}, {}, std::nullopt, {}, {});
    std::optional<Task> read;
    std::optional<std::string> ruleId;
    // Other columns before the row's own, as the list reads select them.
    db.forEachRow("SELECT 'x' AS velmo_key0, tasks.rowid AS velmo_rowid, tasks.* FROM tasks WHERE id = ?", {id},
                  [&](const StatementRow& row) {
                    // The reader is built from the row's column names, so it finds the task
                    // columns by name even after the extra leading columns.
                    const TaskRecordReader reader(row.names());
                    read = reader.read(row);
                    ruleId = reader.recurrenceRuleId(row);
                  });
    EXPECT_EQ(read, expected);
    // The rule id read on its own must match the typed row's, for the 'numbers' row the number 3
    // stored as text.
    EXPECT_EQ(ruleId, rows.front().recurrenceRuleId);
  }

  // Both the typed select and the raw reader raise StateError on the X'00' title.
  EXPECT_THROW(db.tasks().select("WHERE id = 'blob'"), StateError);
  EXPECT_THROW(db.forEachRow("SELECT * FROM tasks WHERE id = 'blob'", {},
                             [](const StatementRow& row) { TaskRecordReader(row.names()).read(row); }),
               StateError);
}

}  // namespace
}  // namespace velmo
