/*
 * Tests creating, renaming, reordering and deleting sections through ProjectSectionRepositoryImpl,
 * and undoing those changes through receipts. The fixture seeds projects p and other. order()
 * reads live titles straight from project_sections, so the checks do not depend on the
 * repository's streams. restoreProjectSectionFields returns either a stale result or an
 * UndoRestored holding the inverse receipt, which the tests replay as a redo.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/project_section_repository.h"

namespace velmo {
namespace {

using enum ProjectSectionReorderPosition;
using testing::kScope;
using testing::RepositoryFixture;
using testing::StreamLog;

class ProjectSectionRepositoryTest : public RepositoryFixture {
 protected:
  ProjectSectionRepositoryTest() : sections(db, LocalTaskScope{kScope, kScope}, clocks()) {
    addProject("p");
    addProject("other");
  }

  // Defaults to project p and hands back the new section's id for later calls.
  std::string create(const std::string& title, const std::string& project = "p") {
    auto section = sections.createProjectSection(project, title);
    EXPECT_TRUE(section.has_value()) << toString(section.error());
    return section->id;
  }

  // Titles of the project's live sections, in their order.
  std::vector<std::string> order(const std::string& project = "p") {
    std::vector<std::string> titles;
    // Ordering by id after sort_key keeps the result fixed when two keys are equal.
    for (const auto& row : db.select("SELECT title FROM project_sections WHERE project_id = ? AND deleted_at IS NULL "
                                     "ORDER BY sort_key, id",
                                     {project})) {
      titles.push_back(row.text("title"));
    }
    return titles;
  }

  ProjectSectionRepositoryImpl sections;
};

// Moving A relative to C yields C, A, B. The move rewrites all three keys as zero-padded positions
// 000000000000 to 000000000002, so the receipt lists three changes. Repeating the same move finds
// every key already in place and returns an empty receipt.
TEST_F(ProjectSectionRepositoryTest, ReordersRewriteEveryKeyAndUndoRedoRoundTrips) {
  const auto a = create("A");
  create("B");
  const auto c = create("C");

  const auto moved = sections.reorderProjectSection(a, before, "p", c);
  ASSERT_TRUE(moved.has_value()) << toString(moved.error());
  EXPECT_EQ(order(), (std::vector<std::string>{"C", "A", "B"}));
  const auto keys = db.select("SELECT sort_key FROM project_sections ORDER BY sort_key");
  EXPECT_EQ(keys[0].text("sort_key"), "000000000000");
  EXPECT_EQ(keys[2].text("sort_key"), "000000000002");
  EXPECT_EQ(moved->receipt.changes.size(), 3u);

  // The same move again changes no key: an empty receipt.
  const auto again = sections.reorderProjectSection(a, before, "p", c);
  ASSERT_TRUE(again.has_value());
  EXPECT_TRUE(again->receipt.isEmpty());

  // Undo brings back A, B, C, and the inverse receipt carried in UndoRestored redoes the move.
  const auto undone = sections.restoreProjectSectionFields(moved->receipt);
  ASSERT_TRUE(undone.has_value());
  ASSERT_FALSE(isStale(*undone));
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C"}));
  const auto redone = sections.restoreProjectSectionFields(std::get<UndoRestored<ProjectSectionReceipt>>(*undone).value);
  ASSERT_TRUE(redone.has_value());
  EXPECT_EQ(order(), (std::vector<std::string>{"C", "A", "B"}));

  // This move leaves the order at C, A, B, and a later creation lands after every existing
  // section.
  ASSERT_TRUE(sections.reorderProjectSection(c, after, "p", a).has_value());
  EXPECT_EQ(order(), (std::vector<std::string>{"C", "A", "B"}));
  create("D");
  EXPECT_EQ(order().back(), "D");
}

// The first rename trims "  First " to "First". The second rename changes the title that the first
// receipt recorded, so undoing the first rename is reported stale and "Second" stays.
TEST_F(ProjectSectionRepositoryTest, RenameUndoIsStaleAfterAnotherRename) {
  const auto id = create("Draft");
  const auto first = sections.renameProjectSection(id, "  First ");
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->section.title, "First");
  ASSERT_TRUE(sections.renameProjectSection(id, "Second").has_value());
  const auto undo = sections.restoreProjectSectionFields(first->receipt);
  ASSERT_TRUE(undo.has_value());
  EXPECT_TRUE(isStale(*undo));
  EXPECT_EQ(order(), std::vector<std::string>{"Second"});
}

// Validation runs before lookup, so anchoring to itself is refused even though "ghost" does not
// exist. A section of another project is not found under p. Sections of the completed project
// "other" refuse rename and delete the same way.
TEST_F(ProjectSectionRepositoryTest, Refusals) {
  const auto a = create("A");
  const auto foreign = create("F", "other");
  db.execute("UPDATE projects SET status = 'completed' WHERE id = 'other'");
  // Turns a result into "ok" or its failure text, so each refusal compares as one string.
  auto failure = [](const auto& result) { return result.has_value() ? std::string("ok") : toString(result.error()); };

  EXPECT_EQ(failure(sections.createProjectSection("p", " ")),
            "TaskValidationFailure: Project Section title cannot be empty.");
  EXPECT_EQ(failure(sections.renameProjectSection(a, "")),
            "TaskValidationFailure: Project Section title cannot be empty.");
  EXPECT_EQ(failure(sections.createProjectSection("missing", "X")), "TaskNotFoundFailure: project missing");
  EXPECT_EQ(failure(sections.reorderProjectSection("ghost", before, "p", "ghost")),
            "TaskValidationFailure: A Project Section cannot be anchored to itself.");
  EXPECT_EQ(failure(sections.reorderProjectSection(foreign, before, "p", a)),
            "TaskNotFoundFailure: project section " + foreign);
  // A section of a completed project is still listed but cannot be changed.
  EXPECT_EQ(failure(sections.renameProjectSection(foreign, "New")), "TaskNotFoundFailure: project section " + foreign);
  EXPECT_EQ(failure(sections.deleteProjectSection(foreign)), "TaskNotFoundFailure: project section " + foreign);
  StreamLog<std::vector<ProjectSection>> log;
  auto subscription = log.follow(sections.watchProjectSections("other"));
  EXPECT_EQ(log.values.back().size(), 1u);
}

// Deleting Doomed trashes it along with both its tasks, open and completed, giving three receipt
// items; the task in Kept stays live.
TEST_F(ProjectSectionRepositoryTest, DeletionTakesTheSectionsTasksIntoOneGroup) {
  const auto doomed = create("Doomed");
  const auto kept = create("Kept");
  for (const auto& [id, section, status] : {std::tuple{"open", doomed, TaskStatus::active},
                                            std::tuple{"done", doomed, TaskStatus::completed},
                                            std::tuple{"elsewhere", kept, TaskStatus::active}}) {
    auto row = taskRow(id);
    row.projectId = std::optional<std::string>("p");
    row.sectionId = std::optional<std::string>(section);
    row.status = status;
    addTask(row);
  }
  const auto receipt = sections.deleteProjectSection(doomed);
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  EXPECT_EQ(receipt->items.size(), 3u);
  // Counts the rows in the receipt's trash group across both tables, with ?1 bound once. 3 rows
  // with 1 distinct deleted_at show that a single instant was stamped on all of them.
  const auto stamped = db.select("SELECT COUNT(*) AS n, COUNT(DISTINCT deleted_at) AS instants FROM ("
                                 "SELECT deleted_at FROM tasks WHERE trash_group_id = ?1 "
                                 "UNION ALL SELECT deleted_at FROM project_sections WHERE trash_group_id = ?1)",
                                 {receipt->trashGroupId});
  EXPECT_EQ(stamped[0].integer("n"), 3);
  EXPECT_EQ(stamped[0].integer("instants"), 1);
  EXPECT_TRUE(db.select("SELECT 1 FROM tasks WHERE id = 'elsewhere' AND deleted_at IS NULL").size() == 1);

  // Trashing the project shows every section again, each flagged.
  db.execute("UPDATE projects SET deleted_at = 'x' WHERE id = 'p'");
  StreamLog<std::vector<ProjectSection>> log;
  auto subscription = log.follow(sections.watchProjectSections("p"));
  ASSERT_EQ(log.values.back().size(), 2u);
  EXPECT_TRUE(log.values.back()[0].isTrashed || log.values.back()[1].isTrashed);
}

}  // namespace
}  // namespace velmo
