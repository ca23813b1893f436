/*
 * Carries out the creation and search commands against the location shown when each runs. The
 * location-based commands read the current location from the navigation port, pull the list id
 * they need out of it with taskListIdAt, and navigate with a request extra. Where a new project or
 * area goes is decided by the workspace's resolver ports. Area creation runs through
 * runWorkspaceWriteWith, so a refused parent reaches the feedback instead of navigating.
 */
#include "velmo/app_frame/workspace_commands.h"

#include "velmo/app_frame/workspace_locations.h"

namespace velmo {

void WorkspaceCommands::newTask() {
  if (ports_.runNewTask) ports_.runNewTask();
}

void WorkspaceCommands::createProject() {
  // Both ids are passed and the resolver chooses; for example, from /projects/p1 the tests resolve
  // to that project's area.
  const auto location = ports_.navigation->currentLocation();
  const auto areaId = ports_.projectCreationAreaId(taskListIdAt(location, TaskListIdKind::area),
                                                   taskListIdAt(location, TaskListIdKind::project));
  ports_.navigation->go(taskListDestination(TaskListIdKind::project, ports_.newId()), ProjectCreateRequest{areaId});
}

void WorkspaceCommands::createArea() {
  auto navigation = ports_.navigation;
  auto resolve = ports_.areaCreationParentId;
  auto newId = ports_.newId;
  // A refused parent finishes the attempt with its validation failure and skips the navigation;
  // the tests see the failure's own message as the toast.
  runWorkspaceWriteWith(
      "Unable to create area.",
      [navigation, resolve, newId](WorkspaceAttemptDone done) {
        const auto parent = resolve(taskListIdAt(navigation->currentLocation(), TaskListIdKind::area));
        if (!parent) return done(std::unexpected(TaskFailure(parent.error())));
        navigation->go(taskListDestination(TaskListIdKind::area, newId()), AreaCreateRequest{*parent});
        done({});
      },
      ports_.feedback, {});
}

void WorkspaceCommands::createSmartList() {
  ports_.navigation->go(taskListDestination(TaskListIdKind::smartList, ports_.newId()), NewSmartListRequest{});
}

void WorkspaceCommands::createProjectSection() {
  const auto projectId = taskListIdAt(ports_.navigation->currentLocation(), TaskListIdKind::project);
  // Does nothing off a project page or without a section controller.
  if (projectId && ports_.createProjectSection) ports_.createProjectSection(*projectId);
}

void WorkspaceCommands::openSearch() {
  // A width of 600 or more toggles the palette; narrower windows use the search page.
  if (ports_.windowWidth() >= kSearchPaletteMinWidth) {
    ports_.toggleSearchPalette();
    return;
  }
  const auto location = ports_.navigation->currentLocation();
  const auto path = location.substr(0, location.find_first_of("?#"));
  // On the search page the command closes it by going back to its from location; elsewhere it
  // opens the page, remembering the whole location with its query.
  ports_.navigation->go(path == "/search" ? searchReturnLocation(location) : searchLocationFrom(location));
}

// Each callback captures this, so the callbacks must not outlive this object.
WorkspaceCommandCallbacks WorkspaceCommands::callbacks(std::function<void()> openTagManager) {
  return WorkspaceCommandCallbacks{
      [this] { newTask(); },          [this] { createProject(); },        [this] { createArea(); },
      [this] { createSmartList(); },  [this] { createProjectSection(); }, [this] { openSearch(); },
      std::move(openTagManager),
  };
}

bool offersNewProjectSection(const std::string& location,
                             const std::function<std::optional<ShownProject>(const std::string& projectId)>& projectOf) {
  const auto projectId = taskListIdAt(location, TaskListIdKind::project);
  if (!projectId) return false;
  const auto shown = projectOf(*projectId);
  // An unknown project offers nothing, and neither does a loading, inactive or deleted one.
  return shown && shown->ready && shown->active && !shown->deleted;
}

}  // namespace velmo
