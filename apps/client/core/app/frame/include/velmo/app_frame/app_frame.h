#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "velmo/app_shortcuts/command_actions.h"
#include "velmo/app_undo/undo_commands.h"

namespace velmo {

// The branches of the outer navigation shell that others may ask for; the
// Things import (2) is reached by route only.
enum class AppFrameBranch { workspace = 0, settings = 1 };
inline constexpr int kThingsImportBranch = 2;

// Opens an area page as a new area, under the parent (none: top level).
struct AreaCreateRequest {
  std::optional<std::string> parentAreaId;
  bool operator==(const AreaCreateRequest&) const = default;
};
// Opens a project page as a new project, in the area (none: outside areas).
struct ProjectCreateRequest {
  std::optional<std::string> areaId;
  bool operator==(const ProjectCreateRequest&) const = default;
};
// Opens a smart-list page as a new smart list.
struct NewSmartListRequest {
  bool operator==(const NewSmartListRequest&) const = default;
};
using NavigationExtra = std::variant<std::monostate, AreaCreateRequest, ProjectCreateRequest, NewSmartListRequest>;

// What the frame needs of the router and its navigation shell; the app shell
// implements it over the real router.
class AppFrameNavigation {
 public:
  virtual ~AppFrameNavigation() = default;
  virtual int currentBranch() const = 0;
  virtual void switchToBranch(int index) = 0;
  // The location shown now (path and query).
  virtual std::string currentLocation() const = 0;
  // Replaces the current location; nothing is pushed.
  virtual void go(const std::string& location, const NavigationExtra& extra = {}) = 0;
  // "/things-import" with a new opening, so the flow starts afresh.
  virtual void openThingsImport() = 0;
};

// Runs work once the next frame is drawn.
using AfterNextFrame = std::function<void(std::function<void()>)>;

// The workspace's creation and search commands.
struct WorkspaceCommandCallbacks {
  std::function<void()> newTask;
  std::function<void()> createProject;
  std::function<void()> createArea;
  std::function<void()> createSmartList;
  std::function<void()> createProjectSection;
  std::function<void()> openSearch;
  std::function<void()> openTagManager;
};

struct AppFrameServices {
  std::shared_ptr<AppFrameNavigation> navigation;
  AfterNextFrame afterNextFrame;
  WorkspaceCommandCallbacks workspace;
  std::function<void()> toggleSidebar;
  std::function<void()> toggleCalendarPanel;
  // The open account's undo service, read at each call.
  std::function<std::shared_ptr<UndoCommands>()> undoCommands;
};

// Where the focus is when a branch switch has been drawn.
struct FocusSnapshot {
  bool hasPrimaryFocus = false;
  bool primaryCanFocus = false;
  bool primaryIsAboveCommandTarget = false;  // focus sits in a scope above the frame
};

// Whether the frame's command target takes the focus after a branch switch,
// so the keys work without a click. A field the new branch focused keeps it.
bool commandTargetShouldTakeFocus(const FocusSnapshot& focus);

// The desktop frame's commands: every app-wide command becomes a route
// change, a toggle, an undo call or a workspace command. Commands that need
// the workspace bring its branch forward and run one frame later, unless the
// frame is gone by then.
class AppFrame : public std::enable_shared_from_this<AppFrame> {
 public:
  static std::shared_ptr<AppFrame> create(AppFrameServices services);

  struct Offered {
    bool calendarPanel = false;
    bool projectSection = false;  // an active project is ready on screen
  };
  RootShortcutCallbacks callbacks(Offered offered);

  // Switches the shell to the branch unless it shows already; always true.
  bool showBranch(AppFrameBranch branch);

  // After the shell changed branch: restores command focus a frame later.
  void branchChanged(std::function<FocusSnapshot()> readFocus, std::function<void()> focusCommandTarget);

  // The frame left the screen: deferred work is dropped.
  void unmount() { mounted_ = false; }
  bool mounted() const { return mounted_; }

 private:
  explicit AppFrame(AppFrameServices services) : services_(std::move(services)) {}

  void inWorkspace(std::function<void()> action);
  void later(std::function<void()> action);

  AppFrameServices services_;
  bool mounted_ = true;
};

}  // namespace velmo
