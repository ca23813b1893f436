/*
 * Tests that duplicating a task through the receipt-returning call puts the copy just below its
 * source, in both the inbox order and the today order, without rewriting any other row. They also
 * check that the copy comes out active and without repeat or reminder while keeping the checklist,
 * and that trashed, canceled, missing or finished-project sources fail with nothing inserted. The
 * fixture seeds inbox tasks a, b and c with falling sort keys. The duplicate helper advances the
 * clock before each copy, so rows the duplication touches carry a newer timestamp than the seed.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;

class TaskDuplicationTest : public RepositoryFixture {
 protected:
  TaskDuplicationTest() {
    // Keys fall from a to c, so under a descending order a comes first; each title equals its id.
    for (const auto& [id, key] : {std::pair{"a", "000003"}, std::pair{"b", "000002"}, std::pair{"c", "000001"}}) {
      auto row = taskRow(id, id);
      row.homeType = TaskHomeType::inbox;
      row.sortKey = key;
      addTask(row);
    }
  }

  // Orders by the given column descending and breaks ties by id descending, so the listing is
  // fully determined. Both arguments are pasted into the SQL text, so callers pass fixed fragments
  // only.
  std::vector<std::string> shown(const std::string& column, const std::string& where) {
    std::vector<std::string> ids;
    for (const auto& row : db.select("SELECT id FROM tasks WHERE " + where + " ORDER BY " + column + " DESC, id DESC")) {
      ids.push_back(row.text("id"));
    }
    return ids;
  }

  // Advancing by a minute makes any row written here differ from the seed timestamp. Returns the
  // id of the first task in the receipt, or an empty string after recording the failure.
  std::string duplicate(const std::string& id) {
    clock.advance(std::chrono::minutes{1});
    const auto receipt = repository.duplicateTaskWithReceipt(id);
    EXPECT_TRUE(receipt.has_value()) << toString(receipt.error());
    return receipt ? receipt->tasks.at(0).id : "";
  }
};

// The copy must land between b ("000002") and c ("000001"), so it gets a key inside that gap
// instead of shifting its neighbours.
TEST_F(TaskDuplicationTest, TheCopyLandsBelowItsSourceAndOtherRowsKeepTheirKeys) {
  const auto copy = duplicate("b");
  EXPECT_EQ(shown("sort_key", "home_type = 'inbox'"), (std::vector<std::string>{"a", "b", copy, "c"}));
  // The seeded rows still hold the seed timestamp, while any row the duplication wrote holds the
  // advanced clock, so a count of 3 shows that no seeded row was rewritten.
  EXPECT_EQ(db.select("SELECT 1 FROM tasks WHERE updated_at = '2026-01-01T00:00:00.000Z'").size(), 3u);
}

TEST_F(TaskDuplicationTest, ACopyOfATodayTaskStandsBelowItInTodayToo) {
  // Moves a and b out of the inbox onto the today list with today keys 000009 and 000008; c gets
  // no today key and drops out of the listing below.
  for (const auto& [id, key] : {std::pair{"a", "000009"}, std::pair{"b", "000008"}}) {
    db.execute("UPDATE tasks SET home_type = 'none', when_kind = 'date', when_on = '2026-01-05', today_sort_key = ? "
               "WHERE id = ?",
               {std::string(key), std::string(id)});
  }
  const auto copy = duplicate("a");
  // The copy of a must sit between a and b, and b keeps its today key unchanged.
  EXPECT_EQ(shown("today_sort_key", "today_sort_key IS NOT NULL"), (std::vector<std::string>{"a", copy, "b"}));
  EXPECT_EQ(repository.readTaskRow("b")->todaySortKey, "000008");
}

TEST_F(TaskDuplicationTest, TheCopyIsActiveWithoutRuleReminderOrHistory) {
  db.execute("INSERT INTO recurrence_rules (id, access_scope_id, user_id, target_type, mode, frequency, interval, "
             "days_of_week, when_on, is_active, created_at, updated_at) VALUES ('r', 'user-1', 'user-1', 'task', "
             "'fixed_schedule', 'daily', 1, '[]', '2026-01-05', 1, 'c', 'u')");
  // Makes b completed, repeating, reminded and dated, so every one of these can be checked on the
  // copy.
  db.execute("UPDATE tasks SET status = 'completed', completed_at = 'x', recurrence_rule_id = 'r', "
             "recurrence_instance_on = '2026-01-05', when_kind = 'date', when_on = '2026-01-09', "
             "reminder_time = '09:00:00', home_type = 'none' WHERE id = 'b'");
  // A checked line with an old completion time and an open line. The copy's checked line must take
  // the current time and the open line must stay open.
  addChecklistItem("b", "done", "2", std::optional<std::string>("2025-01-01T00:00:00.000Z"));
  addChecklistItem("b", "open", "1");
  const auto copyId = duplicate("b");
  const auto copy = *repository.readTaskById(copyId);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->status, TaskStatus::active);
  EXPECT_FALSE(copy->recurrenceRule);
  EXPECT_FALSE(copy->recurrenceInstanceOn);
  EXPECT_FALSE(copy->reminderTime);
  EXPECT_EQ(copy->when, repository.readTaskById("b")->value().when);
  // Descending sort keys put "done" (key "2") before "open" (key "1").
  const auto items = db.taskChecklistItems().select("WHERE task_id = ? ORDER BY sort_key DESC", {copyId});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].title, "done");
  EXPECT_EQ(items[0].completedAt, nowText());
  EXPECT_FALSE(items[1].completedAt);
}

TEST_F(TaskDuplicationTest, SourcesThatCannotBeCopiedFail) {
  addProject("p");
  addProject("finished", ProjectStatus::completed);
  db.execute("UPDATE tasks SET home_type = 'project', project_id = 'finished' WHERE id = 'a'");
  db.execute("UPDATE tasks SET home_type = 'project', project_id = 'p', status = 'canceled' WHERE id = 'b'");
  db.execute("UPDATE tasks SET deleted_at = 'd', trash_group_id = 'g' WHERE id = 'c'");
  // A task in a completed project reports that project as not found; the canceled, trashed and
  // unknown tasks each report themselves as not found.
  const std::pair<const char*, TaskFailure> cases[] = {
      {"a", TaskNotFoundFailure{"project", "finished"}},
      {"b", TaskNotFoundFailure{"task", "b"}},
      {"c", TaskNotFoundFailure{"task", "c"}},
      {"missing", TaskNotFoundFailure{"task", "missing"}},
  };
  for (const auto& [id, failure] : cases) {
    const auto receipt = repository.duplicateTaskWithReceipt(id);
    ASSERT_FALSE(receipt.has_value()) << id;
    EXPECT_EQ(receipt.error(), failure) << id;
  }
  // None of the failing calls inserted a row.
  EXPECT_EQ(db.select("SELECT 1 FROM tasks").size(), 3u);
}

}  // namespace
}  // namespace velmo
