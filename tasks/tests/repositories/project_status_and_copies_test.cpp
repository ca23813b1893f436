/*
 * Tests how ProjectRepositoryImpl completes, cancels and reopens projects, how it undoes those
 * changes, and how it duplicates projects and converts a task to a project. It runs on
 * StatusFixture, which adds recurrence and dated-task helpers. Complete and cancel take an
 * optional resolution for open tasks and return a receipt. restoreProjectWrite applies a receipt
 * and yields either a stale result or an UndoRestored with the inverse receipt for redo. outcome
 * renders any result as comparable text.
 */
#include <gtest/gtest.h>

#include "../domain/recurrence_rule_builders.h"
#include "status_fixture.h"
#include "velmo/tasks/repositories/project_repository.h"

namespace velmo {
namespace {

using enum ProjectOpenTaskResolution;
using testing::day;
using testing::fixedRule;
using testing::kScope;
using testing::outcome;
using testing::StatusFixture;

class ProjectStatusTest : public StatusFixture {
 protected:
  ProjectStatusTest() : projects(db, LocalTaskScope{kScope, kScope}, clocks()) { addProject("p"); }

  // Homes the row in project p, optionally in a section, before inserting it.
  void addProjectTask(TasksCompanion row, std::optional<std::string> section = std::nullopt) {
    row.projectId = std::optional<std::string>("p");
    row.homeType = TaskHomeType::project;
    row.sectionId = section;
    addTask(row);
  }

  // Reads the stored status text directly; the task row must exist.
  std::string status(const std::string& taskId) {
    return db.select("SELECT status FROM tasks WHERE id = ?", {taskId}).front().text("status");
  }

  ProjectRepositoryImpl projects;
};

// a and b are open; done is not counted. Without a resolution, completion fails and leaves both
// untouched. With cancel, the project still completes while its tasks are canceled, and a's
// reminder time is cleared. The receipt records two task status changes and one project change.
// Cancelling the now-completed project fails as not found.
TEST_F(ProjectStatusTest, OpenTasksNeedAResolutionThatIsIndependentOfTheProjectsStatus) {
  addProjectTask(datedRow("a", day(2026, 1, 5), "09:00"));
  addProjectTask(taskRow("b"));
  auto done = taskRow("done");
  done.status = TaskStatus::completed;
  addProjectTask(done);

  EXPECT_EQ(outcome(projects.completeProjectWithReceipt("p")),
            "TaskValidationFailure: Project has 2 open Tasks. Choose to complete or cancel them first.");
  EXPECT_EQ(status("a"), "active");

  const auto completed = projects.completeProjectWithReceipt("p", cancel);
  ASSERT_TRUE(completed.has_value()) << toString(completed.error());
  EXPECT_EQ(completed->project.status, ProjectStatus::completed);
  EXPECT_EQ(status("a"), "canceled");
  EXPECT_EQ(status("b"), "canceled");
  EXPECT_FALSE(row("a").reminderTime);
  EXPECT_EQ(completed->receipt.taskStatuses.changes.size(), 2u);
  EXPECT_EQ(completed->receipt.project.changes.size(), 1u);
  EXPECT_EQ(outcome(projects.cancelProjectWithReceipt("p", complete)), "TaskNotFoundFailure: project p");
}

// Cancelling with the complete resolution finishes the repeating task's current cycle. The result
// is one cycle in the receipt and one completed occurrence row.
TEST_F(ProjectStatusTest, RepeatingTasksStopWithOneCycleEach) {
  addRule("r", fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5)));
  addRepeatingTask("repeat", "r", day(2026, 1, 5));
  // The repeating task is moved into p by raw SQL.
  db.execute("UPDATE tasks SET project_id = 'p', home_type = 'project' WHERE id = 'repeat'");

  const auto canceled = projects.cancelProjectWithReceipt("p", complete);
  ASSERT_TRUE(canceled.has_value()) << toString(canceled.error());
  EXPECT_EQ(canceled->project.status, ProjectStatus::canceled);
  ASSERT_EQ(canceled->receipt.taskStatuses.cycles.size(), 1u);
  EXPECT_EQ(status("repeat"), "completed");
  ASSERT_EQ(occurrences().size(), 1u);
  EXPECT_EQ(occurrences().front().status, TaskRecurrenceOccurrenceStatus::completed);
}

// Undo sets the project back to active without completedAt, reopens both tasks and removes the
// recorded occurrence. Redo reapplies the completion. Once plain is reopened by hand, the original
// receipt no longer matches, so it is reported stale and the project stays completed.
TEST_F(ProjectStatusTest, UndoingACompletionReopensProjectTasksAndCyclesUnlessOneChangedSince) {
  addProjectTask(taskRow("plain"));
  addRule("r", fixedRule(TaskRecurrenceFrequency::daily, day(2026, 1, 5)));
  addRepeatingTask("repeat", "r", day(2026, 1, 5));
  db.execute("UPDATE tasks SET project_id = 'p', home_type = 'project' WHERE id = 'repeat'");

  const auto completed = projects.completeProjectWithReceipt("p", complete);
  ASSERT_TRUE(completed.has_value()) << toString(completed.error());
  const auto undone = projects.restoreProjectWrite(completed->receipt);
  ASSERT_TRUE(undone.has_value()) << toString(undone.error());
  ASSERT_FALSE(isStale(*undone));
  EXPECT_EQ(projects.readProject("p")->status, ProjectStatus::active);
  EXPECT_FALSE(projects.readProject("p")->completedAt);
  EXPECT_EQ(status("plain"), "active");
  EXPECT_EQ(status("repeat"), "active");
  EXPECT_TRUE(occurrences().empty());

  const auto redo = std::get<UndoRestored<ProjectUndoReceipt>>(*undone).value;
  ASSERT_FALSE(isStale(*projects.restoreProjectWrite(redo)));
  EXPECT_EQ(status("plain"), "completed");
  db.execute("UPDATE tasks SET status = 'active', completed_at = NULL WHERE id = 'plain'");
  const auto stale = projects.restoreProjectWrite(completed->receipt);
  ASSERT_TRUE(stale.has_value());
  EXPECT_TRUE(isStale(*stale));
  EXPECT_EQ(projects.readProject("p")->status, ProjectStatus::completed);
}

// Reopening clears completedAt but leaves the task completed. A second reopen changes nothing and
// returns an empty receipt, and a trashed project reads as not found.
TEST_F(ProjectStatusTest, ReopenClearsFinishTimesAndLeavesTasksFinished) {
  addProjectTask(taskRow("t"));
  ASSERT_TRUE(projects.completeProjectWithReceipt("p", complete).has_value());
  const auto reopened = projects.reopenProject("p");
  ASSERT_TRUE(reopened.has_value());
  EXPECT_EQ(reopened->project.status, ProjectStatus::active);
  EXPECT_FALSE(reopened->project.completedAt);
  EXPECT_EQ(status("t"), "completed");
  EXPECT_TRUE(projects.reopenProject("p")->receipt.isEmpty());
  db.execute("UPDATE projects SET deleted_at = 'x'");
  EXPECT_EQ(outcome(projects.reopenProject("p")), "TaskNotFoundFailure: project p");
}

// The copy gets a new id but the same title, notes and deadline. Only the active section A is
// copied, so in B lands with no section. The completed task is left out. Of in-a's two checklist
// items, only the one with a non-blank title survives. The expected task order is in A, in B, top.
TEST_F(ProjectStatusTest, DuplicateCopiesActiveSectionsAndOpenTasksInOrder) {
  addTag("tag", "Errand");
  addSection("A", "p");
  addSection("B", "p", ProjectSectionStatus::archived);
  db.execute("UPDATE projects SET notes = 'n', deadline_on = '2026-02-01'");
  auto inA = taskRow("in-a", "in A");
  inA.sortKey = "3";
  addProjectTask(inA, std::string("A"));
  addChecklistItem("in-a", "line", "1");
  addChecklistItem("in-a", "blank", "2");
  db.execute("UPDATE task_checklist_items SET title = '  ' WHERE id = 'blank'");
  auto inB = taskRow("in-b", "in B");
  inB.sortKey = "2";
  addProjectTask(inB, std::string("B"));
  auto top = taskRow("top", "top");
  top.sortKey = "1";
  addProjectTask(top);
  auto done = taskRow("done", "done");
  done.status = TaskStatus::completed;
  addProjectTask(done);

  const auto copy = projects.duplicateProject("p");
  ASSERT_TRUE(copy.has_value()) << toString(copy.error());
  EXPECT_NE(copy->id, "p");
  EXPECT_EQ(copy->title, "p");
  EXPECT_EQ(copy->notes, "n");
  EXPECT_EQ(copy->deadline, day(2026, 2, 1));
  const auto sections = db.select("SELECT id, title FROM project_sections WHERE project_id = ?", {copy->id});
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].text("title"), "A");

  const auto tasks = projects.tasks().readProjectTasks(copy->id);
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].title, "in A");
  EXPECT_EQ(tasks[0].sectionId, sections[0].text("id"));
  EXPECT_EQ(tasks[0].checklistItems.size(), 1u);
  EXPECT_EQ(tasks[1].title, "in B");
  EXPECT_FALSE(tasks[1].sectionId);
  EXPECT_EQ(tasks[2].title, "top");
}

// The area task becomes a project with the same title in the same area. Each non-blank checklist
// item becomes a task: the item given a timestamp becomes a completed task and the other an active
// one. The source task is then trashed, and an unknown id fails as not found.
TEST_F(ProjectStatusTest, ConversionMakesTasksOfTheChecklistAndTrashesTheTask) {
  addArea("area", "Area");
  auto task = taskRow("t", "Trip");
  task.homeType = TaskHomeType::area;
  task.areaId = std::optional<std::string>("area");
  addTask(task);
  addChecklistItem("t", "1-done", "3", "2026-01-01T00:00:00.000Z");
  addChecklistItem("t", "2-blank", "2");
  db.execute("UPDATE task_checklist_items SET title = ' ' WHERE id = '2-blank'");
  addChecklistItem("t", "3-open", "1");

  const auto project = projects.convertTaskToProject("t");
  ASSERT_TRUE(project.has_value()) << toString(project.error());
  EXPECT_EQ(project->title, "Trip");
  EXPECT_EQ(project->areaId, "area");
  const auto tasks = projects.tasks().readProjectTasks(project->id);
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].title, "1-done");
  EXPECT_EQ(tasks[0].status, TaskStatus::completed);
  EXPECT_EQ(tasks[1].title, "3-open");
  EXPECT_EQ(tasks[1].status, TaskStatus::active);
  EXPECT_TRUE(db.select("SELECT 1 FROM tasks WHERE id = 't' AND deleted_at IS NOT NULL").size() == 1);
  EXPECT_EQ(outcome(projects.convertTaskToProject("missing")), "TaskNotFoundFailure: task missing");
}

}  // namespace
}  // namespace velmo
