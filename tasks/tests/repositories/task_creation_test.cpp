/*
 * Tests task creation through createTaskWithReceipt and createTasksWithReceipt. It checks that
 * titles are trimmed and that a single Inbox task goes on top. A batch either appends in order or,
 * after an anchor, is inserted below it. Requests or placements that cannot be met fail before any
 * row is written. Today and Tomorrow date the new task, and checklist items, tags and a recurrence
 * rule are written with it. The fixture seeds two Inbox rows; inbox() and untouchedOldRows() show
 * the resulting order and whether those rows were rewritten, and each receipt's trash items must
 * match the stored rows' fingerprints.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;
using testing::StatementCounter;

// Start day of the recurrence rule in the children test. It is the same day that the Today
// placement resolves to.
constexpr CalendarDay kToday{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{5}};

// Builds a minimal create request whose placement defaults to the Inbox with no anchor.
TaskRepositoryCreateRequest request(std::string title, TaskCreatePlacement placement = TaskCreateInboxPlacement{}) {
  TaskRepositoryCreateRequest r;
  r.title = std::move(title);
  r.placement = std::move(placement);
  return r;
}

class TaskCreationTest : public RepositoryFixture {
 protected:
  TaskCreationTest() {
    // old-1 gets the larger key "000002", so the descending order shows it above old-2.
    for (const auto& [id, key] : {std::pair{"old-1", "000002"}, std::pair{"old-2", "000001"}}) {
      auto row = taskRow(id, id);
      row.homeType = TaskHomeType::inbox;
      row.sortKey = key;
      addTask(row);
    }
  }

  // Titles of the Inbox, top first.
  std::vector<std::string> inbox() {
    std::vector<std::string> shown;
    // Matches the Inbox display: higher sort_key first, with ties broken by id in descending
    // order.
    for (const auto& row : db.select("SELECT title FROM tasks WHERE home_type = 'inbox' ORDER BY sort_key DESC, id DESC")) {
      shown.push_back(row.text("title"));
    }
    return shown;
  }

  // Counts the seeded rows that still carry the fixture's first updated_at. A result of 2 means
  // neither row was rewritten.
  std::size_t untouchedOldRows() {
    return db.select("SELECT 1 FROM tasks WHERE id LIKE 'old-%' AND updated_at = '2026-01-01T00:00:00.000Z'").size();
  }
};

TEST_F(TaskCreationTest, ASingleInboxTaskGoesOnTopWithoutTouchingOtherRows) {
  // The title "  Buy milk " is stored trimmed. The new task is placed above old-1 without
  // renumbering either seeded row.
  const auto receipt = repository.createTaskWithReceipt(request("  Buy milk "));
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  ASSERT_EQ(receipt->tasks.size(), 1u);
  EXPECT_EQ(receipt->tasks[0].title, "Buy milk");
  EXPECT_EQ(inbox(), (std::vector<std::string>{"Buy milk", "old-1", "old-2"}));
  EXPECT_EQ(untouchedOldRows(), 2u);

  ASSERT_EQ(receipt->trashItems.size(), 1u);
  EXPECT_EQ(receipt->trashItems[0].id, receipt->tasks[0].id);
  EXPECT_TRUE(trashItemsMatchFingerprints(db, {kScope, kScope}, receipt->trashItems));
}

TEST_F(TaskCreationTest, APasteWithoutAnchorAppendsInOrderAndAfterAnAnchorInsertsBelowIt) {
  // Without an anchor, a batch lands below the existing rows in request order, and the seeded rows
  // are not touched.
  auto pasted = repository.createTasksWithReceipt({request("A"), request("B"), request("C")});
  ASSERT_TRUE(pasted.has_value()) << toString(pasted.error());
  EXPECT_EQ(inbox(), (std::vector<std::string>{"old-1", "old-2", "A", "B", "C"}));
  EXPECT_EQ(untouchedOldRows(), 2u);
  // The fingerprints are of the rows as finally placed.
  EXPECT_TRUE(trashItemsMatchFingerprints(db, {kScope, kScope}, pasted->trashItems));

  const TaskCreatePlacement afterOld1 = TaskCreateInboxPlacement{std::optional<std::string>("old-1")};
  // With old-1 as the anchor, D and E go directly below it, in request order, ahead of old-2.
  ASSERT_TRUE(repository.createTasksWithReceipt({request("D", afterOld1), request("E", afterOld1)}).has_value());
  EXPECT_EQ(inbox(), (std::vector<std::string>{"old-1", "D", "E", "old-2", "A", "B", "C"}));

  // An anchor that is not in the Inbox is not an error here; F simply goes to the bottom.
  const TaskCreatePlacement afterStranger = TaskCreateInboxPlacement{std::optional<std::string>("stranger")};
  ASSERT_TRUE(repository.createTaskWithReceipt(request("F", afterStranger)).has_value());
  EXPECT_EQ(inbox().back(), "F");
}

// Setup: a section that belongs to the completed project "done" and an area marked deleted. Each
// case must return exactly its failure. The final count of the two seeded rows shows that no case
// wrote anything.
TEST_F(TaskCreationTest, RequestsAndPlacementsThatCannotBeMetFailBeforeAnythingIsWritten) {
  addProject("p");
  addProject("done", ProjectStatus::completed);
  db.execute("INSERT INTO project_sections (id, access_scope_id, user_id, project_id, title, status, sort_key, "
             "created_at, updated_at) VALUES ('other-section', 'user-1', 'user-1', 'done', 't', 'active', '1', 'c', 'u')");
  db.execute("INSERT INTO areas (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) "
             "VALUES ('gone', 'user-1', 'user-1', 't', 'active', '1', 'c', 'u')");
  db.execute("UPDATE areas SET deleted_at = 'd'");
  auto withId = [](std::string id) {
    auto r = request("x");
    r.id = std::move(id);
    return r;
  };
  auto withReminder = request("x");
  // A 9:00 reminder on an undated Inbox request has to be refused.
  withReminder.reminderTime = std::chrono::minutes{9 * 60};
  const std::optional<std::string> none;
  struct Case {
    const char* name;
    std::vector<TaskRepositoryCreateRequest> requests;
    TaskFailure failure;
  };
  // Unlike an Inbox anchor, a project anchor must be a task in that project. old-1 exists but
  // lives in the Inbox, so it fails as not found.
  const Case cases[] = {
      {"placements differ",
       {request("a", TaskCreateProjectPlacement{"p", std::optional<std::string>("s1"), none}),
        request("b", TaskCreateProjectPlacement{"p", std::optional<std::string>("s2"), none})},
       TaskValidationFailure{"Batch Task placements must match."}},
      {"ids repeat", {withId("same"), withId("same")}, TaskValidationFailure{"Task ids must be unique."}},
      {"reminder without a dated when", {withReminder}, TaskValidationFailure{"A Reminder needs a dated When."}},
      {"Upcoming", {request("a", TaskCreateSystemListPlacement{SystemTaskListId::upcoming, none})},
       TaskValidationFailure{"Task creation is not supported for SystemTaskListId.upcoming."}},
      {"finished project", {request("a", TaskCreateProjectPlacement{"done", none, none})},
       TaskNotFoundFailure{"project", "done"}},
      {"section of another project", {request("a", TaskCreateProjectPlacement{"p", std::optional<std::string>("other-section"), none})},
       TaskNotFoundFailure{"project section", "other-section"}},
      {"deleted area", {request("a", TaskCreateAreaPlacement{"gone", none})}, TaskNotFoundFailure{"area", "gone"}},
      {"project anchor not listed",
       {request("a", TaskCreateProjectPlacement{"p", none, std::optional<std::string>("old-1")})},
       TaskNotFoundFailure{"task", "old-1"}},
  };
  for (const auto& c : cases) {
    const auto receipt = repository.createTasksWithReceipt(c.requests);
    ASSERT_FALSE(receipt.has_value()) << c.name;
    EXPECT_EQ(receipt.error(), c.failure) << c.name;
  }
  EXPECT_EQ(db.select("SELECT 1 FROM tasks").size(), 2u);
}

// Today dates the task on the 5th in the day slot, and Tomorrow dates it on the 6th. Both tasks
// get a Today key.
TEST_F(TaskCreationTest, TodayAndTomorrowDateTheTaskAndGiveItATodayKey) {
  const std::optional<std::string> none;
  const auto today =
      repository.createTaskWithReceipt(request("t", TaskCreateSystemListPlacement{SystemTaskListId::today, none}));
  const auto tomorrow =
      repository.createTaskWithReceipt(request("m", TaskCreateSystemListPlacement{SystemTaskListId::tomorrow, none}));
  ASSERT_TRUE(today.has_value() && tomorrow.has_value());
  const auto todayRow = *repository.readTaskRow(today->tasks[0].id);
  const auto tomorrowRow = *repository.readTaskRow(tomorrow->tasks[0].id);
  EXPECT_EQ(todayRow.whenOn, "2026-01-05");
  EXPECT_EQ(todayRow.whenSlot, TaskWhenSlot::day);
  EXPECT_TRUE(todayRow.todaySortKey);
  EXPECT_EQ(tomorrowRow.whenOn, "2026-01-06");
  EXPECT_TRUE(tomorrowRow.todaySortKey);
}

TEST_F(TaskCreationTest, ChildrenRuleAndTagsAreWrittenWithTheTask) {
  auto r = request("Water plants");
  // Only " two " is created completed, and its title is stored trimmed. The three items get sort
  // keys ending in -checklist-000001 through -000003.
  r.checklistItems = {{"one", false}, {" two ", true}, {"three", false}};
  // " Home " and "home" trim and merge into one tag, "Home", and the empty name is dropped,
  // leaving one tag row and one link.
  r.tags = {" Home ", "home", ""};
  // A rule with only a start day dates the task on that start.
  TaskRecurrenceRule rule;
  rule.startOn = kToday;
  r.recurrence = rule;
  const auto receipt = repository.createTaskWithReceipt(r);
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  const auto& task = receipt->tasks[0];

  std::vector<std::string> keys;
  for (const auto& item : db.taskChecklistItems().select("ORDER BY sort_key DESC")) {
    keys.push_back(item.sortKey.substr(item.sortKey.find("-checklist-")));
    EXPECT_EQ(item.completedAt.has_value(), item.title == "two");
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"-checklist-000003", "-checklist-000002", "-checklist-000001"}));
  EXPECT_EQ(db.tags().select().size(), 1u);
  EXPECT_EQ(db.taskTags().select().size(), 1u);
  EXPECT_EQ(task.tags, std::vector<std::string>{"Home"});
  ASSERT_TRUE(task.recurrenceRule);
  EXPECT_TRUE(task.recurrenceRule->id);
  EXPECT_EQ(repository.readTaskRow(task.id)->whenOn, "2026-01-05");  // the rule's first day
}

// An empty batch returns an empty receipt and runs no statements at all.
TEST_F(TaskCreationTest, AnEmptyBatchTouchesNothing) {
  StatementCounter counter(db);
  const auto receipt = repository.createTasksWithReceipt({});
  ASSERT_TRUE(receipt.has_value());
  EXPECT_TRUE(receipt->isEmpty());
  EXPECT_EQ(counter.statements(), 0);
}

}  // namespace
}  // namespace velmo
