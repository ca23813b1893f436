/*
 * Runs the frame's branch switching and builds the root shortcut callbacks. Work that must follow
 * a branch switch is queued through afterNextFrame by later(), which drops it if the frame is gone
 * or no longer mounted. inWorkspace runs a command at once when the workspace branch already
 * shows; otherwise it switches first and defers the command. callbacks() wraps each action so it
 * holds the frame only weakly. branchChanged uses the same deferral to decide focus once the new
 * branch has drawn.
 */
#include "velmo/app_frame/app_frame.h"

#include <utility>

#include "velmo/app_frame/workspace_locations.h"

namespace velmo {

// True when nothing holds focus, when the focused item can no longer take it, or when it sits
// above the command target; a focused field below the target keeps the focus, so {true, true,
// false} gives false.
bool commandTargetShouldTakeFocus(const FocusSnapshot& focus) {
  return !focus.hasPrimaryFocus || !focus.primaryCanFocus || focus.primaryIsAboveCommandTarget;
}

// Made only inside a shared_ptr, which weak_from_this in later() and callbacks() relies on.
std::shared_ptr<AppFrame> AppFrame::create(AppFrameServices services) {
  return std::shared_ptr<AppFrame>(new AppFrame(std::move(services)));
}

// The frame is captured weakly, so queued work neither keeps it alive nor runs once it is
// destroyed or unmounted.
void AppFrame::later(std::function<void()> action) {
  services_.afterNextFrame([weak = weak_from_this(), action = std::move(action)] {
    auto self = weak.lock();
    if (self && self->mounted_) action();
  });
}

// An empty action is dropped. With the workspace already showing, the command runs now; otherwise
// the switch comes first and the command waits for the next drawn frame.
void AppFrame::inWorkspace(std::function<void()> action) {
  if (!action) return;
  auto& navigation = *services_.navigation;
  if (navigation.currentBranch() == static_cast<int>(AppFrameBranch::workspace)) return action();
  navigation.switchToBranch(static_cast<int>(AppFrameBranch::workspace));
  later(std::move(action));
}

// Switches only when another branch shows, so a repeated Settings command adds no switch; the
// answer is true in both cases.
bool AppFrame::showBranch(AppFrameBranch branch) {
  if (services_.navigation->currentBranch() != static_cast<int>(branch)) {
    services_.navigation->switchToBranch(static_cast<int>(branch));
  }
  return true;
}

// Focus is read only after the next frame, once the new branch has had its chance to focus a
// field.
void AppFrame::branchChanged(std::function<FocusSnapshot()> readFocus, std::function<void()> focusCommandTarget) {
  later([readFocus = std::move(readFocus), focusCommandTarget = std::move(focusCommandTarget)] {
    if (commandTargetShouldTakeFocus(readFocus())) focusCommandTarget();
  });
}

// Each returned callback captures the frame weakly: after the frame is gone it does nothing, and
// the undo and redo queries answer false.
RootShortcutCallbacks AppFrame::callbacks(Offered offered) {
  auto weak = weak_from_this();
  // Each callback reaches the frame only while it lives.
  auto withFrame = [weak](std::function<void(AppFrame&)> body) {
    return [weak, body = std::move(body)] {
      if (auto self = weak.lock()) body(*self);
    };
  };
  // go and workspace build callbacks from the same weak wrapper: go navigates, and workspace runs
  // a command through inWorkspace.
  auto go = [withFrame](std::string location) {
    return withFrame([location](AppFrame& f) { f.services_.navigation->go(location); });
  };
  auto workspace = [withFrame](std::function<void()> command) {
    return withFrame([command](AppFrame& f) { f.inWorkspace(command); });
  };
  const auto& w = services_.workspace;

  RootShortcutCallbacks c;
  c.onOpenSystemList = [weak](std::optional<SystemTaskListId> list) {
    if (auto self = weak.lock()) self->services_.navigation->go(systemListPath(list));
  };
  c.onOpenSmartList = [weak](const std::string& id) {
    if (auto self = weak.lock()) self->services_.navigation->go(taskListDestination(TaskListIdKind::smartList, id));
  };
  c.onOpenRecentlyDeleted = go("/recently-deleted");
  c.onOpenAttachments = go("/attachments");
  c.onGlobalSearch = workspace(w.openSearch);
  c.onOpenSettings = withFrame([](AppFrame& f) { f.showBranch(AppFrameBranch::settings); });
  c.onToggleSidebar = services_.toggleSidebar;
  // Left empty unless offered, as the new-section callback below is; the tests expect an empty
  // callback's key not to be taken.
  if (offered.calendarPanel) c.onToggleCalendarPanel = services_.toggleCalendarPanel;
  c.onNewTask = workspace(w.newTask);
  c.onNewProject = workspace(w.createProject);
  c.onNewSmartList = workspace(w.createSmartList);
  c.onNewArea = workspace(w.createArea);
  if (offered.projectSection) c.onNewProjectSection = workspace(w.createProjectSection);
  c.onOpenTagManager = workspace(w.openTagManager);
  // Opens the import only when its branch is not already showing, so repeating the command does
  // nothing.
  c.onImportFromThings = withFrame([](AppFrame& f) {
    if (f.services_.navigation->currentBranch() != kThingsImportBranch) f.services_.navigation->openThingsImport();
  });
  // The development commands only bring the workspace forward.
  if (debugCommandsBuilt()) {
    // Each debug intent gets an empty command that still brings the workspace forward.
    for (auto type : debugIntentTypes()) c.debugCommands[type] = workspace([] {});
  }
  // Asks the provider on every call, so each press uses the current undo commands; null when the
  // frame or the provider is missing.
  auto undo = [weak]() -> std::shared_ptr<UndoCommands> {
    auto self = weak.lock();
    return self && self->services_.undoCommands ? self->services_.undoCommands() : nullptr;
  };
  c.onUndo = [undo] {
    if (auto commands = undo()) commands->undo();
  };
  c.onRedo = [undo] {
    if (auto commands = undo()) commands->redo();
  };
  c.canUndo = [undo] {
    auto commands = undo();
    return commands && commands->state().canUndo();
  };
  c.canRedo = [undo] {
    auto commands = undo();
    return commands && commands->state().canRedo();
  };
  return c;
}

}  // namespace velmo
