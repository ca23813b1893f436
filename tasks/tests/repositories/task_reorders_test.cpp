/*
 * Tests manual reordering of task lists and project layouts through the repository. Order is kept
 * in text sort keys shown in descending order. A move writes a key between the new neighbours, or
 * renumbers the list once keys would grow past forty digits. Each reorder returns a receipt that
 * undo can restore, and the undo turns stale once the rows changed again. Bad orders, foreign or
 * missing tasks, and lists ordered by date are refused before any write.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;
using testing::StatementCounter;

class TaskReordersTest : public RepositoryFixture {
 protected:
  void addInboxTask(const std::string& id, const std::string& key) {
    auto row = taskRow(id);
    row.homeType = TaskHomeType::inbox;
    row.sortKey = key;
    addTask(row);
  }

  void addProjectTask(const std::string& id, const std::string& key, std::optional<std::string> section = std::nullopt,
                      TaskStatus status = TaskStatus::active) {
    auto row = taskRow(id);
    row.homeType = TaskHomeType::project;
    row.projectId = std::optional<std::string>("p");
    row.sectionId = section;
    row.sortKey = key;
    row.status = status;
    addTask(row);
  }

  // Inserts the section row directly, so its status can be archived.
  void addSection(const std::string& id, const char* status = "active") {
    db.execute("INSERT INTO project_sections (id, access_scope_id, user_id, project_id, title, status, sort_key, "
               "created_at, updated_at) VALUES (?, 'user-1', 'user-1', 'p', 't', ?, '1', 'c', 'u')",
               {id, std::string(status)});
  }

  // Keys descend from a to c, so the shown order is a, b, c.
  void addInboxTasksABC() {
    addInboxTask("a", "000003");
    addInboxTask("b", "000002");
    addInboxTask("c", "000001");
  }

  std::map<std::string, std::string> keys() {
    std::map<std::string, std::string> byId;
    for (const auto& row : db.tasks().select()) byId[row.id] = row.sortKey;
    return byId;
  }

  // The ids in display order: key descending, then id descending.
  std::vector<std::string> shown(const char* column = "sort_key") {
    std::vector<std::string> ids;
    for (const auto& row :
         db.select(std::string("SELECT id FROM tasks ORDER BY ") + column + " DESC, id DESC")) {
      ids.push_back(row.text("id"));
    }
    return ids;
  }
};

// b already sits between a and c, so the receipt is empty and no row's update time changes.
TEST_F(TaskReordersTest, ADropInPlaceWritesNothing) {
  addInboxTasksABC();
  const auto receipt = repository.reorderInboxTasks({"b"}, {"a", "b", "c"});
  ASSERT_TRUE(receipt.has_value());
  EXPECT_TRUE(receipt->isEmpty());
  EXPECT_EQ(db.select("SELECT 1 FROM tasks WHERE updated_at != '2026-01-01T00:00:00.000Z'").size(), 0u);
}

// Only c gets a new key. a and b keep theirs.
TEST_F(TaskReordersTest, TheBottomTaskMovedToTheTopIsTheOnlyRowWritten) {
  addInboxTasksABC();
  const auto receipt = repository.reorderInboxTasks({"c"}, {"c", "a", "b"});
  ASSERT_TRUE(receipt.has_value());
  ASSERT_EQ(receipt->changes.size(), 1u);
  EXPECT_EQ(receipt->changes[0].taskId, "c");
  EXPECT_EQ(shown(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(keys().at("a"), "000003");
  EXPECT_EQ(keys().at("b"), "000002");

  // Undo puts the former key back; a second move of the row makes it stale.
  ASSERT_TRUE(repository.restoreTaskFields(*receipt).has_value());
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "c"}));
  // `again` is a fresh move to the top, and the following move to the middle rewrites c, so
  // undoing `again` is refused and leaves c in the middle.
  const auto again = repository.reorderInboxTasks({"c"}, {"c", "a", "b"});
  ASSERT_TRUE(repository.reorderInboxTasks({"c"}, {"a", "c", "b"}).has_value());
  EXPECT_TRUE(isStale(*repository.restoreTaskFields(*again)));
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c", "b"}));
}

// Keys compare as text: "0000005" sorts below "000001", so c starts at the bottom. Putting it
// between "000002" and "000001" needs a longer key. In the second list no key fits between "2" and
// a forty-digit key, so all three are renumbered as six-digit keys counting up from the bottom.
TEST_F(TaskReordersTest, KeysGrowBetweenNeighboursUntilFortyDigitsThenTheListIsRenumbered) {
  addInboxTask("a", "000002");
  addInboxTask("b", "000001");
  addInboxTask("c", "0000005");
  ASSERT_TRUE(repository.reorderInboxTasks({"c"}, {"a", "c", "b"}).has_value());
  EXPECT_EQ(shown(), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_GT(keys().at("c").size(), 6u);
  EXPECT_EQ(keys().at("a"), "000002");

  db.execute("DELETE FROM tasks");
  addInboxTask("x", "2");
  addInboxTask("y", "1" + std::string(39, '9'));
  addInboxTask("z", "1");
  ASSERT_TRUE(repository.reorderInboxTasks({"z"}, {"x", "z", "y"}).has_value());
  EXPECT_EQ(keys(), (std::map<std::string, std::string>{{"x", "000003"}, {"y", "000001"}, {"z", "000002"}}));
}

TEST_F(TaskReordersTest, AnOrderNamingAForeignOrMissingTaskFailsAndWritesNothing) {
  for (const char* id : {"a", "b", "other"}) {
    auto row = taskRow(id);
    row.homeType = TaskHomeType::area;
    row.areaId = std::optional<std::string>(std::string(id) == "other" ? "area-2" : "area-1");
    addTask(row);
  }
  // One order names a task of another area and one names no task at all. Each fails as not found
  // with that id.
  const std::vector<std::string> orders[] = {{"b", "other", "a"}, {"b", "gone", "a"}};
  for (const auto& order : orders) {
    const auto receipt = repository.reorderAreaTasks("area-1", {"b"}, order);
    ASSERT_FALSE(receipt.has_value());
    EXPECT_EQ(receipt.error(), TaskFailure(TaskNotFoundFailure{"task", order[1]}));
  }
  EXPECT_EQ(db.select("SELECT 1 FROM tasks WHERE updated_at != '2026-01-01T00:00:00.000Z'").size(), 0u);
}

TEST_F(TaskReordersTest, ListsOrderedByDateRefuseBeforeQueueing) {
  addInboxTask("a", "1");
  StatementCounter counter(db);
  // These lists are ordered by date, so the refusal comes before any statement.
  for (auto list : {SystemTaskListId::upcoming, SystemTaskListId::deadlines, SystemTaskListId::logbook}) {
    const auto receipt = repository.reorderSystemTaskListTasks(list, {"a"}, {"a"});
    ASSERT_FALSE(receipt.has_value());
    EXPECT_EQ(receipt.error(),
              TaskFailure(TaskValidationFailure{"Reorder is not supported for " + toString(list)}));
  }
  EXPECT_EQ(counter.statements(), 0);
}

TEST_F(TaskReordersTest, ATodayDragIntoTheEveningWritesSlotAndKeyAndUndoesBoth) {
  for (const auto& [id, key] : {std::pair{"m", "000002"}, std::pair{"e", "000001"}}) {
    auto row = taskRow(id);
    row.whenKind = TaskWhenKind::date;
    row.whenOn = std::optional<std::string>("2026-01-05");
    row.whenSlot = std::string(id) == "m" ? TaskWhenSlot::morning : TaskWhenSlot::evening;
    row.todaySortKey = std::optional<std::string>(key);
    addTask(row);
  }
  const CalendarDay today{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{5}};
  // The third argument gives m a new When: today in the evening. The order puts e above m.
  const auto receipt =
      repository.reorderTodayTasks({}, {"e", "m"}, {{"m", TaskWhenDate{today, TaskWhenSlot::evening}}});
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  auto m = *repository.readTaskRow("m");
  EXPECT_EQ(m.whenSlot, TaskWhenSlot::evening);
  EXPECT_EQ(shown("today_sort_key"), (std::vector<std::string>{"e", "m"}));

  ASSERT_TRUE(repository.restoreTaskFields(*receipt).has_value());
  m = *repository.readTaskRow("m");
  EXPECT_EQ(m.whenSlot, TaskWhenSlot::morning);
  // Undo brings back both the slot and the former Today key.
  EXPECT_EQ(m.todaySortKey, "000002");
}

class ProjectLayoutTest : public TaskReordersTest {
 protected:
  // Project p has an active section s1 and an archived one. a is at the root, b is in s1, and
  // "done" is completed at the root. The archived task takes no part in the layout.
  ProjectLayoutTest() {
    addProject("p");
    addSection("s1");
    addSection("old", "archived");
    addProjectTask("a", "000003");
    addProjectTask("b", "000002", "s1");
    addProjectTask("done", "000001", std::nullopt, TaskStatus::completed);
    auto archived = taskRow("archived");
    archived.projectId = std::optional<std::string>("p");
    archived.archivedAt = std::optional<std::string>("x");
    archived.sortKey = "0";
    addTask(archived);
  }

  // The map sends a task id to its target section, and an empty optional means the project root.
  Result<TaskFieldsReceipt, TaskFailure> layout(std::vector<std::string> order,
                                                std::map<std::string, std::optional<std::string>> sections = {}) {
    return repository.applyProjectTaskLayout({"p", std::move(order), std::move(sections), {}});
  }
};

// a moves into s1, and b takes the top key. Undo puts a back at the root.
TEST_F(ProjectLayoutTest, MovesATaskIntoASectionAndToItsPlace) {
  const auto receipt = layout({"b", "a", "done"}, {{"a", std::optional<std::string>("s1")}});
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  EXPECT_EQ(repository.readTaskRow("a")->sectionId, "s1");
  EXPECT_EQ(shown().front(), "b");
  ASSERT_TRUE(repository.restoreTaskFields(*receipt).has_value());
  EXPECT_FALSE(repository.readTaskRow("a")->sectionId);
}

// s1 is deleted and "done" now lies in the archived section. Completed tasks count as visible and
// archived ones do not. A missing target section fails as not found, and moving a task out of an
// archived section is refused. Once the project is completed it reads as not found.
TEST_F(ProjectLayoutTest, RefusesLayoutsThatDoNotMatchTheProject) {
  db.execute("UPDATE project_sections SET deleted_at = 'd' WHERE id = 's1'");
  db.execute("UPDATE tasks SET section_id = 'old' WHERE id = 'done'");
  const std::optional<std::string> root;
  struct Case {
    const char* name;
    std::vector<std::string> order;
    std::map<std::string, std::optional<std::string>> sections;
    TaskFailure failure;
  };
  const Case cases[] = {
      {"duplicate", {"a", "a", "b", "done"}, {}, TaskValidationFailure{"Project Task order cannot contain duplicate Tasks."}},
      {"moved outside the order", {"a", "b", "done"}, {{"x", root}},
       TaskValidationFailure{"Every moved Task must be included in the Project Task order."}},
      {"completed task left out", {"a", "b"}, {}, TaskValidationFailure{"Project Task order must include every visible Task once."}},
      {"archived task named", {"a", "b", "done", "archived"}, {},
       TaskValidationFailure{"Project Task order must include every visible Task once."}},
      {"into a deleted section", {"a", "b", "done"}, {{"a", std::optional<std::string>("s1")}},
       TaskNotFoundFailure{"project section", "s1"}},
      {"out of an archived section", {"a", "b", "done"}, {{"done", root}},
       TaskValidationFailure{"Tasks cannot be moved from archived or missing Project Sections."}},
  };
  for (const auto& c : cases) {
    const auto receipt = layout(c.order, c.sections);
    ASSERT_FALSE(receipt.has_value()) << c.name;
    EXPECT_EQ(receipt.error(), c.failure) << c.name;
  }
  db.execute("UPDATE projects SET status = 'completed'");
  EXPECT_EQ(layout({"a", "b", "done"}).error(), TaskFailure(TaskNotFoundFailure{"project", "p"}));
}

}  // namespace
}  // namespace velmo
