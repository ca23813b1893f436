/*
 * Round-trips TaskRecurrenceRule values through the recurrence_rules table of an in-memory
 * database. The fixture encodes a rule into a RecurrenceRulesCompanion insert, stores it, selects
 * the stored RecurrenceRule row back by id, and mapTaskRecurrenceRuleRecord turns that row into a
 * rule again. The tests check that a full rule comes back equal, that mapping reads whatever the
 * list columns hold regardless of frequency, that an unreadable reminder time becomes none, and
 * that an unreadable date or list throws FormatError for the whole rule.
 */
#include "velmo/tasks/mappers/task_recurrence_rule_record.h"

#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/mappers/task_recurrence_rule_columns.h"

namespace velmo {
namespace {

using namespace std::chrono;

// Rule rows written to and read back from a real database.
class TaskRecurrenceRuleRecordTest : public ::testing::Test {
 protected:
  // Lists go through encodeTaskRecurrenceRuleColumns, so only the frequency's own list is filled;
  // a rule without an id is stored as "rule-1", startOn goes to when_on, and user, target type and
  // both timestamps are fixed.
  RecurrenceRulesCompanion rowOf(const TaskRecurrenceRule& rule) {
    const auto columns = encodeTaskRecurrenceRuleColumns(rule);
    return RecurrenceRulesCompanion::insert({
        .id = rule.id.value_or("rule-1"),
        .userId = "user-1",
        .targetType = "task",
        .mode = rule.mode,
        .frequency = rule.frequency,
        .interval = rule.interval,
        .daysOfWeek = columns.daysOfWeek,
        .monthlyPatterns = columns.monthlyPatterns,
        .yearlyPatterns = columns.yearlyPatterns,
        .whenOn = formatDateOnly(rule.startOn),
        .endOn = rule.endOn ? std::optional(formatDateOnly(*rule.endOn)) : std::nullopt,
        .endAfterCount = rule.endAfterCount,
        .deadlineOffsetDays = rule.deadlineOffsetDays,
        .reminderTime = formatReminderTime(rule.reminderTime),
        .isActive = rule.isActive,
        .createdAt = "2024-05-31T08:00:00.000Z",
        .updatedAt = "2024-05-31T08:00:00.000Z",
    });
  }

  // Inserts and selects by the row's id; at(0) throws if nothing came back, and rows with the same
  // id collide, hence the distinct ids in the failure cases.
  RecurrenceRule storeAndRead(const RecurrenceRulesCompanion& row) {
    database_.recurrenceRules().insert(row);
    return database_.recurrenceRules().select("WHERE id = ?", {row.id.value()}).at(0);
  }

  // Every optional field is set and mode and isActive differ from their defaults, so any column
  // lost on the way shows as inequality.
  TaskRecurrenceRule weeklyRule() {
    return {.id = "rule-1",
            .mode = TaskRecurrenceMode::afterCompletion,
            .frequency = TaskRecurrenceFrequency::weekly,
            .interval = 2,
            .daysOfWeek = {5, 1},
            .startOn = 2024y / 5 / 31,
            .endOn = 2024y / 12 / 31,
            .endAfterCount = 10,
            .deadlineOffsetDays = 2,
            .reminderTime = 9h + 30min,
            .isActive = false};
  }

  LocalDatabase database_{SqliteConnection::open(":memory:"), [] { return Instant{sys_days{2024y / 5 / 31}}; }};
};

TEST_F(TaskRecurrenceRuleRecordTest, AStoredRuleReadsBackWhole) {
  EXPECT_EQ(mapTaskRecurrenceRuleRecord(storeAndRead(rowOf(weeklyRule()))), weeklyRule());

  // A yearly rule starting on a leap day; the fields left unset must also survive the round trip.
  TaskRecurrenceRule yearly{.id = "rule-2",
                            .frequency = TaskRecurrenceFrequency::yearly,
                            .yearlyPatterns = {{.ordinal = 29, .month = 2}},
                            .startOn = 2024y / 2 / 29};
  EXPECT_EQ(mapTaskRecurrenceRuleRecord(storeAndRead(rowOf(yearly))), yearly);
}

TEST_F(TaskRecurrenceRuleRecordTest, ReadsWhatTheColumnsHoldWhateverTheFrequency) {
  // A daily rule is stored with empty lists, then its columns are overwritten directly, bypassing
  // the encoder that would have emptied them.
  auto row = rowOf({.frequency = TaskRecurrenceFrequency::daily, .startOn = 2024y / 5 / 31});
  row.daysOfWeek = "[1, \"x\", 4]";
  row.monthlyPatterns = R"([{"ordinal":15}])";
  row.reminderTime = "25:00:00";  // unreadable: no reminder
  const auto rule = mapTaskRecurrenceRuleRecord(storeAndRead(row));
  // The "x" entry is skipped, leaving 1 and 4.
  EXPECT_EQ(rule.daysOfWeek, (std::vector<int>{1, 4}));
  EXPECT_EQ(rule.monthlyPatterns, (std::vector<TaskRecurrenceMonthlyPattern>{{.ordinal = 15}}));
  EXPECT_EQ(rule.reminderTime, std::nullopt);
  // Fields never set come back at their defaults: no end day, no end count, active.
  EXPECT_EQ(rule.endOn, std::nullopt);
  EXPECT_EQ(rule.endAfterCount, std::nullopt);
  EXPECT_TRUE(rule.isActive);
}

// Each case spoils one or two columns of a valid weekly row and expects the exact FormatError
// message.
TEST_F(TaskRecurrenceRuleRecordTest, AnUnreadableColumnFailsTheWholeRule) {
  struct Case {
    const char* name;
    std::function<void(RecurrenceRulesCompanion&)> spoil;
    const char* message;
  };
  // 2023 is not a leap year, so 29 February is refused; the days case breaks two lists and its
  // message shows that days are decoded before yearly patterns.
  const Case cases[] = {
      {"start day", [](auto& row) { row.whenOn = "2023-02-29"; }, "Expected a date but found \"2023-02-29\"."},
      {"end day", [](auto& row) { row.endOn = std::optional<std::string>("soon"); },
       "Expected a date but found \"soon\"."},
      {"days before patterns",
       [](auto& row) {
         row.daysOfWeek = "{}";
         row.yearlyPatterns = "{}";
       },
       "Recurrence days must be a JSON array."},
      {"yearly patterns", [](auto& row) { row.yearlyPatterns = R"([{"ordinal":1}])"; },
       "Recurrence pattern needs \"month\"."},
  };
  int id = 0;
  for (const auto& c : cases) {
    auto row = rowOf(weeklyRule());
    // A fresh id per case, since every spoilt row is inserted into the same database.
    row.id = "spoilt-" + std::to_string(++id);
    c.spoil(row);
    const RecurrenceRule stored = storeAndRead(row);
    try {
      mapTaskRecurrenceRuleRecord(stored);
      ADD_FAILURE() << c.name << " was read";
    } catch (const FormatError& error) {
      EXPECT_EQ(std::string(error.what()), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace velmo
