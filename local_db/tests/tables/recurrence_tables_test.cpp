/*
 * Checks the recurrence rule and occurrence tables of a fresh in-memory LocalDatabase. It covers
 * which columns fill in defaults, which columns are required before an insert, and which stored
 * values SQLite or the table readers refuse. The two builders return insert companions with every
 * required column set, so each test removes or rewrites one value. The fixture declares db before
 * the table references that are taken from it, so the database exists when they bind.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

// Leaves access scope, monthly and yearly patterns, end fields, deadline offset and reminder time
// unset, so the first test can read their defaults.
RecurrenceRulesCompanion newRule(std::string id) {
  return RecurrenceRulesCompanion::insert({
      .id = std::move(id),
      .userId = "user-1",
      .targetType = "task",
      .mode = TaskRecurrenceMode::afterCompletion,
      .frequency = TaskRecurrenceFrequency::weekly,
      .interval = 2,
      .daysOfWeek = "[1,4]",
      .whenOn = "2026-01-05",
      .isActive = true,
      .createdAt = "2026-01-05T00:00:00.000Z",
      .updatedAt = "2026-01-05T00:00:00.000Z",
  });
}

RecurrenceOccurrencesCompanion newOccurrence(std::string id, std::string day) {
  return RecurrenceOccurrencesCompanion::insert({
      .id = std::move(id),
      .accessScopeId = "user-1",
      .userId = "user-1",
      .recurrenceRuleId = "r1",
      .taskId = "t1",
      .occurrenceOn = std::move(day),
      .status = TaskRecurrenceOccurrenceStatus::skipped,
      .handledAt = "2026-01-05T00:00:00.000Z",
      .createdAt = "2026-01-05T00:00:00.000Z",
      .updatedAt = "2026-01-05T00:00:00.000Z",
  });
}

class RecurrenceTablesTest : public ::testing::Test {
 protected:
  // Members initialize in declaration order, so db must stay above rules and occurrences, which
  // dereference it.
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
  RecurrenceRulesTable& rules = db->recurrenceRules();
  RecurrenceOccurrencesTable& occurrences = db->recurrenceOccurrences();
};

TEST_F(RecurrenceTablesTest, RuleWithOnlyRequiredColumnsTakesTheDefaults) {
  rules.insert(newRule("r1"));
  const auto stored = db->select(
      "SELECT access_scope_id, mode, monthly_patterns, yearly_patterns, is_active "
      "FROM recurrence_rules")[0];
  // newRule never sets accessScopeId, so the column takes its schema default.
  EXPECT_EQ(stored.text("access_scope_id"), "local");
  // The stored text is snake case while the enum is afterCompletion; the reader maps one to the
  // other, which is why writing the enum name later makes the row unreadable.
  EXPECT_EQ(stored.text("mode"), "after_completion");
  EXPECT_EQ(stored.text("monthly_patterns"), "[]");
  EXPECT_EQ(stored.text("yearly_patterns"), "[]");
  EXPECT_EQ(stored.integer("is_active"), 1);

  const RecurrenceRule rule = rules.select()[0];
  EXPECT_EQ(rule.mode, TaskRecurrenceMode::afterCompletion);
  EXPECT_EQ(rule.interval, 2);
  EXPECT_TRUE(rule.isActive);
  EXPECT_EQ(rule.endOn, std::nullopt);
  EXPECT_EQ(rule.endAfterCount, std::nullopt);
  EXPECT_EQ(rule.deadlineOffsetDays, std::nullopt);
  EXPECT_EQ(rule.reminderTime, std::nullopt);
}

TEST_F(RecurrenceTablesTest, ColumnsWithoutDefaultsAreRequired) {
  RecurrenceRulesCompanion rule = newRule("r1");
  // With daysOfWeek absent, validateIntegrity reports exactly one failure, named by the C++ field
  // rather than the SQL column, and insert throws InvalidDataError.
  rule.daysOfWeek = Value<std::string>::absent();
  EXPECT_EQ(rules.validateIntegrity(rule, true),
            (std::vector<IntegrityFailure>{{"daysOfWeek", IntegrityProblem::requiredValueMissing}}));
  EXPECT_THROW(rules.insert(rule), InvalidDataError);

  RecurrenceOccurrencesCompanion occurrence = newOccurrence("o1", "2026-01-05");
  occurrence.accessScopeId = Value<std::string>::absent();
  EXPECT_THROW(occurrences.insert(occurrence), InvalidDataError);
}

TEST_F(RecurrenceTablesTest, RefusedAndUnreadableValues) {
  rules.insert(newRule("r1"));
  // Only 0 and 1 are accepted for is_active, and the refusal comes from SQLite itself as a
  // SqliteError.
  EXPECT_THROW(db->execute("UPDATE recurrence_rules SET is_active = 2"), SqliteError);

  db->execute("UPDATE recurrence_rules SET mode = 'afterCompletion'");  // the name, not the stored text
  // The raw UPDATE bypasses the companion, so the bad text reaches the reader, which throws a
  // StateError naming the value instead of returning the row.
  try {
    rules.select();
    FAIL() << "the rule was read";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "Unsupported recurrence mode: afterCompletion");
  }

  occurrences.insert(newOccurrence("o1", "2026-01-05"));
  // 'done' is not a stored occurrence status text, so reading the table fails in the same way.
  db->execute("UPDATE recurrence_occurrences SET status = 'done'");
  EXPECT_THROW(occurrences.select(), StateError);
}

}  // namespace
}  // namespace velmo
