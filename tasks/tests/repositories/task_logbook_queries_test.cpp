/*
 * Tests finished-task search and the logbook streams. FinishedTaskSearch folds search text into a
 * needle and builds SQL conditions that match tasks by title, or also by notes, homes and live
 * tags. watchCompletedTaskCycles lists completed recurrence occurrences in a time window, newest
 * first, with an optional title search. watchOldestFinishedAt reports the earliest finish among
 * the asked kinds. Several tests store timestamps in both millisecond and microsecond text forms,
 * to show that windows and minimums follow time order rather than text order.
 */
#include <gtest/gtest.h>

#include "repositories/tasks/finished_task_search.h"
#include "status_fixture.h"

namespace velmo {
namespace {

using testing::day;
using testing::StatusFixture;

// The instant at the given day of the month these tests use, at the given hour of the UTC day;
// at(3) is noon of day 3.
Instant at(int dayOfMonth, int hour = 12) {
  return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / dayOfMonth}} + std::chrono::hours{hour};
}

class LogbookQueriesTest : public StatusFixture {
 protected:
  // Titles of the tasks the condition selects, by title.
  std::vector<std::string> titlesWhere(const SqlExpression& condition) {
    std::vector<std::string> titles;
    // The condition's SQL is pasted in, and its bound arguments are passed alongside.
    for (const auto& row : db.select("SELECT title FROM tasks WHERE " + condition.sql + " ORDER BY title", condition.args)) {
      titles.push_back(row.text("title"));
    }
    return titles;
  }

  // The column name is pasted into the SQL, while id and value are bound.
  void place(const std::string& id, const char* column, const std::string& value) {
    db.execute(std::string("UPDATE tasks SET ") + column + " = ? WHERE id = ?", {value, id});
  }

  void addCompletedTask(const std::string& id, const std::string& title, Instant finishedAt) {
    auto task = taskRow(id, title);
    task.status = TaskStatus::completed;
    // Stores the finish in the repository's storage timestamp text.
    task.completedAt = std::optional(formatStorageTimestamp(finishedAt));
    addTask(task);
  }
};

TEST_F(LogbookQueriesTest, NeedleIsTheTrimmedFoldedText) {
  EXPECT_EQ(FinishedTaskSearch::needleFor(std::nullopt), std::nullopt);
  EXPECT_EQ(FinishedTaskSearch::needleFor(" \t "), std::nullopt);
  // Trimmed, lower-cased and stripped of the accent; null or blank text gives no needle.
  EXPECT_EQ(FinishedTaskSearch::needleFor("  Café "), "cafe");
}

TEST_F(LogbookQueriesTest, TaskMatchLooksAtTheTaskItsHomesAndItsLiveTags) {
  addArea("a", "Cafés");
  addArea("other-area", "Garden");
  addProject("p");
  db.execute("UPDATE projects SET title = 'Café Corner' WHERE id = 'p'");
  addProject("p-in-area", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, "a");
  addSection("s", "p-in-area");
  db.execute("UPDATE project_sections SET title = 'CAFE LIST'");
  addTag("tag", "café");
  // A tag created deleted; t11 links to it and must not match.
  addTag("old", "cafe old", "deleted");

  for (const auto& [id, title] : std::vector<std::pair<std::string, std::string>>{
           {"t1", "CAFÉ"}, {"t2", "Cafe Notes"}, {"t3", "Notes"}, {"t4", "In project"}, {"t5", "In area project"},
           {"t6", "In area"}, {"t7", "Tagged"}, {"t8", "Unlinked"}, {"t9", "Sectioned"}, {"t10", "Other"},
           {"t11", "Old tag"}}) {
    addTask(taskRow(id, title));
  }
  place("t3", "notes", "at the café");
  place("t4", "project_id", "p");
  place("t5", "project_id", "p-in-area");
  place("t6", "area_id", "a");
  place("t9", "section_id", "s");
  place("t10", "area_id", "other-area");
  linkTag("t7", "tag");
  // This link is created removed, so t8 must not match through the tag.
  linkTag("t8", "tag", "removed");
  linkTag("t11", "old");

  auto& search = repository.finishedTaskSearch();
  const SqlExpression window = SqlExpression::literal("tasks.deleted_at IS NULL");
  // Matches come from the title (t1, t2), notes (t3), project title (t4), the project's area title
  // (t5), area title (t6), section title (t9) and live tag (t7). t10's area, t8's removed link and
  // t11's deleted tag do not match.
  EXPECT_EQ(titlesWhere(search.resolveTaskMatch(window, "cafe")),
            (std::vector<std::string>{"CAFÉ", "Cafe Notes", "In area", "In area project", "In project", "Notes",
                                      "Sectioned", "Tagged"}));
  EXPECT_EQ(titlesWhere(search.resolveTitleMatch(window, "cafe")), (std::vector<std::string>{"CAFÉ", "Cafe Notes"}));
  // The window bounds what the application folds.
  EXPECT_EQ(titlesWhere(search.resolveTitleMatch(SqlExpression::literal("tasks.id = 't2'"), "cafe")),
            (std::vector<std::string>{"Cafe Notes"}));
}

TEST_F(LogbookQueriesTest, CompletedCyclesInTheWindowNewestFirstWithTitleSearch) {
  addTask(taskRow("t", "Water the CAFÉ plants"));
  addTask(taskRow("other", "Sweep"));
  auto trashed = taskRow("trashed", "Café trash");
  trashed.deletedAt = std::optional<std::string>("d");
  addTask(trashed);
  // Inserts an occurrence for a task, handled at the given instant, with its own rule id "r-" plus
  // the occurrence id.
  const auto occurrence = [&](const std::string& id, const std::string& taskId, Instant handled,
                              TaskRecurrenceOccurrenceStatus status = TaskRecurrenceOccurrenceStatus::completed) {
    db.recurrenceOccurrences().insert(RecurrenceOccurrencesCompanion::insert({
        .id = id, .accessScopeId = testing::kScope, .userId = testing::kScope, .recurrenceRuleId = "r-" + id,
        .taskId = taskId, .occurrenceOn = "2026-01-01", .status = status, .handledAt = formatStorageTimestamp(handled),
        .createdAt = "c", .updatedAt = "u"}));
  };
  // The window runs from at(1) to at(9). "late" at the end is excluded, as are the skipped
  // occurrence and the one of a trashed task.
  occurrence("o1", "t", at(2));
  occurrence("o2", "t", at(3));
  occurrence("o3", "other", at(4));
  occurrence("skipped", "t", at(3), TaskRecurrenceOccurrenceStatus::skipped);
  occurrence("late", "t", at(9));
  occurrence("in-trash", "trashed", at(3));

  std::vector<std::vector<CompletedTaskCycle>> lists;
  std::vector<TaskFailure> errors;
  auto follow = [&](std::optional<std::string> search) {
    return repository.watchCompletedTaskCycles(at(1), search, at(9))
        .subscribe([&](const std::vector<CompletedTaskCycle>& list) { lists.push_back(list); },
                   [&](std::exception_ptr error) { errors.push_back(mapTaskError(error)); });
  };
  auto ids = [](const std::vector<CompletedTaskCycle>& list) {
    std::vector<std::string> result;
    for (const auto& cycle : list) result.push_back(cycle.occurrenceId);
    return result;
  };

  auto all = follow(std::nullopt);
  ASSERT_EQ(lists.size(), 1u);
  // Newest handled first: o3 (day 4), o2 (day 3), o1 (day 2).
  EXPECT_EQ(ids(lists[0]), (std::vector<std::string>{"o3", "o2", "o1"}));
  EXPECT_EQ(lists[0][1].title, "Water the CAFÉ plants");
  EXPECT_EQ(lists[0][1].handledAt, at(3));
  all.cancel();

  // The padded "café" folds to "cafe" and matches t's title, so Sweep's o3 drops out.
  auto searched = follow("  café ");
  EXPECT_EQ(ids(lists.back()), (std::vector<std::string>{"o2", "o1"}));
  // An unreadable handled_at makes the query fail; the error arrives mapped to a storage failure.
  db.execute("UPDATE recurrence_occurrences SET handled_at = '2026-01-05Tjunk' WHERE id = 'o1'");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(errors[0]));
}

TEST_F(LogbookQueriesTest, OldestFinishCountsTheAskedKinds) {
  std::vector<std::optional<Instant>> seen;
  auto follow = [&](std::optional<TaskStatus> status) {
    return repository.watchOldestFinishedAt(status).subscribe([&](const std::optional<Instant>& v) { seen.push_back(v); });
  };
  { auto empty = follow(std::nullopt); }
  EXPECT_EQ(seen, (std::vector<std::optional<Instant>>{std::nullopt}));

  addCompletedTask("done", "Done", at(5));
  auto canceled = taskRow("canceled");
  canceled.status = TaskStatus::canceled;
  canceled.canceledAt = std::optional(formatStorageTimestamp(at(4)));
  addTask(canceled);
  addCompletedTask("archived", "Archived", at(1));
  db.execute("UPDATE tasks SET archived_at = 'a' WHERE id = 'archived'");
  // The completed task also has an occurrence handled at day 3, earlier than its own finish at day
  // 5.
  addOccurrence("r", "done", day(2026, 1, 3), formatStorageTimestamp(at(3)));

  struct Case {
    std::optional<TaskStatus> status;
    Instant oldest;
  };
  // The archived task's day 1 is ignored. Among all kinds and among completed, the occurrence's
  // day 3 is oldest; among canceled it is day 4.
  for (const auto& c : {Case{std::nullopt, at(3)}, Case{TaskStatus::completed, at(3)}, Case{TaskStatus::canceled, at(4)}}) {
    seen.clear();
    auto subscription = follow(c.status);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.oldest);
  }

  seen.clear();
  auto live = follow(TaskStatus::completed);
  // With the occurrence gone, the live stream falls back to the task's own finish at day 5.
  db.execute("DELETE FROM recurrence_occurrences");
  EXPECT_EQ(seen.back(), at(5));
}

TEST_F(LogbookQueriesTest, WindowsAndTheOldestFinishFollowTimeOrderInBothStoredForms) {
  // As text "...30.123Z" sorts after "...30.123456Z", though it is earlier.
  const Instant from = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}} + std::chrono::hours{10} +
                       std::chrono::seconds{30} + std::chrono::milliseconds{123};
  // The window is one millisecond wide: from .123 up to, but not including, .124.
  const Instant to = from + std::chrono::milliseconds{1};
  addTask(taskRow("t", "Repeating"));
  const std::vector<std::pair<std::string, std::string>> handled = {
      {"at-start", "2026-01-05T10:00:30.123Z"},   {"inside", "2026-01-05T10:00:30.123456Z"},
      {"before", "2026-01-05T10:00:30.122999Z"},  {"last", "2026-01-05T10:00:30.123999Z"},
      {"at-end", "2026-01-05T10:00:30.124000Z"},
  };
  // Gives each occurrence its own day.
  unsigned day = 1;
  for (const auto& [id, at] : handled) {
    addOccurrence("r-" + id, "t", testing::day(2026, 1, day++), at);
    // Renames each occurrence to its case name, found by its unique handled_at.
    db.execute("UPDATE recurrence_occurrences SET id = ? WHERE handled_at = ?", {id, at});
  }
  std::vector<std::string> shown;
  auto cycles = repository.watchCompletedTaskCycles(from, std::nullopt, to)
                    .subscribe([&](const std::vector<CompletedTaskCycle>& list) {
                      shown.clear();
                      for (const auto& cycle : list) shown.push_back(cycle.occurrenceId);
                    });
  // ".122999" is before the window, and ".124000" is at its exclusive end. The rest come newest
  // first: .123999, .123456, .123.
  EXPECT_EQ(shown, (std::vector<std::string>{"last", "inside", "at-start"}));

  for (const auto& [id, at] : {std::pair{"later-form", "2026-01-05T10:00:30.123456Z"},
                               std::pair{"earlier-form", "2026-01-05T10:00:30.123Z"}}) {
    auto canceled = taskRow(id);
    canceled.status = TaskStatus::canceled;
    canceled.canceledAt = std::optional<std::string>(at);
    addTask(canceled);
  }
  std::optional<Instant> oldest;
  auto oldestCanceled = repository.watchOldestFinishedAt(TaskStatus::canceled)
                            .subscribe([&](const std::optional<Instant>& value) { oldest = value; });
  // The short form .123 equals from and is earlier than .123456, although as text it sorts later.
  EXPECT_EQ(oldest, from);
}

}  // namespace
}  // namespace velmo
