/*
 * Tests watchFinishedTasks, a live list of completed and canceled tasks whose finish stamp falls
 * inside a window. The fixture helper adds a row with a status, a finish stamp in completedAt or
 * canceledAt, and a sort key. ListLog follows each stream and keeps every snapshot it receives, so
 * a test can check both the latest list and how many deliveries arrived. The tests check which
 * rows the window keeps, the newest-first order, the status and text filters, and that the lists
 * follow later writes to tasks and tags.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::ListLog;
using testing::RepositoryFixture;

class FinishedTasksTest : public RepositoryFixture {
 protected:
  // The title equals the id, which is what the title checks below compare; the stamp lands in
  // completedAt for completed rows and canceledAt otherwise.
  void addFinished(const std::string& id, TaskStatus status, const std::string& at, const std::string& sortKey = "1") {
    auto row = taskRow(id, id);
    row.status = status;
    (status == TaskStatus::completed ? row.completedAt : row.canceledAt) = std::optional<std::string>(at);
    row.sortKey = sortKey;
    addTask(row);
  }

  // Dereferences the parse result, so the text must be a valid stored timestamp.
  static Instant at(const std::string& text) { return *parseStorageTimestamp(text); }
};

// The window keeps a stamp equal to its start and drops one equal to its end: "at start" is in,
// while "at end" and the row a millisecond before the start are out. Trashed and active rows never
// show.
TEST_F(FinishedTasksTest, TheWindowHoldsItsStartNotItsEndNewestFirst) {
  addFinished("at start", TaskStatus::completed, "2026-01-05T00:00:00.000Z");
  addFinished("at end", TaskStatus::completed, "2026-01-06T00:00:00.000Z");
  addFinished("before", TaskStatus::completed, "2026-01-04T23:59:59.999Z");
  addFinished("canceled", TaskStatus::canceled, "2026-01-05T12:00:00.000Z");
  addFinished("tie low", TaskStatus::completed, "2026-01-05T08:00:00.000Z", "1");
  addFinished("tie high", TaskStatus::completed, "2026-01-05T08:00:00.000Z", "2");
  addFinished("trashed", TaskStatus::completed, "2026-01-05T09:00:00.000Z");
  db.execute("UPDATE tasks SET deleted_at = 'x' WHERE id = 'trashed'");
  addTask(taskRow("active"));

  const Instant from = at("2026-01-05T00:00:00.000Z");
  const Instant to = at("2026-01-06T00:00:00.000Z");
  ListLog all, completed, canceled;
  auto a = all.follow(repository.watchFinishedTasks(from, std::nullopt, std::nullopt, to));
  // Two spaces of search text act as no search: the completed list still holds all three completed
  // rows.
  auto c = completed.follow(repository.watchFinishedTasks(from, std::string("  "), TaskStatus::completed, to));
  auto x = canceled.follow(repository.watchFinishedTasks(from, std::nullopt, TaskStatus::canceled, to));
  // Newest first: canceled at noon, then the two 08:00 rows with sort key "2" ahead of "1", then
  // the one at midnight.
  EXPECT_EQ(titles(all.snapshots.back()), (std::vector<std::string>{"canceled", "tie high", "tie low", "at start"}));
  EXPECT_EQ(titles(completed.snapshots.back()), (std::vector<std::string>{"tie high", "tie low", "at start"}));
  EXPECT_EQ(titles(canceled.snapshots.back()), std::vector<std::string>{"canceled"});

  // Completing a task now puts it first.
  db.execute("UPDATE tasks SET status = 'completed', completed_at = '2026-01-05T20:00:00.000Z' WHERE id = 'active'");
  // The formerly active row, titled "Task" by taskRow, finished at 20:00, so it now leads.
  EXPECT_EQ(titles(all.snapshots.back()).front(), "Task");
  EXPECT_EQ(titles(canceled.snapshots.back()), std::vector<std::string>{"canceled"});
  // The canceled list got no second snapshot, so a completion outside its filter does not
  // re-deliver it.
  EXPECT_EQ(canceled.snapshots.size(), 1u);
}

// The search is trimmed and ignores case, stays inside the window, and also matches a task by the
// name of a tag linked to it.
TEST_F(FinishedTasksTest, ASearchKeepsTheWindowAndFollowsTheTagsItMatches) {
  addFinished("Pay rent", TaskStatus::completed, "2026-01-05T10:00:00.000Z");
  addFinished("Call mum", TaskStatus::completed, "2026-01-05T11:00:00.000Z");
  addFinished("Old rent", TaskStatus::completed, "2026-01-01T10:00:00.000Z");
  addTag("tag", "Errands");
  ListLog log;
  auto s = log.follow(repository.watchFinishedTasks(at("2026-01-05T00:00:00.000Z"), std::string(" RENT "), std::nullopt,
                                                    at("2026-01-06T00:00:00.000Z")));
  // "Old rent" matches the text but lies outside the window; "Call mum" does not match yet.
  EXPECT_EQ(titles(log.snapshots.back()), std::vector<std::string>{"Pay rent"});
  linkTag("Call mum", "tag");
  // The tag linked to "Call mum" now has "rent" in its name, which brings that task in, newest
  // first.
  db.execute("UPDATE tags SET name = 'Rent and bills'");
  EXPECT_EQ(titles(log.snapshots.back()), (std::vector<std::string>{"Call mum", "Pay rent"}));
  EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace velmo
