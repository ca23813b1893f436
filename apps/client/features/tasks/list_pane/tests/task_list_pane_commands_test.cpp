// The pane's keys, commands, paste, deletes and row menu over the Inbox's
// real list, and the command table's rules over plain targets.

#include "pane_fixture.h"
#include "velmo/task_list_pane/row_tags_picker.h"
#include "velmo/task_list_pane/task_list_workspace_sections.h"

namespace velmo {
namespace {

using namespace velmo::testing;
using namespace std::chrono_literals;

// The Linux-style control modifier that most key tests press.
constexpr KeyModifiers kControl{.control = true};

class PaneCommandsTest : public PaneFixture {
 protected:
  // The Inbox order as stored, read straight from the repositories rather than from the pane.
  std::vector<std::string> storedInbox() {
    return onCore([](LocalDataCore& core) { return readStoredOrder(core.tasks->watchInboxTasks()); });
  }
};

TEST_F(PaneCommandsTest, ControlDownMovesTheSelectionAsOneReorderStep) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  // The Inbox lists newer tasks first, so B, added last, is on top.
  ASSERT_EQ(shownRows(), (std::vector<std::string>{"B", "A"}));
  select({b});
  EXPECT_TRUE(pane->handleKey(TaskListKey::down, kControl));
  settle();
  // One Control+Down moves B below A, both in storage and on screen, as one undo step.
  EXPECT_EQ(storedInbox(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(commands->state().undoLabel, "Reorder Tasks");
  // Already last: nothing to write.
  EXPECT_TRUE(pane->handleKey(TaskListKey::down, kControl));
  settle();
  EXPECT_EQ(commands->state().undoLabel, "Reorder Tasks");
}

TEST_F(PaneCommandsTest, ReorderingWhileTheViewSortsShowsOneToastAndWritesNothing) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  auto inputs = page->paneInputs();
  int cleared = 0;
  inputs.reorderEnabled = false;
  inputs.callbacks.onClearReorderConstraint = [&] { ++cleared; };
  pane->update(inputs);
  EXPECT_TRUE(pane->permissions().reorderBlockedBySort);
  EXPECT_FALSE(pane->permissions().canDragTasks);

  // Both a drag move and the keyboard move are tried, and neither reaches storage, which keeps b
  // before a.
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskMoveRequested{{b}, std::nullopt, 1}});
  select({b});
  pane->handleKey(TaskListKey::down, kControl);
  settle();
  EXPECT_EQ(storedInbox(), (std::vector<std::string>{b, a}));
  EXPECT_EQ(toastTitle(kTaskListReorderBlockedToastId), "Reordering is disabled while sorting.");
  // The two blocked attempts share one toast.
  EXPECT_EQ(shown->shown().size(), 1u);
  shown->press(kTaskListReorderBlockedToastId);
  // Pressing the toast runs onClearReorderConstraint exactly once.
  EXPECT_EQ(cleared, 1);
}

TEST_F(PaneCommandsTest, AFailedReorderSnapsBack) {
  addTask("A");
  const auto b = addTask("B");
  openInbox();
  onCore([](LocalDataCore& core) {
    // Renaming the table makes every later read or write of tasks fail.
    core.database->execute("ALTER TABLE tasks RENAME TO tasks_away");
    return 0;
  });
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskMoveRequested{{b}, std::nullopt, 1}});
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"A", "B"}));  // the preview, before the write answers
  settle();
  // Once the failed write answers, the rows go back to the stored order and the error toast names
  // the action.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(toastTitle(kWriteErrorToastId), "Unable to reorder tasks.");
}

TEST_F(PaneCommandsTest, PasteCreatesTasksAfterTheSelectionAndSelectsTheLast) {
  const auto a = addTask("A");
  addTask("B");
  openInbox();
  select({a});
  // The dash and the ticked box are stripped, the blank CR LF line is skipped and "2)" counts as a
  // marker, so this pastes One and Two.
  clipboard.content = {ClipboardText::Kind::text, "- [x] One\r\n\r\n2) Two"};
  EXPECT_TRUE(pane->handleKey(TaskListKey::v, kControl));
  settle();
  // The pasted tasks follow A, the selected row, in clipboard order.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"B", "A", "One", "Two"}));
  EXPECT_EQ(commands->state().undoLabel, "Paste 2 Tasks");
  // Only the last pasted task stays selected, and its id belongs to the stored task titled Two.
  ASSERT_EQ(list.current.selectedItemIds().size(), 1u);
  EXPECT_EQ(read(list.current.selectedItemIds().front()).title, "Two");

  // No text, or only blank lines: nothing happens.
  for (const auto& content : {ClipboardText{ClipboardText::Kind::noData, ""},
                              ClipboardText{ClipboardText::Kind::noText, ""},
                              ClipboardText{ClipboardText::Kind::text, " \n\t\n"}}) {
    clipboard.content = content;
    pane->pasteTasks();
    settle();
  }
  // Still four rows: none of the three contents created anything.
  EXPECT_EQ(shownRows().size(), 4u);
}

TEST_F(PaneCommandsTest, AReadOnlyPaneBindsNothingAndWritesNothing) {
  const auto a = addTask("A");
  openInbox();
  auto inputs = page->paneInputs();
  inputs.readOnly = true;
  pane->update(inputs);
  select({a});
  clipboard.content = {ClipboardText::Kind::text, "New"};
  for (auto key : {TaskListKey::k, TaskListKey::v, TaskListKey::d, TaskListKey::t}) {
    // Each of these keys returns false, so the key goes unhandled.
    EXPECT_FALSE(pane->handleKey(key, kControl));
  }
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskActivated{a}});
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTasksDeleteRequested{{a}}});
  pane->handle(TaskListPanePasteRequested{});
  settle();
  // Activation, delete and paste intents are ignored as well: no editor opens, A stays, nothing is
  // pasted, and the command table reports the command disabled.
  EXPECT_TRUE(editor.opened.empty());
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"A"}));
  EXPECT_FALSE(pane->commandTable().isEnabled(CompleteSelectedTasksCommand{}));
}

TEST_F(PaneCommandsTest, TagLettersComeFirstButNeverTakeTheEditingKeys) {
  const auto a = addTask("A");
  const auto tagWithShortcut = [this](const std::string& name, const std::string& letter) {
    return onCore([=](LocalDataCore& core) {
      const auto tag = *core.tags->createTag(name);
      return core.tags->updateTagWithReceipt(tag.id, TagUpdate{.shortcut = TagFieldSet<std::string>{letter}})->tag;
    });
  };
  openInbox();
  // Work gets letter k and Venue letter v; in the key table, Control+K completes and Control+V
  // pastes.
  pane->setTags({tagWithShortcut("Work", "k"), tagWithShortcut("Venue", "v")});
  select({a});
  clipboard.content = {ClipboardText::Kind::text, "Pasted"};
  // Control+K toggles the tag whose letter is K; the task stays open.
  EXPECT_TRUE(pane->handleTagShortcut('K', kControl));
  settle();
  // For K the tag shortcut wins over Complete: the tag is added and the task is still active.
  EXPECT_EQ(read(a).tags, (std::vector<std::string>{"Work"}));
  EXPECT_EQ(read(a).status, TaskStatus::active);
  // V stays with pasting.
  EXPECT_FALSE(pane->handleTagShortcut('V', kControl));
  EXPECT_TRUE(pane->handleKey(TaskListKey::v, kControl));
  settle();
  // Control+V then pastes a task after the selected A.
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"A", "Pasted"}));
  // Control+Shift+T asks for the tags picker on the cursor task.
  EXPECT_TRUE(pane->handleTagShortcut('T', {.shift = true, .control = true}));
  ASSERT_FALSE(pickers.opened.empty());
  EXPECT_EQ(pickers.opened.back().kind, TaskListPickerKind::tags);
}

TEST_F(PaneCommandsTest, AListThatCannotBeReadShowsItsErrorUntilTryAgainReadsIt) {
  addTask("A");
  onCore([](LocalDataCore& core) {
    core.database->execute("ALTER TABLE tasks RENAME TO tasks_away");
    return 0;
  });
  openInbox();
  // With the table gone, the page reports an error state with a message instead of rows.
  ASSERT_TRUE(std::holds_alternative<TaskListPaneError>(pane->inputs().state));
  EXPECT_FALSE(std::get<TaskListPaneError>(pane->inputs().state).message.empty());
  onCore([](LocalDataCore& core) {
    core.database->execute("ALTER TABLE tasks_away RENAME TO tasks");
    return 0;
  });
  // retry makes the page read again once the table is back.
  page->retry();
  settle();
  EXPECT_EQ(shownRows(), (std::vector<std::string>{"A"}));
}

TEST_F(PaneCommandsTest, ARevealSelectsItsTaskOnceAfterTheRouteArrived) {
  const auto a = addTask("A");
  addTask("B");
  // The reveal targets /inbox but is requested while the route is /today.
  revealRequests->request(TaskListReveal{"/inbox", InboxTaskListSource{}, TaskListRevealTask{a}, true}, "/today");
  openInbox();
  EXPECT_TRUE(list.current.selectedItemIds().empty());  // still on its way
  revealRequests->routeChanged("/inbox");
  // Once the route matches, the next state selects the revealed task and opens it in the editor.
  pane->setState(page->state());
  EXPECT_EQ(list.current.selectedItemIds(), (std::vector<std::string>{a}));
  EXPECT_EQ(editor.opened, (std::vector<std::string>{a}));
  list.current = {};
  // A later state, with the selection cleared, does not select the task again, because the reveal
  // has been used up.
  pane->setState(page->state());
  EXPECT_TRUE(list.current.selectedItemIds().empty());
}

TEST_F(PaneCommandsTest, TheRowTagsPickerWritesEveryTargetsWholeListAsOneStep) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  // One call writes the tag on both targets and makes one step, labelled Change Tags.
  pane->toggleRowTag({a, b}, "Errand");
  settle();
  EXPECT_EQ(read(a).tags, (std::vector<std::string>{"Errand"}));
  EXPECT_EQ(read(b).tags, (std::vector<std::string>{"Errand"}));
  EXPECT_EQ(commands->state().undoLabel, "Change Tags");
  // Clearing touches only a; b keeps its tag.
  pane->clearRowTags({a});
  settle();
  EXPECT_TRUE(read(a).tags.empty());
  EXPECT_EQ(read(b).tags, (std::vector<std::string>{"Errand"}));
}

TEST_F(PaneCommandsTest, ActivationOpensTheEditorAndAddAsksForANewTaskAfterTheRow) {
  const auto a = addTask("A");
  openInbox();
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskActivated{a}});
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskAddRequested{a}});
  EXPECT_EQ(editor.opened, (std::vector<std::string>{a}));
  // The add request records a as the row to create after.
  EXPECT_EQ(editor.creates, (std::vector<std::string>{a}));
}

TEST_F(PaneCommandsTest, DeletingShowsACountedToastWhoseUndoRestores) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  const auto c = addTask("C");
  openInbox();
  select({a, b, c});
  pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTasksDeleteRequested{{a, b, c}}});
  settle();
  EXPECT_TRUE(shownRows().empty());
  // All three rows are gone, and the toast counts the deleted tasks.
  EXPECT_EQ(toastTitle(kTaskListDeletedToastId), "3 tasks deleted");
  // Pressing the toast undoes the delete, and all three rows come back.
  shown->press(kTaskListDeletedToastId);
  settle();
  EXPECT_EQ(shownRows().size(), 3u);
}

TEST_F(PaneCommandsTest, PlanningKeysWriteTheCursorTargetsAndOpenPickersOnTheCursorTask) {
  const auto a = addTask("A");
  const auto b = addTask("B");
  openInbox();
  // Both rows are selected with the cursor on a, and Control+O writes Someday to every selected
  // task.
  select({a, b}, a);
  EXPECT_TRUE(pane->handleKey(TaskListKey::o, kControl));
  settle();
  EXPECT_TRUE(std::holds_alternative<TaskWhenSomeday>(*read(a).when));
  EXPECT_TRUE(std::holds_alternative<TaskWhenSomeday>(*read(b).when));

  const auto c = addTask("C");
  select({c});
  // Control+Shift+M opens the move picker with the single selected task c as its only target.
  EXPECT_TRUE(pane->handleKey(TaskListKey::m, {.shift = true, .control = true}));
  ASSERT_EQ(pickers.opened.size(), 1u);
  EXPECT_EQ(pickers.opened[0].kind, TaskListPickerKind::move);
  EXPECT_EQ(pickers.opened[0].targets, (std::vector<std::string>{c}));
  // Without keyboard focus the list's commands leave the key alone.
  list.focused = false;
  EXPECT_FALSE(pane->handleKey(TaskListKey::s, kControl));
}

TEST_F(PaneCommandsTest, StartTodayPlansOnlyTheTargetsThatStartAfterToday) {
  // The three tasks start next week, someday and today, and are then moved into the Inbox.
  const auto nextWeek = addTask("Next week", TaskWhenDate{addCalendarDays(kToday, 7)});
  const auto someday = addTask("Someday", TaskWhenSomeday{});
  const auto today = addTask("Today", TaskWhenDate{kToday});
  onCore([=](LocalDataCore& core) {
    return core.tasks->moveTasksToDestination(TaskMovementInbox{}, {nextWeek, someday, today}).has_value();
  });
  openInbox();
  auto inputs = page->paneInputs();
  // offersStartToday turns the Start Today entry on for this pane.
  inputs.config.offersStartToday = true;
  pane->update(inputs);
  select({nextWeek, someday, today}, nextWeek);
  const auto entries = pane->rowMenuEntries(nextWeek);
  // With three rows selected, the menu has Start Today but none of the single-task entries such as
  // Get Info or Duplicate.
  EXPECT_NE(findTaskRowMenuEntry(entries, "task-context-menu-start-today"), nullptr);
  EXPECT_EQ(findTaskRowMenuEntry(entries, "task-context-menu-get-info"), nullptr);
  EXPECT_EQ(findTaskRowMenuEntry(entries, "task-context-menu-duplicate"), nullptr);
  pane->runRowMenuEntry(nextWeek, "task-context-menu-start-today", {});
  settle();
  // The task planned for next week and the Someday one are now both planned for today.
  EXPECT_EQ(read(nextWeek).when, OptionalTaskWhen(TaskWhenDate{kToday}));
  EXPECT_EQ(read(someday).when, OptionalTaskWhen(TaskWhenDate{kToday}));
  // A task already planned for today is not offered Start Today.
  EXPECT_EQ(findTaskRowMenuEntry(pane->rowMenuEntries(today), "task-context-menu-start-today"), nullptr);
}

TEST_F(PaneCommandsTest, AProjectSectionOpensItsTitleFieldOnlyWhenThisClientMadeIt) {
  openInbox();
  auto creations = std::make_shared<PendingProjectSectionCreations>();
  auto inputs = page->paneInputs();
  inputs.sectionCreations = creations;
  inputs.callbacks.onRenameSection = [](const std::string&, const std::string&) {};
  // Builds a sectioned ready state whose sections are project sections with the given ids.
  const auto withSections = [](std::vector<std::string> ids) {
    TaskListPaneReady ready;
    ready.bodyMode = TaskListBodyMode::sectioned;
    for (auto& id : ids) ready.sections.push_back(TaskSection{.id = id, .role = TaskSectionRole::projectSection});
    return TaskListPaneState(ready);
  };
  inputs.state = withSections({"s1"});
  pane->update(inputs);
  inputs.state = withSections({"s1", "s2"});  // arrived by sync: the counter is zero
  pane->update(inputs);
  // A section that appears with no creation pending leaves section editing off.
  EXPECT_EQ(pane->sectionEditing(), ProjectSectionEditing{});

  // begin marks one creation as pending, so the next new section, s3, is taken as this client's.
  creations->begin();
  inputs.state = withSections({"s1", "s2", "s3"});
  pane->update(inputs);
  runPaneWork();
  // The new section opens for title editing, the pending count drops back to zero and the list
  // cursor moves onto that section.
  EXPECT_EQ(pane->sectionEditing(), (ProjectSectionEditing{"s3", "s3"}));
  EXPECT_EQ(creations->count(), 0);
  EXPECT_EQ(list.current.cursorSectionId(), "s3");
}

TEST_F(PaneCommandsTest, SectionsRenameTrimmedAndTheirDeleteShowsAToast) {
  openInbox();
  auto inputs = page->paneInputs();
  std::vector<std::string> renames;
  inputs.callbacks.onRenameSection = [&](const std::string& id, const std::string& title) {
    renames.push_back(id + "=" + title);
  };
  // The delete answers at once with undo step 7.
  inputs.callbacks.onDeleteSection = [](const std::string&, PaneDone<std::optional<UndoStepId>> done) { done(7); };
  pane->update(inputs);
  // A title that is all white space is never passed to the callback.
  pane->handle(TaskListPaneProjectSectionRenamed{"s", "  \t "});
  // The title is trimmed before the callback sees it.
  pane->handle(TaskListPaneProjectSectionRenamed{"s", "  Errands "});
  EXPECT_EQ(renames, (std::vector<std::string>{"s=Errands"}));
  pane->handle(TaskListPaneProjectSectionDeleted{"s"});
  // Deleting a section shows the shared deleted toast with a title of its own.
  EXPECT_EQ(toastTitle(kTaskListDeletedToastId), "Section deleted");
}

// -- The command table over plain targets

struct RecordingPorts final : TaskListCommandPorts {
  // Only reorders, completes, deadlines and whens are recorded; the other ports do nothing.
  void reorderTasks(const TaskReorderEvent& event) override { reorders.push_back(event); }
  void deleteTasks(const std::vector<std::string>&) override {}
  void duplicateTask(const std::string&) override {}
  void cancelTasks(const std::vector<std::string>&) override {}
  void completeTasks(const std::vector<std::string>& ids) override { completed.push_back(ids); }
  void reopenTasks(const std::vector<std::string>&) override {}
  void updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests) override { deadlines = requests; }
  void updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests) override { whens = requests; }
  void moveTasksToDestination(const TaskMovementDestination&, const std::vector<std::string>&) override {}
  std::vector<TaskReorderEvent> reorders;
  std::vector<std::vector<std::string>> completed;
  std::vector<TaskDeadlineUpdateRequest> deadlines;
  std::vector<TaskWhenUpdateRequest> whens;
};

// A task whose id is also its title, with an optional when and deadline.
std::shared_ptr<const Task> task(const std::string& id, OptionalTaskWhen when = std::nullopt,
                                 std::optional<CalendarDay> deadline = std::nullopt) {
  Task t;
  t.id = id;
  t.title = id;
  t.when = when;
  t.deadline = deadline;
  return std::make_shared<const Task>(t);
}

TEST(TaskListCommandTableTest, MovesStayInsideOneSectionAndNeverSpanTwo) {
  RecordingPorts ports;
  TaskListCommandTarget target;
  target.hasKeyboardFocus = true;
  target.sections = {TaskSection{.id = "s1", .tasks = {task("a"), task("b")}},
                     TaskSection{.id = "s2", .tasks = {task("c"), task("d"), task("e")}}};
  target.tasks = tasksOfSections(target.sections);
  // The table reads target through the lambda on each call, so each case can change target in
  // place. No time-of-day slot is enabled.
  const TaskListCommandTable table([&] { return target; }, ports, {.canReorder = true}, [] { return kToday; },
                                   [] { return std::set<TaskWhenSlot>{}; });
  struct Case {
    std::vector<std::string> selected;
    MoveSelectedTasksCommand move;
    std::optional<TaskReorderEvent> expected;
  };
  // Indices count rows within the section once the moved rows are taken out. For d moved up, c and
  // e remain and d goes to 0. For c with the second field true, d and e remain and c goes to 2,
  // their end.
  const std::vector<Case> cases = {
      {{"d"}, {-1, false}, TaskReorderEvent{{"d"}, 0, "s2", "s2"}},
      {{"c"}, {-1, false}, std::nullopt},  // already first
      {{"c"}, {1, true}, TaskReorderEvent{{"c"}, 2, "s2", "s2"}},
      {{"e", "c"}, {1, true}, TaskReorderEvent{{"c", "e"}, 1, "s2", "s2"}},  // a scattered block is gathered
      {{"b", "c"}, {1, false}, std::nullopt},  // spread over two sections
  };
  // Each case clears the recorded reorders and rebuilds the selection, so no case sees what an
  // earlier one left behind.
  for (const auto& c : cases) {
    ports.reorders.clear();
    target.selectedIds = c.selected;
    target.selectedTasks.clear();
    // selectedTasks is filled in list order, whatever order the ids were given in.
    for (const auto& t : target.tasks) {
      if (std::ranges::find(c.selected, t->id) != c.selected.end()) target.selectedTasks.push_back(t);
    }
    table.moveSelected(c.move);
    if (c.expected) {
      ASSERT_EQ(ports.reorders.size(), 1u) << c.selected.front();
      EXPECT_EQ(ports.reorders[0], *c.expected);
    } else {
      EXPECT_TRUE(ports.reorders.empty()) << c.selected.front();
    }
  }
}

TEST(TaskListCommandTableTest, DayShiftsAddCalendarDaysAndGroupEqualValues) {
  // Across both of Berlin's daylight-saving changes a day is a calendar day.
  EXPECT_EQ(addCalendarDays(std::chrono::year{2026} / 10 / 25, 1), std::chrono::year{2026} / 10 / 26);
  EXPECT_EQ(addCalendarDays(std::chrono::year{2026} / 3 / 30, -1), std::chrono::year{2026} / 3 / 29);

  const CalendarDay d1 = std::chrono::year{2026} / 3 / 28;
  const TaskList tasks = {task("dated", TaskWhenDate{d1}, d1), task("someday", TaskWhenSomeday{}),
                          task("none"), task("evening", TaskWhenDate{d1, TaskWhenSlot::evening}, d1),
                          task("same", TaskWhenDate{d1})};
  // Shifting by 7 days skips the someday and undated tasks. dated and same share the new date and
  // one request, while evening keeps its slot and gets a request of its own.
  const auto whens = shiftedWhenRequests(tasks, 7);
  ASSERT_EQ(whens.size(), 2u);
  EXPECT_EQ(whens[0], (TaskWhenUpdateRequest{{"dated", "same"}, TaskWhenDate{addCalendarDays(d1, 7)}}));
  EXPECT_EQ(whens[1], (TaskWhenUpdateRequest{{"evening"}, TaskWhenDate{addCalendarDays(d1, 7), TaskWhenSlot::evening}}));
  // Only dated and evening have deadlines, both on d1, so one request covers both.
  const auto deadlines = shiftedDeadlineRequests(tasks, -7);
  ASSERT_EQ(deadlines.size(), 1u);
  EXPECT_EQ(deadlines[0].taskIds, (std::vector<std::string>{"dated", "evening"}));
}

TEST(TaskListCommandTableTest, TheEveningPresetFallsBackToTheDayWhenEveningsAreOff) {
  RecordingPorts ports;
  TaskListCommandTarget target;
  target.hasKeyboardFocus = true;
  target.cursorTask = task("a");
  target.selectedIds = {"a"};
  target.selectedTasks = {target.cursorTask};
  const TaskListCommandTable table([&] { return target; }, ports, {}, [] { return kToday; },
                                   [] { return std::set<TaskWhenSlot>{}; });
  // With no slot enabled, the evening preset plans the task for today's plain day.
  EXPECT_TRUE(table.invoke(ApplyTaskWhenPresetCommand{TaskWhenShortcutPreset::evening}));
  ASSERT_EQ(ports.whens.size(), 1u);
  EXPECT_EQ(ports.whens[0].when, OptionalTaskWhen(TaskWhenDate{kToday, TaskWhenSlot::day}));

  // The cursor on an unselected row: enabled by the selection, yet it writes nothing.
  target.selectedIds = {"b"};
  target.selectedTasks = {task("b")};
  target.cursorTask = nullptr;
  ports.completed.clear();
  EXPECT_TRUE(table.invoke(CompleteSelectedTasksCommand{}));
  EXPECT_TRUE(ports.completed.empty());
}

// -- Keys, paste lines, row menus and the view's sections

TEST(TaskListKeysTest, LinuxBindsControlAndLeavesControlCommaUnbound) {
  // linux and apple differ only in the apple flag, and both allow creating, which Control+V needs.
  const TaskListKeyTableOptions linux{.canCreate = true};
  const TaskListKeyTableOptions apple{.apple = true, .canCreate = true};
  struct Case {
    TaskListKey key;
    KeyModifiers modifiers;
    TaskListKeyTableOptions options;
    std::optional<TaskListKeyIntent> intent;
  };
  const KeyModifiers controlShift{.shift = true, .control = true};
  // Control+Comma is unbound with the linux options yet shifts the deadline back one day with the
  // apple ones; on Linux, Control+Shift+Comma shifts it back a week.
  const std::vector<Case> cases = {
      {TaskListKey::k, kControl, linux, TaskListCommand{CompleteSelectedTasksCommand{}}},
      {TaskListKey::k, {.control = true, .alt = true}, linux, TaskListCommand{CancelSelectedTasksCommand{}}},
      {TaskListKey::k, {.control = true, .meta = true}, linux, std::nullopt},
      {TaskListKey::comma, kControl, linux, std::nullopt},
      {TaskListKey::comma, controlShift, linux, TaskListCommand{ShiftTaskDeadlineCommand{-7}}},
      {TaskListKey::comma, kControl, apple, TaskListCommand{ShiftTaskDeadlineCommand{-1}}},
      {TaskListKey::t, {.meta = true}, apple, TaskListCommand{ApplyTaskWhenPresetCommand{TaskWhenShortcutPreset::today}}},
      {TaskListKey::bracketRight, kControl, apple, TaskListCommand{ShiftTaskWhenCommand{1}}},
      {TaskListKey::v, kControl, linux, PasteTasksCommand{}},
      {TaskListKey::v, kControl, TaskListKeyTableOptions{}, std::nullopt},
      {TaskListKey::k, kControl, TaskListKeyTableOptions{.readOnly = true}, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto intent = taskListIntentForKey(c.key, c.modifiers, c.options);
    // Each case is matched on whether an intent exists, then on the variant indices; only deadline
    // shifts also compare their days.
    EXPECT_EQ(intent.has_value(), c.intent.has_value()) << static_cast<int>(c.key);
    if (!intent || !c.intent) continue;
    EXPECT_EQ(intent->index(), c.intent->index());
    if (const auto* command = std::get_if<TaskListCommand>(&*intent)) {
      const auto& expected = std::get<TaskListCommand>(*c.intent);
      EXPECT_EQ(command->index(), expected.index());
      if (const auto* shift = std::get_if<ShiftTaskDeadlineCommand>(command)) {
        EXPECT_EQ(shift->days, std::get<ShiftTaskDeadlineCommand>(expected).days);
      }
    }
  }
}

TEST(TaskListPasteTest, LinesLoseTheirListMarkers) {
  // The lone CR before "+" ends a line just as LF does. "10.Ten stays" keeps its text because no
  // white space follows the dot, and "[ ] No bullet" has no marker at all. "-" and "- [ ]" keep
  // what is left, since a marker needs white space after it and so does a box.
  EXPECT_EQ(parseTaskListPaste("- [x] Ticked\r\n  * Indented\r+ [X] Plus box\n10. Ten\n10.Ten stays\n"
                               "[ ] No bullet\n-\n- [ ]\n\n   \n3)   Three"),
            (std::vector<std::string>{"Ticked", "Indented", "Plus box", "Ten", "10.Ten stays", "[ ] No bullet", "-",
                                      "[ ]", "Three"}));
  // Blank lines before the title are dropped, and the notes lose their trailing blank lines.
  EXPECT_EQ(parseTaskTitlePaste("\n  \n  Title  \nnotes line\n\n"), (TaskTitlePaste{"Title", "notes line"}));
  EXPECT_EQ(parseTaskTitlePaste("Only"), (TaskTitlePaste{"Only", std::nullopt}));
  // Text that is only white space yields no title at all.
  EXPECT_EQ(parseTaskTitlePaste(" \n "), std::nullopt);
  // A megabyte on one line is one title, without deep recursion.
  const std::string huge(1 << 20, 'x');
  EXPECT_EQ(parseTaskListPaste("- " + huge).front().size(), huge.size());
}

TEST(TaskRowMenuTest, EntriesFollowTheTaskAndTheSelection) {
  // Collects the labels of top-level item entries only, skipping separators and headers.
  const auto labels = [](const std::vector<TaskRowMenuEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
      if (e.kind == TaskRowMenuEntry::Kind::item) out.push_back(e.label);
    }
    return out;
  };
  Task open;
  open.id = "a";
  open.title = "A";
  TaskRowMenuContext single{.task = std::make_shared<const Task>(open), .enabledSlots = {TaskWhenSlot::evening}};
  auto entries = buildTaskRowMenuEntries(single);
  // An active task with no project, area or rule, selected alone and with no start offers:
  // Repeat... is a plain entry, and no Remove or Show entry appears.
  EXPECT_EQ(labels(entries), (std::vector<std::string>{"When...", "Move...", "Tags...", "Deadline...", "Complete",
                                                       "Shortcuts", "Repeat...", "Get Info...", "Duplicate Task",
                                                       "Convert to Project...", "Delete Task", "Share...",
                                                       "Log Completed"}));
  const auto* shortcuts = findTaskRowMenuEntry(entries, "task-context-menu-shortcuts");
  // Only the evening slot is enabled, so of the three time-of-day presets only This evening is
  // listed.
  EXPECT_EQ(labels(shortcuts->children), (std::vector<std::string>{"Today", "This evening", "Someday", "Clear"}));

  Task done = open;
  done.status = TaskStatus::completed;
  done.projectId = "p";
  done.recurrenceRule = TaskRecurrenceRule{.frequency = TaskRecurrenceFrequency::daily, .startOn = kToday};
  TaskRowMenuContext many{.task = std::make_shared<const Task>(done), .isMultipleSelected = true};
  entries = buildTaskRowMenuEntries(many);
  // The task is completed, in a project, repeating and part of a multiple selection. Reopen
  // replaces Complete, Repeat and the single-task entries are gone, and Remove from Project stays.
  EXPECT_EQ(labels(entries), (std::vector<std::string>{"When...", "Move...", "Tags...", "Deadline...", "Reopen Task",
                                                       "Shortcuts", "Delete Task", "Remove from Project", "Share...",
                                                       "Log Completed"}));
  many.isMultipleSelected = false;
  // With a single selection, the repeating task gets a Repeat submenu headed by its rule.
  entries = buildTaskRowMenuEntries(many);
  const auto* repeat = findTaskRowMenuEntry(entries, "task-context-menu-repeat");
  ASSERT_NE(repeat, nullptr);
  EXPECT_EQ(repeat->children.front().kind, TaskRowMenuEntry::Kind::header);
}

TEST(RowTagsPickerTest, TogglesStartFromTheTagsShownNowAndFoldLetterCase) {
  Task a;
  a.id = "a";
  a.tags = {"Home"};
  Task b;
  b.id = "b";
  b.tags = {"home"};
  std::vector<Task> shown{a, b};
  // The picker reads the shown tasks through the lambda on each call, so later edits to shown are
  // seen.
  const RowTagsPicker picker([&] { return shown; });
  // Home and home count as the same tag, listed as Home.
  EXPECT_TRUE(picker.isApplied("HOME"));
  EXPECT_EQ(picker.selectedTagNames(), (std::vector<std::string>{"Home"}));
  // Choosing the tag applied to both takes both spellings off both.
  auto requests = picker.toggle("Home");
  ASSERT_EQ(requests.size(), 2u);
  // Both requests come back empty, so each task loses its own spelling of the tag.
  EXPECT_TRUE(requests[0].tagIds.empty());
  EXPECT_TRUE(requests[1].tagIds.empty());

  // Sync adds a tag to b after the picker opened: a toggle keeps it.
  shown[1].tags = {"home", "Synced"};
  shown[0].tags = {"Home"};
  EXPECT_TRUE(picker.isPartlyApplied("Synced"));
  // A toggle keeps each task's current tags, b's synced one included, and appends Errand.
  requests = picker.toggle("Errand");
  EXPECT_EQ(requests[0].tagIds, (std::vector<std::string>{"Home", "Errand"}));
  EXPECT_EQ(requests[1].tagIds, (std::vector<std::string>{"home", "Synced", "Errand"}));
  EXPECT_TRUE(picker.canClear());
  // The second clear request targets b alone.
  EXPECT_EQ(picker.clear()[1].taskIds, (std::vector<std::string>{"b"}));
}

TEST(TaskListSectionsTest, SectionsCarryTheirHeaderAndReorderRules) {
  TaskListPaneReady ready;
  ready.bodyMode = TaskListBodyMode::sectioned;
  ready.sections = {
      TaskSection{.id = "day", .headerVisibility = TaskSectionHeaderVisibility::never},
      TaskSection{.id = "evening", .tasks = {task("e")}, .headerVisibility = TaskSectionHeaderVisibility::whenNotEmpty,
                  .title = "This Evening"},
      TaskSection{.id = "empty", .headerVisibility = TaskSectionHeaderVisibility::whenNotEmpty},
      TaskSection{.id = "s", .role = TaskSectionRole::projectSection},
      TaskSection{.id = "logged", .role = TaskSectionRole::projectLogged},
  };
  // Sectioned with five sections and no completed tasks, so no extra section is added.
  const auto sections = paneSectionsOf(ready);
  ASSERT_EQ(sections.size(), 5u);
  // day has its header set to never, so it neither shows a header nor allows reordering.
  EXPECT_FALSE(sections[0].showsHeader);
  EXPECT_FALSE(sections[0].canReorder);
  EXPECT_TRUE(sections[1].showsHeader);
  EXPECT_EQ(sections[1].itemIds, (std::vector<std::string>{"e"}));
  // empty hides its whenNotEmpty header because it has no tasks.
  EXPECT_FALSE(sections[2].showsHeader);
  // A project section is selectable by its role alone.
  EXPECT_TRUE(sections[3].isSelectable);
  EXPECT_FALSE(sections[4].canReorder);

  // No entries are given, so the section's one task becomes its one entry.
  const auto workspace = mapTaskSectionToWorkspace(ready.sections[1]);
  EXPECT_EQ(workspace.id, "evening");
  EXPECT_EQ(workspace.entries->size(), 1u);
  EXPECT_EQ(workspace.headerVisibility, TaskWorkspaceTaskSectionHeaderVisibility::whenNotEmpty);
}

}  // namespace
}  // namespace velmo
