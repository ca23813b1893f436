/*
 * Tests what the editor writes to the local store when a draft ends, switches or is cancelled,
 * using the fixture's recorder to read undo steps by label and field receipts. Edits go through
 * dismiss or openEdit and are checked by reading the stored task back, including changes written
 * elsewhere while the draft was open.
 */
#include "editor_fixture.h"

namespace velmo::testing {
namespace {

using Writes = EditorFixture;

TEST_F(Writes, AnEditIsOneRecordedWriteOfWhatChanged) {
  const auto id = addTask("Draft report");
  openEdit(id);
  type("Final report");
  controller->setNotes("Two pages");
  // Dismissing commits: title and notes land in one Edit Task step with a single field receipt,
  // then the session closes and the draft is dropped.
  dismiss();

  const auto task = read(id);
  EXPECT_EQ(task.title, "Final report");
  EXPECT_EQ(task.notes, "Two pages");
  EXPECT_EQ(recorder.labels(), std::vector<std::string>{"Edit Task"});
  ASSERT_EQ(recorder.fieldReceipts.size(), 1u);
  EXPECT_TRUE(isClosed(state().session));
  EXPECT_FALSE(state().draft);
}

TEST_F(Writes, AnUnchangedDraftWritesNothing) {
  const auto id = addTask("Same");
  const auto before = read(id);
  openEdit(id);
  type("Same ");  // trims to the stored title
  dismiss();
  // No recorded step and an unchanged updatedAt show the store was not touched.
  EXPECT_TRUE(recorder.steps.empty());
  EXPECT_EQ(read(id).updatedAt, before.updatedAt);
  EXPECT_TRUE(isClosed(state().session));
}

TEST_F(Writes, WritesMadeMeanwhileAreNotReverted) {
  const auto id = addTask("Plan trip");
  openEdit(id);
  // Sync moves the deadline while the draft is open.
  writeElsewhere({.taskId = id, .title = "Plan trip", .deadline = TaskFieldSet<CalendarDay>{tomorrow()}});
  controller->setNotes("Book hotel");
  dismiss();
  const auto task = read(id);
  // Only fields changed in the draft are written, so the deadline moved elsewhere survives.
  EXPECT_EQ(task.deadline, tomorrow());
  EXPECT_EQ(task.notes, "Book hotel");
}

TEST_F(Writes, ABlankEditTitleKeepsTheStoredTitleAndSavesTheRest) {
  const auto id = addTask("Keep me");
  openEdit(id);
  // A title of only spaces is not written over the stored one, while the notes still save.
  type("   ");
  controller->setNotes("n");
  dismiss();
  EXPECT_EQ(read(id).title, "Keep me");
  EXPECT_EQ(read(id).notes, "n");
}

TEST_F(Writes, ASentChecklistDeletesOnlyTheLinesRemovedHere) {
  const auto id = addTask("Pack");
  writeElsewhere({.taskId = id, .title = "Pack",
                  .checklist = TaskChecklistSyncRequest{{{std::nullopt, "Socks", false}, {std::nullopt, "Shoes", false}}}});
  openEdit(id);
  const auto socks = draft().checklistItems[0].localId;
  controller->removeChecklistRow(socks);
  EXPECT_TRUE(draft().checklistItems[0].isDeleted);  // a stored line stays, marked
  // The new line Hat goes after the second row, Shoes.
  controller->addChecklistRow(draft().checklistItems[1].localId, "Hat");

  // Another window adds a line meanwhile.
  auto stored = read(id);
  std::vector<TaskChecklistUpsertItem> lines;
  for (const auto& item : stored.checklistItems) lines.push_back({item.id, item.title, item.isCompleted});
  lines.push_back({std::nullopt, "Charger", false});
  // Writes the stored lines back with their ids plus a new Charger line, as another window would.
  writeElsewhere({.taskId = id, .title = "Pack", .checklist = TaskChecklistSyncRequest{lines}});

  dismiss();
  std::vector<std::string> titles;
  for (const auto& item : read(id).checklistItems) titles.push_back(item.title);
  // Socks is deleted because it was removed here; Charger, unknown to the draft, is kept.
  EXPECT_EQ(titles, (std::vector<std::string>{"Shoes", "Hat", "Charger"}));
}

TEST_F(Writes, SwitchingFromAChangedTaskSavesItFirst) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  listHolds = {a, b};
  openEdit(a);
  // Recognition takes tomorrow out of the title and sets the When, leaving the title A.
  type("A tomorrow");
  controller->openEdit(InboxTaskListSource{}, b);
  // The switch waits for A's save, so A's draft stays shown until settle.
  EXPECT_TRUE(state().isSwitchingEdit);
  EXPECT_EQ(draft().title, u"A");  // the phrase applied once more, A still shown
  settle();
  EXPECT_EQ(draft().title, u"B");
  EXPECT_EQ(read(a).title, "A");
  EXPECT_EQ(whenDate(read(a).when)->date, tomorrow());
  // Saving A before the switch is a single Edit Task step.
  EXPECT_EQ(recorder.labels(), std::vector<std::string>{"Edit Task"});
}

TEST_F(Writes, AFailedSaveAbandonsTheSwitch) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  listHolds = {b};
  openEdit(a);
  type("A changed");
  // Deleting A's row straight from the database makes its save fail.
  onCore([a](LocalDataCore& core) { return core.database->execute("DELETE FROM tasks WHERE id = ?", {a}); });
  controller->openEdit(InboxTaskListSource{}, b);
  settle();
  const auto* edit = std::get_if<TaskEditorSessionEdit>(&state().session);
  ASSERT_TRUE(edit);
  // The failed save keeps A's session and typed title, reports the failure and drops the switch to
  // B.
  EXPECT_EQ(edit->taskId, a);
  EXPECT_EQ(draft().title, u"A changed");
  ASSERT_TRUE(std::holds_alternative<TaskEditorOperationFailed>(state().operation));
  EXPECT_EQ(std::get<TaskEditorOperationFailed>(state().operation).message, "That Task is no longer available.");
  EXPECT_FALSE(state().isSwitchingEdit);
}

TEST_F(Writes, AFailedEditKeepsTheDraftAndTheNextDismissTriesAgain) {
  const auto a = addTask("A");
  openEdit(a);
  type("A2");
  onCore([a](LocalDataCore& core) { return core.database->execute("DELETE FROM tasks WHERE id = ?", {a}); });
  // The result says the commit did not complete, and the draft stays for the next attempt.
  const auto result = dismiss();
  EXPECT_FALSE(result.isCommitCurrent);
  EXPECT_TRUE(std::holds_alternative<TaskEditorOperationFailed>(state().operation));
  EXPECT_EQ(draft().title, u"A2");
}

TEST_F(Writes, CreateIsOneNewTaskStepInTheListAfterTheSelection) {
  const auto first = addTask("First");
  addTask("Second");
  controller->requestCreate(inbox(), {.afterTaskId = first});
  type("Between");
  // Passing false keeps the editor open for another new task.
  const auto result = dismiss(false);  // add and continue
  ASSERT_TRUE(result.createdTask);
  EXPECT_TRUE(result.isCommitCurrent);
  EXPECT_EQ(recorder.labels(), std::vector<std::string>{"New Task"});
  ASSERT_EQ(recorder.activeItems.size(), 1u);

  // The next draft goes after the new task.
  const auto& next = std::get<TaskEditorSessionCreate>(state().session);
  // The next draft's position is the created task, so consecutive adds stay in order.
  EXPECT_EQ(next.afterTaskId, result.createdTask->id);
  EXPECT_TRUE(draft().title.empty());

  // Collects inbox titles from the watch subscription; titles is cleared on each emission so only
  // the latest list remains.
  std::vector<std::string> inboxOrder = onCore([](LocalDataCore& core) {
    std::vector<std::string> titles;
    auto s = core.tasks->watchInboxTasks(std::nullopt, kToday).subscribe([&](const TaskList& list) {
      titles.clear();
      for (const auto& t : list) titles.push_back(t->title);
    });
    return titles;
  });
  const auto at = [&](const std::string& t) { return std::ranges::find(inboxOrder, t) - inboxOrder.begin(); };
  // Between sits right after First, although Second was added after First.
  EXPECT_EQ(at("Between"), at("First") + 1);
}

TEST_F(Writes, AnEmptyDraftClosesWithoutAWrite) {
  controller->requestCreate(inbox());
  // A blank title with notes counts as empty, so no task is created.
  type("   ");
  controller->setNotes("only notes");
  const auto result = dismiss();
  EXPECT_FALSE(result.createdTask);
  EXPECT_TRUE(recorder.steps.empty());
  EXPECT_TRUE(isClosed(state().session));
}

TEST_F(Writes, OpeningATaskOverATitledCreateDraftCreatesItFirst) {
  const auto a = addTask("Existing");
  listHolds = {a};
  controller->requestCreate(inbox());
  type("Fresh idea");
  // Opening another task over a titled create draft first creates that draft as a New Task.
  controller->openEdit(InboxTaskListSource{}, a);
  settle();
  EXPECT_EQ(recorder.labels(), std::vector<std::string>{"New Task"});
  EXPECT_EQ(std::get<TaskEditorSessionEdit>(state().session).taskId, a);
}

TEST_F(Writes, AnotherTaskOpenedDuringACreateStillCreatesIt) {
  const auto a = addTask("Existing");
  controller->requestCreate(inbox());
  type("Racing");
  TaskEditorDismissResult result;
  // Starts the create commit, then closes and opens another task before it settles.
  controller->dismiss(false, true, [&](TaskEditorDismissResult r) { result = std::move(r); });
  controller->close();
  controller->openEdit(InboxTaskListSource{}, a);
  settle();
  EXPECT_EQ(recorder.labels(), std::vector<std::string>{"New Task"});
  // The task is still created, yet the callback reports no created task and a commit that is no
  // longer current.
  EXPECT_FALSE(result.createdTask);
  EXPECT_FALSE(result.isCommitCurrent);
}

TEST_F(Writes, TypedNamesFileTheNewTask) {
  const auto alpha = addProject("Alpha");
  const auto beta = addProject("Beta");
  const auto alphaSection = addSection(alpha, "Later");
  const auto betaSection = addSection(beta, "Next");
  const auto home = addArea("Home");
  // Loads the projects, sections and areas so names typed in the title can be matched.
  loadCatalog();

  struct Case {
    std::string title;
    TaskListConfig list;
    std::optional<std::string> section;
    std::optional<std::string> projectId, sectionId, areaId;
  };
  const TaskListConfig alphaList{.source = ProjectTaskListSource{alpha}, .creation = {.canCreate = true}};
  // A +name picks a project or area regardless of case, and a /name picks a section with its
  // project. In the first case the project change drops the Alpha section given with the request;
  // in the last, the section wins over the +home area.
  for (const auto& c : std::vector<Case>{
           {"Ship +beta", alphaList, alphaSection, beta, std::nullopt, std::nullopt},  // no stray section
           {"Ship +Alpha", alphaList, alphaSection, alpha, alphaSection, std::nullopt},
           {"Tidy +home", inbox(), std::nullopt, std::nullopt, std::nullopt, home},
           {"Plan /next", inbox(), std::nullopt, beta, betaSection, std::nullopt},
           {"Plan /later", alphaList, std::nullopt, alpha, alphaSection, std::nullopt},
           {"Plan +home /next", inbox(), std::nullopt, beta, betaSection, std::nullopt},  // a section beats an area
       }) {
    controller->requestCreate(c.list, {.sectionId = c.section});
    type(c.title);
    const auto result = dismiss();
    ASSERT_TRUE(result.createdTask) << c.title;
    EXPECT_EQ(result.createdTask->projectId, c.projectId) << c.title;
    EXPECT_EQ(result.createdTask->sectionId, c.sectionId) << c.title;
    EXPECT_EQ(result.createdTask->areaId, c.areaId) << c.title;
  }
}

TEST_F(Writes, UndoOfAnEditGoesThroughTheFieldsReceipt) {
  const auto id = addTask("Before");
  openEdit(id);
  type("After");
  dismiss();
  ASSERT_EQ(recorder.fieldReceipts.size(), 1u);
  // Restoring the single field receipt brings the old title back.
  auto restored = onCore([receipt = recorder.fieldReceipts.front()](LocalDataCore& core) {
    return core.tasks->restoreTaskFields(receipt).has_value();
  });
  EXPECT_TRUE(restored);
  EXPECT_EQ(read(id).title, "Before");
}

}  // namespace
}  // namespace velmo::testing
