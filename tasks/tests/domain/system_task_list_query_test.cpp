/*
 * Checks SystemTaskListQuery against a real in-memory SQLite LocalDatabase. For each system list,
 * its WHERE and ORDER BY fragments are joined into a query over the tasks table, and the returned
 * ids are compared. The fixture constructor inserts four projects. Tests add tasks through
 * TaskSpec rows, and listsOf runs every list to find the ones that show a given task. A second
 * group checks rules that need no database: reorder columns, the text of tomorrow's date, and
 * where tasks and projects are placed in memory.
 */
#include "velmo/tasks/domain/system_task_list_query.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "velmo/local_db/local_database.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using namespace std::chrono;
using enum SystemTaskListId;

constexpr CalendarDay kToday = 2024y / 5 / 10;

// Gives the stored date text of the day that lies offset days from kToday, so day(0) is 10 May
// 2024 and day(-3) is 7 May.
std::string day(int offset) { return formatDateOnly(CalendarDay{sys_days{kToday} + days{offset}}); }

// A database with a few projects; tasks are added per test.
class SystemListQueryTest : public ::testing::Test {
 protected:
  SystemListQueryTest()
      : db(SqliteConnection::open(":memory:"), [] { return Instant{}; }) {
    // The four projects are active and undated, active but dated a week ahead, someday, and
    // completed. The cases below put tasks inside them to test how a project's state affects its
    // tasks.
    project("active-now", "active", "anytime", std::nullopt);
    project("active-next-week", "active", "date", day(7));
    project("someday-project", "active", "someday", std::nullopt);
    project("completed", "completed", "anytime", std::nullopt);
  }

  // Each field feeds one tasks column. The defaults make an active, undated "anytime" task with no
  // home, in scope "me", which every list queries for.
  struct TaskSpec {
    std::string id;
    std::string home = "none";
    std::string whenKind = "anytime";
    std::optional<std::string> whenOn;
    std::optional<std::string> deadlineOn;
    std::string status = "active";
    std::optional<std::string> projectId;
    std::optional<std::string> todaySortKey;
    std::string sortKey = "1";
    std::optional<std::string> completedAt;
    std::optional<std::string> canceledAt;
    std::optional<std::string> deletedAt;
    std::string scope = "me";
  };

  // home_type becomes "project" whenever projectId is set, whatever home says. scope fills both
  // access_scope_id and user_id, and the title copies the id. when_slot and both timestamps get
  // fixed values.
  void add(const TaskSpec& s) {
    db.execute(
        "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, project_id, when_kind, when_on, "
        "when_slot, deadline_on, today_sort_key, sort_key, completed_at, canceled_at, deleted_at, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'day', ?, ?, ?, ?, ?, ?, 'c', 'u')",
        {s.id, s.scope, s.scope, s.id, s.status, s.projectId ? "project" : s.home, s.projectId, s.whenKind, s.whenOn,
         s.deadlineOn, s.todaySortKey, s.sortKey, s.completedAt, s.canceledAt, s.deletedAt});
  }

  void project(const char* id, const char* status, const char* whenKind, std::optional<std::string> whenOn) {
    db.execute(
        "INSERT INTO projects (id, access_scope_id, user_id, title, status, when_kind, when_on, sort_key, created_at, "
        "updated_at) VALUES (?, 'me', 'me', ?, ?, ?, ?, '1', 'c', 'u')",
        {id, id, status, whenKind, whenOn});
  }

  // Where-args go before order-args because the WHERE placeholders come first in the joined SQL,
  // and the values bind by position.
  std::vector<std::string> listed(SystemTaskListId list) {
    const SqlExpression where = SystemTaskListQuery::scopedListFilter(list, db.tasks(), db.projects(), "me", kToday);
    const SqlExpression order = SystemTaskListQuery::orderByCallbacks(list, db.tasks(), kToday);
    SqlArgs args = where.args;
    args.insert(args.end(), order.args.begin(), order.args.end());
    std::vector<std::string> ids;
    for (const auto& row : db.select("SELECT id FROM tasks WHERE " + where.sql + " ORDER BY " + order.sql, args)) {
      ids.push_back(row.text("id"));
    }
    return ids;
  }

  std::set<SystemTaskListId> listsOf(const std::string& id) {
    std::set<SystemTaskListId> lists;
    // Runs one full query per list value and records each list whose result holds the id.
    for (SystemTaskListId list : allValues<SystemTaskListId>()) {
      const auto ids = listed(list);
      if (std::find(ids.begin(), ids.end(), id) != ids.end()) lists.insert(list);
    }
    return lists;
  }

  LocalDatabase db;
};

TEST_F(SystemListQueryTest, TasksLandInTheListsTheirDatesSay) {
  // A date in the past still shows in today. A plain inbox task shows in no system list. A task
  // dated today inside the project dated next week stays off today, though its deadline still
  // counts. A completed project hides its tasks, except that a finished one stays in the logbook.
  // Deleted tasks and other scopes never show.
  const std::pair<TaskSpec, std::set<SystemTaskListId>> cases[] = {
      {{.id = "past", .whenKind = "date", .whenOn = day(-3)}, {today, anytime}},
      {{.id = "tomorrow", .whenKind = "date", .whenOn = day(1)}, {tomorrow, upcoming}},
      {{.id = "inbox-due-today", .home = "inbox", .deadlineOn = day(0)}, {today, deadlines}},
      {{.id = "inbox-plain", .home = "inbox"}, {}},
      {{.id = "inbox-due-tomorrow", .home = "inbox", .deadlineOn = day(1)}, {upcoming, deadlines}},
      {{.id = "someday-due", .whenKind = "someday", .deadlineOn = day(1)}, {someday, deadlines}},
      {{.id = "in-later-project", .whenKind = "date", .whenOn = day(0), .projectId = "active-next-week"}, {}},
      {{.id = "due-in-later-project", .deadlineOn = day(0), .projectId = "active-next-week"}, {deadlines}},
      {{.id = "due-in-done-project", .deadlineOn = day(2), .projectId = "completed"}, {}},
      {{.id = "finished-in-done-project", .status = "completed", .projectId = "completed",
        .completedAt = "2024-05-09T10:00:00.000Z"},
       {logbook}},
      {{.id = "completed-today", .whenKind = "date", .whenOn = day(0), .status = "completed",
        .completedAt = "2024-05-10T10:00:00.000Z"},
       {today, anytime, logbook}},
      {{.id = "deleted", .whenKind = "date", .whenOn = day(0), .deletedAt = "2024-05-10T10:00:00.000Z"}, {}},
      {{.id = "other-account", .whenKind = "date", .whenOn = day(0), .scope = "someone-else"}, {}},
  };
  // Every case is inserted before any list is read, so each one is checked against a database that
  // also holds all the others.
  for (const auto& [spec, lists] : cases) add(spec);
  for (const auto& [spec, lists] : cases) EXPECT_EQ(listsOf(spec.id), lists) << spec.id;
}

TEST_F(SystemListQueryTest, UpcomingSortsByDateOrByDeadline) {
  add({.id = "dated", .whenKind = "date", .whenOn = day(5), .deadlineOn = day(2)});
  add({.id = "by-deadline", .deadlineOn = day(3)});
  add({.id = "soon", .whenKind = "date", .whenOn = day(1)});
  // "soon" sorts by its date, day 1. "by-deadline" has no date, so its deadline, day 3, places it.
  // "dated" sorts by its date, day 5, not by its earlier deadline on day 2.
  EXPECT_EQ(listed(upcoming), (std::vector<std::string>{"soon", "by-deadline", "dated"}));
}

TEST_F(SystemListQueryTest, TodayPutsRowsWithoutTodayKeyLast) {
  add({.id = "no-key", .whenKind = "date", .whenOn = day(0), .sortKey = "9"});
  add({.id = "low", .whenKind = "date", .whenOn = day(0), .todaySortKey = "1"});
  add({.id = "high", .whenKind = "date", .whenOn = day(0), .todaySortKey = "2"});
  // Today keys sort descending, "2" before "1". "no-key" comes last even though its sortKey "9" is
  // higher.
  EXPECT_EQ(listed(today), (std::vector<std::string>{"high", "low", "no-key"}));
}

TEST_F(SystemListQueryTest, LogbookWindowHonoursStatusAndExcludesItsEnd) {
  add({.id = "completed", .status = "completed", .completedAt = "2024-05-10T10:00:00.000Z"});
  add({.id = "canceled", .status = "canceled", .canceledAt = "2024-05-10T11:00:00.000Z"});
  add({.id = "at-end", .status = "completed", .completedAt = "2024-05-11T00:00:00.000Z"});
  const Instant start = Instant{sys_days{kToday}};
  // The window runs from the start of 10 May to the start of 11 May. "at-end" falls exactly on its
  // end and is left out.
  const Instant end = start + days{1};
  auto window = [&](std::optional<TaskStatus> status) {
    const SqlExpression where = SystemTaskListQuery::logbookDateFilter(start, status, db.tasks(), end);
    std::set<std::string> ids;
    for (const auto& row : db.select("SELECT id FROM tasks WHERE " + where.sql, where.args)) ids.insert(row.text("id"));
    return ids;
  };
  EXPECT_EQ(window(std::nullopt), (std::set<std::string>{"completed", "canceled"}));
  // With a status given, only tasks of that status fall in the window.
  EXPECT_EQ(window(TaskStatus::canceled), (std::set<std::string>{"canceled"}));
  EXPECT_EQ(window(TaskStatus::completed), (std::set<std::string>{"completed"}));
}

// Stored texts carry three fraction digits, or six when the microseconds are
// not zero: at the same millisecond the short form is the earlier instant.
TEST_F(SystemListQueryTest, LogbookWindowFollowsTimeForBothTimestampForms) {
  add({.id = "short-form", .status = "completed", .completedAt = "2024-05-10T10:00:00.123Z"});
  add({.id = "long-form", .status = "completed", .completedAt = "2024-05-10T10:00:00.123456Z"});
  add({.id = "next-ms", .status = "canceled", .canceledAt = "2024-05-10T10:00:00.124Z"});
  // The window covers .123456 to .123956. "short-form" reads as .123000, before the start.
  // "next-ms" at .124000 lies past the end. Only "long-form" lies inside.
  const Instant start = Instant{sys_days{kToday} + 10h + 123456us};
  const SqlExpression where = SystemTaskListQuery::logbookDateFilter(start, std::nullopt, db.tasks(), start + 500us);
  std::set<std::string> inWindow;
  for (const auto& row : db.select("SELECT id FROM tasks WHERE " + where.sql, where.args)) {
    inWindow.insert(row.text("id"));
  }
  EXPECT_EQ(inWindow, std::set<std::string>{"long-form"});
}

TEST(SystemListRulesTest, ReorderAndTomorrow) {
  // The today list reorders by its own key, and other reorderable lists such as someday reorder by
  // sortKey.
  EXPECT_EQ(SystemTaskListQuery::reorderColumn(today), TaskOrderColumn::todaySortKey);
  EXPECT_EQ(SystemTaskListQuery::reorderColumn(someday), TaskOrderColumn::sortKey);
  try {
    // A list without reordering throws StateError with a message that names the list.
    SystemTaskListQuery::reorderColumn(deadlines);
    FAIL();
  } catch (const StateError& error) {
    EXPECT_EQ(std::string(error.what()), "Reorder is not supported for SystemTaskListId.deadlines");
  }
  EXPECT_FALSE(systemTaskListSupportsReorder(upcoming));
  // The day rolls over month and year, and 28 February leads to the 29th only in a leap year.
  EXPECT_EQ(SystemTaskListQuery::tomorrowDateString("2024-12-31"), "2025-01-01");
  EXPECT_EQ(SystemTaskListQuery::tomorrowDateString("2024-02-28"), "2024-02-29");
  EXPECT_EQ(SystemTaskListQuery::tomorrowDateString("2023-02-28"), "2023-03-01");
  // Text that is not a date throws FormatError rather than giving a result.
  EXPECT_THROW(SystemTaskListQuery::tomorrowDateString("soon"), FormatError);
}

TEST(SystemListRulesTest, InMemoryPlacementOfTasksAndProjects) {
  Task task;
  task.deadline = CalendarDay{sys_days{kToday} + days{2}};
  // A deadline two days ahead with no date counts as upcoming. A someday date removes it, a date
  // of today keeps it, and a date five days ahead, past the deadline, removes it.
  EXPECT_TRUE(isTaskUpcomingDeadlinePlacement(task, kToday));
  task.when = TaskWhenSomeday{};
  EXPECT_FALSE(isTaskUpcomingDeadlinePlacement(task, kToday));
  task.when = TaskWhenDate{kToday};
  EXPECT_TRUE(isTaskUpcomingDeadlinePlacement(task, kToday));
  task.when = TaskWhenDate{CalendarDay{sys_days{kToday} + days{5}}};
  EXPECT_FALSE(isTaskUpcomingDeadlinePlacement(task, kToday));

  const std::vector<Project> projects = {
      Project({.id = "next-week", .title = "N", .when = TaskWhenDate{CalendarDay{sys_days{kToday} + days{7}}}}),
      Project({.id = "anytime", .title = "A"}),
      Project({.id = "tomorrow", .title = "T", .when = TaskWhenDate{CalendarDay{sys_days{kToday} + days{1}}}}),
      Project({.id = "done", .title = "D", .status = ProjectStatus::completed}),
  };
  auto ids = [&](SystemTaskListId list) {
    std::vector<std::string> result;
    for (const auto& p : projectsForSystemTaskList(list, projects, kToday)) result.push_back(p.id);
    return result;
  };
  // The completed project never appears. Upcoming lists both dated projects in input order,
  // tomorrow only the one dated tomorrow, anytime the undated one, and deadlines lists none.
  EXPECT_EQ(ids(upcoming), (std::vector<std::string>{"next-week", "tomorrow"}));
  EXPECT_EQ(ids(tomorrow), (std::vector<std::string>{"tomorrow"}));
  EXPECT_EQ(ids(anytime), (std::vector<std::string>{"anytime"}));
  EXPECT_TRUE(ids(deadlines).empty());

  const auto rows = taskListProjectsForSystemTaskList(nullptr, upcoming, projects, DirectTaskRelationshipResolver::shared(),
                                                      true, kToday);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (TaskListProject{"next-week", "N", std::nullopt}));
  // With the flag false, the same call returns no rows.
  EXPECT_TRUE(taskListProjectsForSystemTaskList(nullptr, upcoming, projects, DirectTaskRelationshipResolver::shared(),
                                                false, kToday)
                  .empty());
}

}  // namespace
}  // namespace velmo
