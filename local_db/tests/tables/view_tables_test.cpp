/*
 * Checks the task view tables on a fresh in-memory database: the defaults and 0/1 limits of the
 * display flags, the order in which missing required fields are reported, and the uniqueness of
 * the active view chosen per user and list. Views are built with every required column and a
 * system list id, then read back both raw and through the typed select.
 */
#include <gtest/gtest.h>

#include "test_database.h"
#include "velmo/local_db/local_database.h"

namespace velmo {
namespace {

constexpr const char* kCreated = "2026-01-05T00:00:00.000Z";

// systemListId is optional, so it is set on the companion after insert() rather than in the
// initializer.
TaskViewsCompanion newView(std::string id) {
  auto view = TaskViewsCompanion::insert({.id = std::move(id),
                                          .userId = "user-1",
                                          .scopeKind = "system",
                                          .name = "All",
                                          .filters = "[]",
                                          .sortKey = "none",
                                          .groupKey = "none",
                                          .position = 0,
                                          .createdAt = kCreated,
                                          .updatedAt = kCreated});
  view.systemListId = std::optional<std::string>("today");
  return view;
}

class ViewTablesTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openMemoryDatabase();
};

TEST_F(ViewTablesTest, DisplayFlagsDefaultAndAcceptOnlyZeroOrOne) {
  db->taskViews().insert(newView("v1"));
  const auto stored =
      db->select("SELECT show_tags, show_task_home, show_notes_preview, show_projects FROM task_views")[0];
  // No flag is given by newView, so these are the schema defaults: notes preview is off and the
  // other three are on.
  EXPECT_EQ(stored.integer("show_tags"), 1);
  EXPECT_EQ(stored.integer("show_task_home"), 1);
  EXPECT_EQ(stored.integer("show_notes_preview"), 0);
  EXPECT_EQ(stored.integer("show_projects"), 1);

  const TaskView view = db->taskViews().select()[0];
  EXPECT_TRUE(view.showTags);
  EXPECT_TRUE(view.showTaskHome);
  EXPECT_FALSE(view.showNotesPreview);
  EXPECT_TRUE(view.showProjects);

  for (const char* flag : {"show_tags", "show_task_home", "show_notes_preview", "show_projects"}) {
    // Each flag rejects the value 2 at the SQLite level.
    EXPECT_THROW(db->execute(std::string("UPDATE task_views SET ") + flag + " = 2"), SqliteError) << flag;
  }
}

TEST_F(ViewTablesTest, EveryMissingRequiredColumnIsReportedInOrder) {
  // An empty companion reports every required field, with C++ field names, in the order of the
  // expected list below.
  const auto failures = db->taskViews().validateIntegrity(TaskViewsCompanion{}, true);
  std::vector<std::string_view> fields;
  for (const auto& failure : failures) fields.push_back(failure.field);
  EXPECT_EQ(fields, (std::vector<std::string_view>{"id", "userId", "scopeKind", "name", "filters", "sortKey",
                                                   "groupKey", "position", "createdAt", "updatedAt"}));
}

TEST_F(ViewTablesTest, ChoosingAViewTwiceKeepsOneRowPerUserAndList) {
  auto& active = db->activeTaskViews();
  // The second upsert for the same user and list replaces viewId instead of adding a row, while a
  // plain insert of that pair throws, so (userId, scopeId) is unique.
  active.insertOnConflictUpdate(
      ActiveTaskViewsCompanion::insert({.userId = "user-1", .scopeId = "today", .viewId = "all"}));
  active.insertOnConflictUpdate(
      ActiveTaskViewsCompanion::insert({.userId = "user-1", .scopeId = "today", .viewId = "v2"}));
  active.insert(ActiveTaskViewsCompanion::insert({.userId = "user-2", .scopeId = "today", .viewId = "all"}));
  EXPECT_THROW(
      active.insert(ActiveTaskViewsCompanion::insert({.userId = "user-1", .scopeId = "today", .viewId = "v3"})),
      SqliteError);

  // select appends the given clause, so the user-1 row comes first.
  const auto rows = active.select("ORDER BY user_id");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].viewId, "v2");
  EXPECT_EQ(rows[1].viewId, "all");
}

}  // namespace
}  // namespace velmo
