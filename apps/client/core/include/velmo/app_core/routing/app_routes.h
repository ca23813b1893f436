#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// Where a page lives: over the whole window, in one of the workspace's eight
// list branches (each keeps its own location while another is shown), in the
// settings window or in the import flow.
enum class RouteBranch { window, workspace, settings, thingsImport };

struct AppRoute {
  std::string_view pattern;  // "/projects/:projectId"
  std::string_view name;     // "project"; empty for a route that only redirects
  std::string_view page;     // the page's name in the page registry
  RouteBranch branch;
  int workspaceIndex = -1;  // 0..7 inside the workspace
};

// Every route of the application, in matching order.
std::span<const AppRoute> appRoutes();

// The number of workspace branches, one per system list.
inline constexpr int kWorkspaceBranchCount = 8;
// The first location of each workspace branch, in branch order.
std::string_view workspaceBranchLocation(int index);

struct RouteMatch {
  const AppRoute* route = nullptr;
  std::map<std::string, std::string> params;  // decoded path parameters
};
// The route a path belongs to; none when no route matches.
std::optional<RouteMatch> matchRoute(std::string_view path);

// The settings sections by path; the developer-only ones open only in dev builds.
struct SettingsSection {
  std::string_view name;
  std::string_view path;
  bool developerOnly;
};
std::optional<SettingsSection> settingsSectionFromPath(std::string_view path);
// "/settings" itself, and a developer-only section in another build, go to general.
std::optional<std::string> settingsRedirect(std::string_view path, bool isDevBuild);

}  // namespace velmo
