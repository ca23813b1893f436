#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/app_frame/app_frame.h"
#include "velmo/app_undo/workspace_write_feedback.h"
#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

// The window width from which search opens as a palette over the page.
inline constexpr double kSearchPaletteMinWidth = 600;

// What the creation and search commands read and call; the workspace
// provides them (the sidebar tree's resolvers, the editor, the project page).
struct WorkspaceCommandPorts {
  std::shared_ptr<AppFrameNavigation> navigation;
  WorkspaceFeedback feedback;
  std::function<std::string()> newId;  // a new time-ordered id
  // The area a new project goes to, from the current area and project pages.
  std::function<std::optional<std::string>(const std::optional<std::string>& areaId,
                                           const std::optional<std::string>& projectId)>
      projectCreationAreaId;
  // The parent of a new area; refuses on a child area's page.
  std::function<Result<std::optional<std::string>, TaskValidationFailure>(const std::optional<std::string>& areaId)>
      areaCreationParentId;
  std::function<void()> runNewTask;                             // the editor, with the visible list
  std::function<void(const std::string& projectId)> createProjectSection;  // the project page's controller
  std::function<double()> windowWidth;                          // the content's logical width
  std::function<void()> toggleSearchPalette;
};

// The app-wide creation and search commands. Each works out its target from
// the location shown when it runs.
class WorkspaceCommands {
 public:
  explicit WorkspaceCommands(WorkspaceCommandPorts ports) : ports_(std::move(ports)) {}

  void newTask();
  void createProject();
  // Refused on a child area's page: the message shows and nothing navigates.
  void createArea();
  void createSmartList();
  void createProjectSection();
  void openSearch();

  // As the frame's callbacks take them.
  WorkspaceCommandCallbacks callbacks(std::function<void()> openTagManager);

 private:
  WorkspaceCommandPorts ports_;
};

// Whether the new-section command exists: a project page whose project is
// ready, active and not in Recently Deleted.
struct ShownProject {
  bool ready = false;  // loaded (not loading, missing or failed)
  bool active = false;
  bool deleted = false;
};
bool offersNewProjectSection(const std::string& location,
                             const std::function<std::optional<ShownProject>(const std::string& projectId)>& projectOf);

}  // namespace velmo
