/*
 * Helpers shared by status and repeat tests: calendar days, recurrence rules, repeating and dated
 * task rows, completed occurrences, areas, and short readers of stored rows. Rules go through the
 * repository's upsert. Occurrences and areas are inserted straight into their tables, skipping
 * repository checks.
 */
#pragma once

#include <string>

#include "repository_fixture.h"

namespace velmo::testing {

inline CalendarDay day(int y, unsigned m, unsigned d) {
  return CalendarDay{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// Adds what status and repeat tests need: rule rows and short row readers.
class StatusFixture : public RepositoryFixture {
 protected:
  void addRule(const std::string& id, TaskRecurrenceRule rule) {
    // The id argument replaces any id already set on the rule.
    rule.id = id;
    repository.upsertRecurrenceRule(rule, "u");
  }

  // A task dated on the day, repeating by the rule from that day on.
  void addRepeatingTask(const std::string& id, const std::string& ruleId, CalendarDay on) {
    auto row = taskRow(id);
    row.recurrenceRuleId = std::optional<std::string>(ruleId);
    row.whenKind = TaskWhenKind::date;
    // The date and the recurrence instance are both set to the same day text, so the task is the
    // series' instance for that day.
    row.whenOn = std::optional(formatDateOnly(on));
    row.recurrenceInstanceOn = std::optional(formatDateOnly(on));
    addTask(row);
  }

  void addOccurrence(const std::string& ruleId, const std::string& taskId, CalendarDay on,
                     const std::string& handledAt = "2026-01-01T00:00:00.000Z") {
    // The id comes only from the date, so two occurrences on one day collide even under different
    // rules. Status is always completed, and handledAt also fills createdAt and updatedAt.
    db.recurrenceOccurrences().insert(RecurrenceOccurrencesCompanion::insert({
        .id = "occ-" + formatDateOnly(on),
        .accessScopeId = kScope,
        .userId = kScope,
        .recurrenceRuleId = ruleId,
        .taskId = taskId,
        .occurrenceOn = formatDateOnly(on),
        .status = TaskRecurrenceOccurrenceStatus::completed,
        .handledAt = handledAt,
        .createdAt = handledAt,
        .updatedAt = handledAt,
    }));
  }

  void addArea(const std::string& id, const std::string& title, AreaStatus status = AreaStatus::active) {
    // Every area gets sort key "1", so areas from this helper tie on order.
    db.areas().insert(AreasCompanion::insert({.id = id,
                                              .accessScopeId = kScope,
                                              .userId = kScope,
                                              .title = title,
                                              .status = status,
                                              .sortKey = "1",
                                              .createdAt = "c",
                                              .updatedAt = "u"}));
  }

  // A task row dated on the day, with a reminder time.
  TasksCompanion datedRow(const std::string& id, CalendarDay on, std::optional<std::string> reminder = std::nullopt) {
    auto task = taskRow(id, id);
    task.whenKind = TaskWhenKind::date;
    task.whenOn = std::optional(formatDateOnly(on));
    task.reminderTime = reminder;
    return task;
  }

  // Dereferences without a check, so the task must exist.
  TaskRow row(const std::string& id) { return *repository.readTaskRow(id); }
  RecurrenceRule ruleRow(const std::string& id) { return db.recurrenceRules().select("WHERE id = ?", {id}).front(); }
  std::vector<RecurrenceOccurrence> occurrences() {
    // Sorted by occurrence date, so tests can index the list in date order.
    return db.recurrenceOccurrences().select("ORDER BY occurrence_on");
  }

  // Updates only the columns the companion sets on the row with this id.
  void setTask(const std::string& id, const TasksCompanion& change) { db.tasks().update(change, "id = ?", {id}); }
};

// "TaskValidationFailure: ..." for a failed result, "ok" otherwise.
template <class T>
std::string outcome(const Result<T, TaskFailure>& result) {
  return result ? "ok" : toString(result.error());
}

}  // namespace velmo::testing
