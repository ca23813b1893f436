/*
 * Opens the Inbox page and its pane over the data core for tests, with fakes for the view-side
 * ports that record what the pane asks of them. The constructor wires up the undo history, the
 * undo commands, the write recorder and the toasts, and attaches the item list controller to the
 * fake list. openInbox creates the page, then the pane, and feeds the page's inputs to the pane;
 * later page changes reach the pane through the page's callback. Tests steer the pane through
 * select, tick and the fakes' fields. They read it back through shownRows, toastTitle and the
 * recorded calls.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data_core_fixture.h"
#include "undo_fixture.h"
#include "velmo/task_list_pane/live_task_list_page.h"
#include "velmo/task_list_pane/task_list_pane_controller.h"
#include "velmo/task_list_pane/undo_task_write_recorder.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo::testing {

// The item list as the pane sees it: a selection and keyboard focus that the
// test sets, as the view would.
class FakeItemList final : public ItemListHandle {
 public:
  // The one item becomes the whole selection.
  void selectItem(const std::string& itemId) override { current = ItemListSelection(itemId, std::nullopt, itemId, {itemId}); }
  void selectItems(const std::vector<std::string>& itemIds) override {
    // The last id is passed as the first argument; an empty list leaves that argument empty.
    current = ItemListSelection(itemIds.empty() ? std::nullopt : std::optional(itemIds.back()), std::nullopt,
                                std::nullopt, itemIds);
  }
  void selectSection(const std::string& sectionId) override { current = ItemListSelection::sectionCursor(sectionId); }
  void scrollToSection(const std::string&) override {}
  ItemListSelection selection() const override { return current; }
  // Dismissing drops the whole selection.
  void dismissInteraction(bool) override { current = {}; }
  bool hasKeyboardFocus() const override { return focused; }
  void restoreKeyboardFocus() override { focused = true; }

  ItemListSelection current;
  // Starts focused, so keys reach the list's commands until a test clears this flag.
  bool focused = true;
};

class RecordingEditor final : public TaskListPaneEditor {
 public:
  void openEdit(const TaskListSource&, const std::string& taskId) override { opened.push_back(taskId); }
  void requestCreate(const TaskListConfig&, std::optional<std::string> afterTaskId, std::optional<CalendarDay>,
                     std::optional<std::string>, std::optional<TaskWhenSlot>) override {
    // A create with no row to follow is recorded as an empty string.
    creates.push_back(afterTaskId.value_or(""));
  }
  std::vector<std::string> opened;
  std::vector<std::string> creates;
};

class FakeClipboard final : public TaskListClipboard {
 public:
  // Returns whatever kind and text the test last set.
  ClipboardText readText() override { return content; }
  ClipboardText content;
};

class RecordingPickers final : public TaskListPanePickers {
 public:
  struct Opened {
    TaskListPickerKind kind;
    std::string taskId;
    std::vector<std::string> targets;
  };
  void open(TaskListPickerKind kind, const Task& task, const std::vector<std::string>& targets,
            const TaskListPaneAnchor&) override {
    opened.push_back({kind, task.id, targets});
  }
  void showInfo(const Task& task) override { info.push_back(task.id); }
  void navigate(const std::string& location) override { locations.push_back(location); }
  std::vector<Opened> opened;
  std::vector<std::string> info;
  std::vector<std::string> locations;
};

// The Inbox page and its pane over real repositories on `:memory:`, behind
// the facade, with the undo service as the writes' recorder. Storage and UI
// turns run by hand; the pane's timers run on a clock of their own.
class PaneFixture : public DataCoreFixture {
 protected:
  // Time starts at 09:00 on kToday, so the pane's timers and the today callback agree on the day.
  PaneFixture() : clock(Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9}) {
    history = AppUndoHistory::create();
    commands = UndoCommands::create(history, facade, WorkspaceFeedback{shown, diagnostics}, selectionRequests);
    undoRecorder = std::make_unique<UndoTaskWriteRecorder>(commands, WorkspaceFeedback{shown, diagnostics});
    listToasts = std::make_unique<AppTaskListToasts>(shown);
    controller.attach(&list);
  }

  ~PaneFixture() override {
    // The pane goes first, so a page update during teardown finds no pane to feed. The commands
    // and the history are disposed after both.
    pane.reset();
    page.reset();
    commands->dispose();
    history->dispose();
  }

  TaskListPaneServices paneServices() {
    TaskListPaneServices services;
    services.ui = &timers;
    services.clock = clock.asClock();
    services.today = [] { return kToday; };
    services.toasts = shown;
    services.recorder = undoRecorder.get();
    // These read the fixture's fields on each call, so a test can change hideRightAway or slots
    // after the pane exists.
    services.hidesCompletedRightAway = [this] { return hideRightAway; };
    services.enabledTimeOfDaySlots = [this] { return slots; };
    services.editor = &editor;
    services.clipboard = &clipboard;
    services.pickers = &pickers;
    services.selectionRequests = selectionRequests;
    services.revealRequests = revealRequests;
    return services;
  }

  // Opens the Inbox page and its pane, and reads the list.
  void openInbox() {
    TaskListPageServices services{&facade, undoRecorder.get(), listToasts.get(), [] { return kToday; }, {}, {}};
    page = LiveTaskListPage::inbox(services, [this] {
      // The null check covers page updates that arrive before the pane below is created.
      if (pane) pane->update(page->paneInputs());
    });
    pane = std::make_unique<TaskListPaneController>(paneServices(), controller, [this] { ++changes; });
    pane->update(page->paneInputs());
    settle();
  }

  // Lets time pass for the pane's timers.
  void wait(std::chrono::milliseconds by) {
    // Advances the manual scheduler first, so timers that fall due within that time run.
    timers.advanceBy(by);
    timers.runPending();
    settle();
  }

  void runPaneWork() {
    timers.runPending();
    settle();
  }

  std::string toastTitle(const std::string& id) const {
    const auto* toast = shown->find(id);
    return toast ? toast->title : "";
  }

  TaskStatus statusOf(const std::string& id) { return read(id).status; }

  // The rows the pane shows, as titles, a finished one marked with "✓".
  std::vector<std::string> shownRows() const {
    std::vector<std::string> rows;
    const auto rendered = pane->renderedState();
    if (const auto* ready = readyOf(rendered)) {
      for (const auto& task : ready->tasks) {
        // Any status other than active gets the check mark, canceled included.
        rows.push_back((task->status == TaskStatus::active ? "" : "✓") + task->title);
      }
    }
    return rows;
  }

  void select(const std::vector<std::string>& ids, std::optional<std::string> cursor = std::nullopt) {
    // The cursor defaults to the first id, unlike FakeItemList::selectItems, which uses the last.
    list.current = ItemListSelection(cursor ? cursor : (ids.empty() ? std::nullopt : std::optional(ids.front())),
                                     std::nullopt, std::nullopt, ids);
  }

  void tick(const std::string& taskId, bool completed = true) {
    pane->handle(TaskListPaneWorkspaceIntent{TaskWorkspaceTaskCompletionChanged{taskId, completed}});
    settle();
  }

  ManualUtcClock clock;
  ManualScheduler timers;
  std::shared_ptr<ShownToasts> shown = std::make_shared<ShownToasts>();
  std::shared_ptr<RecordedDiagnostics> diagnostics = std::make_shared<RecordedDiagnostics>();
  std::shared_ptr<TaskListSelectionRequests> selectionRequests = std::make_shared<TaskListSelectionRequests>();
  std::shared_ptr<TaskListRevealRequests> revealRequests = std::make_shared<TaskListRevealRequests>();
  std::shared_ptr<AppUndoHistory> history;
  std::shared_ptr<UndoCommands> commands;
  std::unique_ptr<UndoTaskWriteRecorder> undoRecorder;
  std::unique_ptr<AppTaskListToasts> listToasts;
  FakeItemList list;
  ItemListController controller;
  RecordingEditor editor;
  FakeClipboard clipboard;
  RecordingPickers pickers;
  bool hideRightAway = true;
  // Only evening is enabled by default, so the Shortcuts submenu lists This evening but not
  // morning or afternoon.
  std::set<TaskWhenSlot> slots{TaskWhenSlot::evening};
  std::unique_ptr<LiveTaskListPage> page;
  std::unique_ptr<TaskListPaneController> pane;
  // Counts the pane's change notifications.
  int changes = 0;
};

}  // namespace velmo::testing
