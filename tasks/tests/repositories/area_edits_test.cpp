/*
 * Exercises editing areas through AreaRepositoryImpl on the fixture database: moving among roots
 * and into other parents, renaming, notes, tags, and deleting a subtree. Each edit returns a
 * receipt. restoreAreaFields applies a receipt and yields either a stale outcome, when the current
 * rows no longer match what the receipt expects, or a restored outcome carrying the receipt that
 * redoes it. The helpers read results straight from the areas table, so assertions see what was
 * stored.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/area_repository.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;

class AreaEditsTest : public RepositoryFixture {
 protected:
  AreaEditsTest() : areas(db, LocalTaskScope{kScope, kScope}, clocks()) {}

  std::string root(const std::string& title) { return areas.createRootArea(title)->id; }
  std::string child(const std::string& parent, const std::string& title) {
    return areas.createChildArea(parent, title)->id;
  }

  // Lists the titles of live areas under a parent, or of live roots when none is given, in
  // sort_key order, which is the order the move tests assert.
  std::vector<std::string> children(const std::optional<std::string>& parent) {
    std::vector<std::string> titles;
    const auto rows = parent ? db.select("SELECT title FROM areas WHERE parent_area_id = ? AND deleted_at IS NULL "
                                         "ORDER BY sort_key",
                                         {*parent})
                             : db.select("SELECT title FROM areas WHERE parent_area_id IS NULL AND deleted_at IS NULL "
                                         "ORDER BY sort_key");
    for (const auto& row : rows) titles.push_back(row.text("title"));
    return titles;
  }

  // Expects the restore to succeed and returns the stale or restored outcome for the caller to
  // inspect.
  UndoRestore<AreaReceipt> restore(const AreaReceipt& receipt) {
    const auto outcome = areas.restoreAreaFields(receipt);
    EXPECT_TRUE(outcome.has_value()) << toString(outcome.error());
    return *outcome;
  }

  AreaRepositoryImpl areas;
};

TEST_F(AreaEditsTest, MovesAmongRootsCountPositionsAmongTheOthers) {
  const auto a = root("A");
  root("B");
  root("C");
  struct Case {
    int index;
    std::vector<std::string> expected;
    bool writes;
  };
  // The cases run in sequence on the same three roots, and the index counts among the other roots.
  // Index 0 leaves A first with an empty receipt, and 1 gives B A C. Index 7 is past the two
  // others and puts A last. Index -3 puts A back first, which is a write.
  for (const auto& c : {Case{0, {"A", "B", "C"}, false}, Case{1, {"B", "A", "C"}, true},
                        Case{7, {"B", "C", "A"}, true}, Case{-3, {"A", "B", "C"}, true}}) {
    const auto moved = areas.moveArea(a, c.index, std::nullopt);
    ASSERT_TRUE(moved.has_value()) << toString(moved.error());
    EXPECT_EQ(children(std::nullopt), c.expected) << c.index;
    EXPECT_EQ(!moved->receipt.isEmpty(), c.writes) << c.index;
  }
}

TEST_F(AreaEditsTest, ChildMovesRenumberTheNewParentAndUndoNeedsTheOldParent) {
  const auto home = root("Home");
  const auto work = root("Work");
  const auto garden = child(home, "Garden");
  child(home, "Kitchen");
  child(work, "Desk");

  // Garden takes index 0 under Work and Work's children are renumbered from zero, so Garden gets
  // the zero key within its new parent.
  const auto moved = areas.moveArea(garden, 0, work);
  ASSERT_TRUE(moved.has_value()) << toString(moved.error());
  EXPECT_EQ(children(work), (std::vector<std::string>{"Garden", "Desk"}));
  EXPECT_EQ(children(home), std::vector<std::string>{"Kitchen"});
  EXPECT_EQ(db.select("SELECT sort_key FROM areas WHERE id = ?", {garden}).front().text("sort_key"),
            "child:" + work + ":000000000000");

  const auto undone = restore(moved->receipt);
  ASSERT_FALSE(isStale(undone));
  EXPECT_EQ(children(home), (std::vector<std::string>{"Garden", "Kitchen"}));
  // The restored outcome carries the redo receipt, which moves Garden back under Work.
  const auto redo = std::get<UndoRestored<AreaReceipt>>(undone).value;
  EXPECT_FALSE(isStale(restore(redo)));
  // Trashing the old parent makes the original undo stale, and a stale restore leaves Garden under
  // Work.
  db.execute("UPDATE areas SET deleted_at = 'x' WHERE id = ?", {home});
  EXPECT_TRUE(isStale(restore(moved->receipt)));
  EXPECT_EQ(children(work), (std::vector<std::string>{"Garden", "Desk"}));
}

TEST_F(AreaEditsTest, MoveRefusals) {
  const auto a = root("A");
  const auto b = root("B");
  const auto c = child(a, "C");
  struct Case {
    std::string area;
    std::optional<std::string> parent;
    std::string expected;
  };
  // Each refusal names its failure type. A parent id that differs from a real one only by a suffix
  // is still not found.
  const std::vector<Case> cases = {
      {c, c, "TaskValidationFailure: An Area cannot be its own parent."},
      {a, b, "TaskValidationFailure: Root Areas cannot nest under other Areas."},
      {c, std::nullopt, "TaskValidationFailure: Child Areas cannot become Root Areas from this move."},
      {c, std::string("missing"), "TaskNotFoundFailure: area missing"},
      {c, c + "x", "TaskNotFoundFailure: area " + c + "x"},
  };
  for (const auto& k : cases) {
    const auto result = areas.moveArea(k.area, 0, k.parent);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(toString(result.error()), k.expected);
  }
  const auto other = child(b, "D");
  // Moving into a child area is refused even when the area being moved is itself a child.
  EXPECT_EQ(toString(areas.moveArea(other, 0, c).error()), "TaskValidationFailure: Child Areas cannot contain Areas.");
}

TEST_F(AreaEditsTest, RenameNotesAndTags) {
  const auto id = root("Home");
  // Renaming to the current title writes nothing, and the empty receipt shows it.
  const auto same = areas.renameArea(id, "Home");
  EXPECT_TRUE(same->receipt.isEmpty());
  const auto renamed = areas.renameArea(id, " House ");
  ASSERT_TRUE(areas.renameArea(id, "Flat").has_value());
  // After the second rename, the row no longer holds the first receipt's after title, so undoing
  // that receipt is stale.
  EXPECT_TRUE(isStale(restore(renamed->receipt)));
  EXPECT_EQ(toString(areas.renameArea(id, "").error()), "TaskValidationFailure: Area title cannot be empty.");

  // Notes made only of whitespace are stored as no notes.
  EXPECT_FALSE(areas.updateAreaNotes(id, std::string(" \t"))->notes);
  addTag("a", "a");
  addTag("b", "b");
  // Tag ids are trimmed, blanks are dropped and duplicates merged, so a, a and b leave two tags
  // with a first. An unknown id fails, and an empty list clears the tags.
  const auto tagged = areas.updateAreaTags(id, {"a", " a ", "", "b"});
  ASSERT_TRUE(tagged.has_value());
  ASSERT_EQ(tagged->tags.size(), 2u);
  EXPECT_EQ(tagged->tags[0].id, "a");
  EXPECT_EQ(toString(areas.updateAreaTags(id, {"nope"}).error()), "TaskNotFoundFailure: tag nope");
  EXPECT_TRUE(areas.updateAreaTags(id, {})->tags.empty());
}

TEST_F(AreaEditsTest, DeletionStampsTheSubtreeWithItsContentUnderOneGroup) {
  const auto home = root("Home");
  const auto garden = child(home, "Garden");
  const auto elsewhere = root("Elsewhere");
  addProject("p1", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, home);
  addProject("p2", ProjectStatus::completed, TaskWhenKind::anytime, std::nullopt, garden);
  addProject("p3", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, elsewhere);
  auto inProject = taskRow("in-p2");
  inProject.projectId = std::optional<std::string>("p2");
  inProject.status = TaskStatus::completed;
  addTask(inProject);
  auto inArea = taskRow("in-home");
  inArea.homeType = TaskHomeType::area;
  inArea.areaId = home;
  addTask(inArea);
  auto outside = taskRow("in-p3");
  outside.projectId = std::optional<std::string>("p3");
  addTask(outside);

  const auto receipt = areas.deleteArea(home);
  ASSERT_TRUE(receipt.has_value()) << toString(receipt.error());
  // The six items are Home, its child Garden, projects p1 and p2, the task in p2 and the task
  // homed in Home. Completed items are included; p3 and its task, in another area, are not.
  EXPECT_EQ(receipt->items.size(), 6u);  // 2 tasks, 2 projects, 2 areas
  // All six trashed rows across the three tables must share one trash group id and one deleted_at
  // stamp.
  const auto groups = db.select(
      "SELECT COUNT(DISTINCT trash_group_id) AS g, COUNT(DISTINCT deleted_at) AS d, COUNT(*) AS n FROM ("
      "SELECT trash_group_id, deleted_at FROM tasks WHERE deleted_at IS NOT NULL UNION ALL "
      "SELECT trash_group_id, deleted_at FROM projects WHERE deleted_at IS NOT NULL UNION ALL "
      "SELECT trash_group_id, deleted_at FROM areas WHERE deleted_at IS NOT NULL)");
  EXPECT_EQ(groups.front().integer("g"), 1);
  EXPECT_EQ(groups.front().integer("d"), 1);
  EXPECT_EQ(groups.front().integer("n"), 6);
}

}  // namespace
}  // namespace velmo
