/*
 * Tests how the editor controller opens, reopens, replaces and closes sessions, through a shared
 * fixture that supplies the controller, list configs, tasks and helpers such as type, settle and
 * state. Each test asserts on the controller's state snapshot: the session variant and its id, the
 * draft, the closing marker and the counters.
 */
#include "editor_fixture.h"

namespace velmo::testing {
namespace {

using Sessions = EditorFixture;

TEST_F(Sessions, RequestCreateOpensOnceAndReopensAClosingDraft) {
  EXPECT_EQ(controller->requestCreate(inbox()), TaskEditorCreateOutcome::opened);
  const auto opened = state().session;
  // The first session created in a fresh fixture gets id 1.
  EXPECT_EQ(std::get<TaskEditorSessionCreate>(opened).id, 1);
  type("Draft");

  // A second request while a draft is open is ignored and leaves the same session, so the typed
  // title is kept.
  EXPECT_EQ(controller->requestCreate(today()), TaskEditorCreateOutcome::ignored);
  EXPECT_EQ(state().session, opened);

  // While the draft animates out, a request brings it back and ignores the list asked for.
  controller->cancel(true);
  // Cancel with true leaves a closing marker instead of closing at once; the reopen below depends
  // on it.
  ASSERT_TRUE(state().closing);
  EXPECT_EQ(controller->requestCreate(today()), TaskEditorCreateOutcome::reopened);
  EXPECT_FALSE(state().closing);
  EXPECT_EQ(state().session, opened);
  EXPECT_EQ(draft().title, u"Draft");
}

TEST_F(Sessions, ListsThatCannotCreateAreIgnored) {
  // The smart list is refused even though its creation config says canCreate, so the source kind
  // decides as well as the flag.
  TaskListConfig smart{.source = SmartListTaskListSource{"s"}, .creation = {.canCreate = true}};
  EXPECT_EQ(controller->requestCreate(smart), TaskEditorCreateOutcome::ignored);
  EXPECT_EQ(controller->requestCreate(taskListConfigFor(SystemList::logbook)), TaskEditorCreateOutcome::ignored);
  EXPECT_TRUE(isClosed(state().session));
}

TEST_F(Sessions, CreateDraftTakesTheListDefaults) {
  // The options give the position, deadline and slot, and the Today list gives the date, so the
  // When is today in the evening slot.
  controller->requestCreate(today(), {.afterTaskId = "a", .deadline = tomorrow(), .whenSlot = TaskWhenSlot::evening});
  const auto& session = std::get<TaskEditorSessionCreate>(state().session);
  EXPECT_EQ(session.afterTaskId, "a");
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{kToday, TaskWhenSlot::evening}));
  EXPECT_EQ(draft().deadline, tomorrow());
  // Fields holding defaults become visible, yet the draft still counts as clean because nothing
  // was typed.
  EXPECT_EQ(state().visibleFields,
            (TaskEditorVisibleFields{TaskEditorOptionalField::when, TaskEditorOptionalField::deadline}));
  EXPECT_FALSE(draft().isDirty);
}

TEST_F(Sessions, SessionIdsOnlyGrowAndCloseKeepsCounters) {
  // Trace: this create takes id 1 and is closed; newTask with no list opens nothing; the next
  // create takes 2; newTask then only focuses it, adding one focus request; after close, the last
  // create takes 3, leaving the next id at 4.
  controller->requestCreate(inbox());
  controller->close();
  controller->newTask(std::nullopt);
  controller->requestCreate(inbox());
  controller->newTask(std::nullopt);  // focuses the open draft
  controller->close();
  controller->requestCreate(inbox());
  EXPECT_EQ(std::get<TaskEditorSessionCreate>(state().session).id, 3);
  EXPECT_EQ(state().nextSessionId, 4);
  controller->close();
  // Closing keeps the last id in the closed variant and leaves nextSessionId and
  // titleFocusRequests as they were.
  EXPECT_EQ(state().session, TaskEditorSession(TaskEditorSessionClosed{3}));
  EXPECT_EQ(state().titleFocusRequests, 1);
}

TEST_F(Sessions, NewTaskNeedsACreatableList) {
  // No visible list and a list that cannot create both answer needsCreatableList; a creatable list
  // opens a draft, and asking again only focuses it.
  EXPECT_EQ(controller->newTask(std::nullopt), TaskEditorNewTaskOutcome::needsCreatableList);
  EXPECT_EQ(controller->newTask(TaskEditorVisibleList{taskListConfigFor(SystemList::logbook)}),
            TaskEditorNewTaskOutcome::needsCreatableList);
  EXPECT_EQ(controller->newTask(TaskEditorVisibleList{inbox()}), TaskEditorNewTaskOutcome::opened);
  EXPECT_EQ(controller->newTask(TaskEditorVisibleList{inbox()}), TaskEditorNewTaskOutcome::focusedDraft);
}

TEST_F(Sessions, OpenEditLoadsTheTaskAndDropsStaleLoads) {
  const auto b = addTask("B");
  const auto c = addTask("C");
  controller->openEdit(InboxTaskListSource{}, b);
  // Loading is asynchronous: right after openEdit there is no draft until settle runs the pending
  // work.
  EXPECT_FALSE(state().draft);  // loading
  // Opening C before B's load finishes makes B's load stale, so only C's title appears.
  controller->openEdit(InboxTaskListSource{}, c);
  settle();
  ASSERT_TRUE(state().draft);
  EXPECT_EQ(draft().title, u"C");
  EXPECT_EQ(std::get<TaskEditorSessionEdit>(state().session).taskId, c);
}

TEST_F(Sessions, AMissingTaskFailsTheLoadAndRetryLoadsAgain) {
  openEdit("gone");
  // A task id that does not exist leaves the failure flag set and no draft.
  EXPECT_TRUE(state().editHydrationFailed);
  EXPECT_FALSE(state().draft);

  // A load failing for an old session changes nothing.
  const auto a = addTask("A");
  // The failing load for gone is superseded by the load for a, so it must not set the flag again.
  controller->openEdit(InboxTaskListSource{}, "gone");
  controller->openEdit(InboxTaskListSource{}, a);
  settle();
  EXPECT_FALSE(state().editHydrationFailed);
  EXPECT_EQ(draft().title, u"A");
}

TEST_F(Sessions, ClosingFinishedClosesOnlyItsOwnSession) {
  controller->requestCreate(inbox());
  type("A");
  // Cancelling a titled create draft starts its closing.
  controller->cancel(true);
  const auto a = addTask("Other");
  listHolds.insert(a);
  controller->openEdit(InboxTaskListSource{}, a);  // replaces the create draft with its closing
  ASSERT_FALSE(state().closing);
  // closingFinished for the old create session must not close the edit session that replaced it.
  controller->closingFinished();
  EXPECT_TRUE(std::holds_alternative<TaskEditorSessionEdit>(state().session));
}

TEST_F(Sessions, AddToListMovesTheNewTaskWithThatListsDefaults) {
  const TaskEditorVisibleList inInbox{inbox()};
  const TaskEditorVisibleList inToday{today()};
  // Starts in Anytime with an after-task position that belongs to that list.
  controller->requestCreate(taskListConfigFor(SystemList::anytime), {.afterTaskId = "x"});
  const int id = std::get<TaskEditorSessionCreate>(state().session).id;
  // The hand-set When is tomorrow, with an 8 o'clock reminder.
  controller->setWhen(TaskWhenDate{tomorrow()}, TaskReminderTimeOfDay{std::chrono::hours{8}});

  // A list's default When replaces a hand-set one and keeps the reminder.
  EXPECT_EQ(controller->addToList(inToday), TaskEditorAddToListOutcome::applied);
  EXPECT_EQ(draft().when, OptionalTaskWhen(TaskWhenDate{kToday}));
  EXPECT_EQ(draft().reminderTime, TaskReminderTimeOfDay{std::chrono::hours{8}});
  const auto& moved = std::get<TaskEditorSessionCreate>(state().session);
  // Moving keeps the session id but drops afterTaskId, which pointed into the Anytime list.
  EXPECT_EQ(moved.id, id);
  EXPECT_FALSE(moved.afterTaskId);
  EXPECT_EQ(controller->addToList(inToday), TaskEditorAddToListOutcome::ignored);  // its own list

  // The Inbox clears the When, even one set by hand.
  controller->setWhen(TaskWhenDate{tomorrow()});
  EXPECT_EQ(controller->addToList(inInbox), TaskEditorAddToListOutcome::applied);
  EXPECT_FALSE(draft().when);
  EXPECT_EQ(draft().taskHome.destination, TaskMovementDestination(TaskMovementInbox{}));

  // With no session open there is no draft to move.
  controller->close();
  EXPECT_EQ(controller->addToList(inToday), TaskEditorAddToListOutcome::ignored);
}

}  // namespace
}  // namespace velmo::testing
