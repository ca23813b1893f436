/*
 * Tests the single-field writes of ProjectRepositoryImpl, namely title, notes, when, deadline,
 * tags and position, together with the undo receipts they return. restore passes a receipt to
 * restoreProjectWrite: the outcome is either a restored value carrying a redo receipt, or stale
 * when the state the receipt would undo no longer holds. The helpers create projects and list an
 * area's titles in sort-key order, so a move can be checked in both the area it left and the one
 * it joined.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"
#include "velmo/tasks/repositories/project_repository.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;

class ProjectFieldWritesTest : public RepositoryFixture {
 protected:
  // The repository is built without a file gateway.
  ProjectFieldWritesTest() : projects(db, LocalTaskScope{kScope, kScope}, clocks()) {}

  void addArea(const std::string& id) {
    // Areas get the sort key "root:" plus their id.
    db.areas().insert(AreasCompanion::insert({.id = id,
                                              .accessScopeId = kScope,
                                              .userId = kScope,
                                              .title = id,
                                              .status = AreaStatus::active,
                                              .sortKey = "root:" + id,
                                              .createdAt = "c",
                                              .updatedAt = "u"}));
  }

  // Returns the new project's id; the creation is expected to succeed.
  std::string create(const std::string& title, std::optional<std::string> area = std::nullopt) {
    const auto project = projects.createProject(title, area);
    EXPECT_TRUE(project.has_value()) << toString(project.error());
    return project->id;
  }

  // Titles of the area's live projects in order, with their sort keys.
  std::vector<std::string> order(std::optional<std::string> area) {
    std::vector<std::string> titles;
    // A null area selects the projects with no area.
    const auto rows = area ? db.select("SELECT title FROM projects WHERE area_id = ? ORDER BY sort_key", {*area})
                           : db.select("SELECT title FROM projects WHERE area_id IS NULL ORDER BY sort_key");
    for (const auto& row : rows) titles.push_back(row.text("title"));
    return titles;
  }

  // Expects the call itself to succeed; the outcome may still be stale.
  UndoRestore<ProjectUndoReceipt> restore(const ProjectUndoReceipt& receipt) {
    auto outcome = projects.restoreProjectWrite(receipt);
    EXPECT_TRUE(outcome.has_value()) << toString(outcome.error());
    return *outcome;
  }

  // std::get throws if the outcome is not UndoRestored, so use this only on an outcome that is not
  // stale.
  static const ProjectUndoReceipt& redoOf(const UndoRestore<ProjectUndoReceipt>& outcome) {
    return std::get<UndoRestored<ProjectUndoReceipt>>(outcome).value;
  }

  ProjectRepositoryImpl projects;
};

TEST_F(ProjectFieldWritesTest, RenameUndoRedoAndStaleness) {
  const auto id = create("Plan");
  // After trimming the title is unchanged: the receipt is empty, and restoring it is not stale.
  const auto same = projects.renameProject(id, "  Plan ");
  ASSERT_TRUE(same.has_value());
  EXPECT_TRUE(same->receipt.isEmpty());
  EXPECT_FALSE(isStale(restore(same->receipt)));

  // The stored title is trimmed, so " Launch " becomes "Launch".
  const auto renamed = projects.renameProject(id, " Launch ");
  ASSERT_TRUE(renamed.has_value());
  EXPECT_EQ(renamed->project.title, "Launch");
  // Undo brings back "Plan" and returns a redo receipt that reapplies "Launch".
  const auto undone = restore(renamed->receipt);
  ASSERT_FALSE(isStale(undone));
  EXPECT_EQ(projects.readProject(id)->title, "Plan");
  EXPECT_FALSE(isStale(restore(redoOf(undone))));
  EXPECT_EQ(projects.readProject(id)->title, "Launch");

  // A later rename makes this receipt stale, and restoring it keeps the newer title.
  const auto again = projects.renameProject(id, "Ship");
  ASSERT_TRUE(projects.renameProject(id, "Other").has_value());
  EXPECT_TRUE(isStale(restore(again->receipt)));
  EXPECT_EQ(projects.readProject(id)->title, "Other");

  // A blank title fails validation, and once the project is completed a rename no longer finds it.
  EXPECT_EQ(toString(projects.renameProject(id, "  ").error()), "TaskValidationFailure: Project title cannot be empty.");
  db.execute("UPDATE projects SET status = 'completed' WHERE id = ?", {id});
  EXPECT_EQ(toString(projects.renameProject(id, "X").error()), "TaskNotFoundFailure: project " + id);
}

TEST_F(ProjectFieldWritesTest, NotesWhenAndDeadline) {
  const auto id = create("P");
  // Whitespace-only notes clear the field; other notes are trimmed, so "  text \n" becomes "text".
  EXPECT_FALSE(projects.updateProjectNotes(id, std::string("   "))->notes.has_value());
  EXPECT_EQ(projects.updateProjectNotes(id, std::string("  text \n"))->notes, "text");

  const CalendarDay day{std::chrono::year{2026} / 3 / 4};
  // A dated when stores kind "date", the day and the slot.
  const auto dated = projects.updateProjectWhen(id, TaskWhenDate{day, TaskWhenSlot::evening});
  ASSERT_TRUE(dated.has_value()) << toString(dated.error());
  auto row = db.select("SELECT when_kind, when_on, when_slot FROM projects WHERE id = ?", {id}).front();
  EXPECT_EQ(row.text("when_kind"), "date");
  EXPECT_EQ(row.text("when_on"), "2026-03-04");
  EXPECT_EQ(row.text("when_slot"), "evening");
  // Clearing the when resets it to anytime, with no day and slot "day".
  ASSERT_TRUE(projects.updateProjectWhen(id, std::nullopt).has_value());
  row = db.select("SELECT when_kind, when_on, when_slot FROM projects WHERE id = ?", {id}).front();
  EXPECT_EQ(row.text("when_kind"), "anytime");
  EXPECT_FALSE(row.optionalText("when_on"));
  EXPECT_EQ(row.text("when_slot"), "day");

  EXPECT_EQ(projects.updateProjectDeadline(id, day)->deadline, day);
  EXPECT_FALSE(projects.updateProjectDeadline(id, std::nullopt)->deadline.has_value());
}

TEST_F(ProjectFieldWritesTest, TagsKeepWantedOrderAndReviveLinks) {
  const auto id = create("P");
  addTag("t1", "one");
  addTag("t2", "two");
  addTag("dead", "dead", "2026-01-01T00:00:00.000Z");
  auto names = [&] {
    std::vector<std::string> result;
    const auto project = projects.readProject(id);  // kept: the loop reads into it
    for (const auto& tag : project->tags) result.push_back(tag.name);
    return result;
  };

  // Ids are trimmed, repeats and blanks dropped, and first-seen order kept: " t1", "t2", "t1", ""
  // give one, two.
  ASSERT_TRUE(projects.updateProjectTags(id, {" t1", "t2", "t1", ""}).has_value());
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two"}));

  // The tag added with a deleted stamp is not found, and the whole update fails, leaving the links
  // unchanged.
  const auto refused = projects.updateProjectTags(id, {"t1", "dead"});
  EXPECT_EQ(toString(refused.error()), "TaskNotFoundFailure: tag dead");
  EXPECT_EQ(names(), (std::vector<std::string>{"one", "two"}));

  const std::string linkId = db.select("SELECT id FROM project_tags WHERE tag_id = 't1'").front().text("id");
  ASSERT_TRUE(projects.updateProjectTags(id, {"t2"}).has_value());
  clock.advance(std::chrono::seconds(1));
  // Re-adding t1 revives its old link row: same id, still two rows, and the order follows the list
  // given.
  ASSERT_TRUE(projects.updateProjectTags(id, {"t2", "t1"}).has_value());
  EXPECT_EQ(names(), (std::vector<std::string>{"two", "one"}));
  EXPECT_EQ(db.select("SELECT id FROM project_tags WHERE tag_id = 't1'").front().text("id"), linkId);
  EXPECT_EQ(db.select("SELECT COUNT(*) AS n FROM project_tags").front().integer("n"), 2);
}

TEST_F(ProjectFieldWritesTest, MovesRenumberBothAreasAndUndoNeedsTheOldAreaLive) {
  addArea("A");
  addArea("B");
  std::vector<std::string> ids;
  for (const char* title : {"a1", "a2", "a3", "a4", "a5"}) ids.push_back(create(title, "A"));
  const auto b1 = create("b1", "B");

  // Moving a3 to index 0 in its own area renumbers the area; its key is the area prefix plus a
  // twelve-digit position.
  const auto toFront = projects.moveProject(ids[2], std::string("A"), 0);
  ASSERT_TRUE(toFront.has_value()) << toString(toFront.error());
  EXPECT_EQ(order("A"), (std::vector<std::string>{"a3", "a1", "a2", "a4", "a5"}));
  EXPECT_EQ(db.select("SELECT sort_key FROM projects WHERE id = ?", {ids[2]}).front().text("sort_key"),
            "area:A:000000000000");
  // Moving to its current place gives an empty receipt.
  const auto inPlace = projects.moveProject(ids[2], std::string("A"), 0);
  EXPECT_TRUE(inPlace->receipt.isEmpty());
  // An index past the end puts it last.
  ASSERT_TRUE(projects.moveProject(ids[2], std::string("A"), 99).has_value());
  EXPECT_EQ(order("A").back(), "a3");

  // A move across areas renumbers both: A closes the gap, and a1 takes B's front.
  const auto across = projects.moveProject(ids[0], std::string("B"), 0);
  ASSERT_TRUE(across.has_value());
  EXPECT_EQ(order("A"), (std::vector<std::string>{"a2", "a4", "a5", "a3"}));
  EXPECT_EQ(order("B"), (std::vector<std::string>{"a1", "b1"}));
  EXPECT_EQ(across->project.areaId, "B");

  // Undo puts a1 back at the front of A and takes it out of B.
  const auto undone = restore(across->receipt);
  ASSERT_FALSE(isStale(undone));
  EXPECT_EQ(order("A"), (std::vector<std::string>{"a1", "a2", "a4", "a5", "a3"}));
  EXPECT_EQ(order("B"), std::vector<std::string>{"b1"});

  EXPECT_FALSE(isStale(restore(redoOf(undone))));
  // Once the old area is archived, undo is stale and leaves a1 in B.
  db.execute("UPDATE areas SET status = 'archived' WHERE id = 'A'");
  const auto stale = restore(across->receipt);
  EXPECT_TRUE(isStale(stale));
  EXPECT_EQ(order("B"), (std::vector<std::string>{"a1", "b1"}));
  (void)b1;
}

}  // namespace
}  // namespace velmo
