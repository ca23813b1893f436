/*
 * Holds the static route table and matches paths against it. A path is split into segments, and
 * the first route with the same segment count wins: literal segments must be equal, and ":name"
 * segments capture a decoded, non-empty value. A settings-section table sends bare or
 * developer-only settings paths to the general section. Workspace routes carry a branch index that
 * links to kBranchLocations.
 */
#include "velmo/app_core/routing/app_routes.h"

#include <array>
#include <vector>

#include "velmo/app_core/routing/app_destinations.h"

namespace velmo {
namespace {

using enum RouteBranch;

// Order matters because the first match wins. "/settings" has no name or page; settle never
// reaches it because settingsRedirect sends it to "/settings/general" first.
constexpr std::array kRoutes = {
    AppRoute{"/auth", "auth", "AuthPage", window},
    AppRoute{"/signing-out", "signing-out", "SigningOutPage", window},
    AppRoute{"/onboarding", "onboarding", "OnboardingPage", window},
    AppRoute{"/first-sync", "first-sync", "FirstSyncPage", window},
    AppRoute{"/inbox", "inbox", "InboxPage", workspace, 0},
    AppRoute{"/projects/:projectId", "project", "ProjectPage", workspace, 0},
    AppRoute{"/areas/:areaId", "area", "AreaPage", workspace, 0},
    AppRoute{"/search", "search", "SearchPalette", workspace, 0},
    AppRoute{"/recently-deleted", "recently-deleted", "RecentlyDeletedPage", workspace, 0},
    AppRoute{"/tags/:tagId", "tag-results", "TagResultsPage", workspace, 0},
    AppRoute{"/attachments", "attachments", "AttachmentsPage", workspace, 0},
    AppRoute{"/smart-lists/:listId", "smart-list", "SmartListPage", workspace, 0},
    AppRoute{"/today", "today", "TodayPage", workspace, 1},
    AppRoute{"/tomorrow", "tomorrow", "TomorrowPage", workspace, 2},
    AppRoute{"/upcoming", "upcoming", "UpcomingPage", workspace, 3},
    AppRoute{"/deadlines", "deadlines", "DeadlinesPage", workspace, 4},
    AppRoute{"/anytime", "anytime", "AnytimePage", workspace, 5},
    AppRoute{"/someday", "someday", "SomedayPage", workspace, 6},
    AppRoute{"/logbook", "logbook", "LogbookPage", workspace, 7},
    AppRoute{"/settings", "", "", settings},
    AppRoute{"/settings/general", "settings-general", "GeneralSettingsPage", settings},
    AppRoute{"/settings/appearance", "settings-appearance", "AppearanceSettingsPage", settings},
    AppRoute{"/settings/tasks", "settings-tasks", "TasksSettingsPage", settings},
    AppRoute{"/settings/notifications", "settings-notifications", "NotificationsSettingsPage", settings},
    AppRoute{"/settings/calendar", "settings-calendar", "CalendarSettingsPage", settings},
    AppRoute{"/settings/shortcuts", "settings-shortcuts", "ShortcutsSettingsPage", settings},
    AppRoute{"/settings/sync", "settings-sync", "SyncSettingsPage", settings},
    AppRoute{"/settings/mcp", "settings-mcp", "McpSettingsPage", settings},
    AppRoute{"/settings/about", "settings-about", "AboutSettingsPage", settings},
    AppRoute{"/things-import", "things-import", "ThingsImportFlowPage", thingsImport},
};

// Entry i is branch i's default location and agrees with the routes' workspace indexes: inbox 0,
// today 1, up to logbook 7.
constexpr std::array<std::string_view, kWorkspaceBranchCount> kBranchLocations = {
    "/inbox", "/today", "/tomorrow", "/upcoming", "/deadlines", "/anytime", "/someday", "/logbook"};

// Only calendar and mcp are developer-only.
constexpr std::array<SettingsSection, 9> kSettingsSections = {{
    {"general", "/settings/general", false},
    {"appearance", "/settings/appearance", false},
    {"tasks", "/settings/tasks", false},
    {"notifications", "/settings/notifications", false},
    {"calendar", "/settings/calendar", true},
    {"shortcuts", "/settings/shortcuts", false},
    {"sync", "/settings/sync", false},
    {"mcp", "/settings/mcp", true},
    {"about", "/settings/about", false},
}};

// "/" gives [""], "/a//b" gives ["a", "", "b"] and "/inbox/" gives ["inbox", ""], which does not
// match "/inbox". An empty path, or one without a leading '/', gives no segments.
std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> segments;
  if (path.empty() || path.front() != '/') return segments;
  path.remove_prefix(1);
  while (true) {
    const auto slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

// Literal segments are compared raw; only parameter values are decoded. "/projects/%zz" fails
// because its escape is broken.
std::optional<RouteMatch> matchOne(const AppRoute& route, const std::vector<std::string_view>& segments) {
  const auto pattern = segmentsOf(route.pattern);
  if (pattern.size() != segments.size()) return std::nullopt;
  RouteMatch match{&route, {}};
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i].starts_with(':')) {
      const auto value = decodePathSegment(segments[i]);
      if (segments[i].empty() || !value) return std::nullopt;
      match.params.emplace(std::string(pattern[i].substr(1)), *value);
    } else if (pattern[i] != segments[i]) {
      return std::nullopt;
    }
  }
  return match;
}

}  // namespace

std::span<const AppRoute> appRoutes() { return kRoutes; }

// at() throws std::out_of_range for an index outside 0 to kWorkspaceBranchCount - 1.
std::string_view workspaceBranchLocation(int index) {
  return kBranchLocations.at(static_cast<std::size_t>(index));
}

std::optional<RouteMatch> matchRoute(std::string_view path) {
  const auto segments = segmentsOf(path);
  // This is empty only for a path without a leading '/'.
  if (segments.empty()) return std::nullopt;
  for (const auto& route : kRoutes) {
    if (auto match = matchOne(route, segments)) return match;
  }
  return std::nullopt;
}

// A section matches its exact path or that path followed by '/', so "/settings/sync/x" is sync but
// "/settings/syncing" matches nothing.
std::optional<SettingsSection> settingsSectionFromPath(std::string_view path) {
  for (const auto& section : kSettingsSections) {
    if (path == section.path) return section;
    if (path.starts_with(section.path) && path.substr(section.path.size()).starts_with('/')) return section;
  }
  return std::nullopt;
}

// Outside dev builds, "/settings/mcp" becomes "/settings/general". In a dev build it stays.
std::optional<std::string> settingsRedirect(std::string_view path, bool isDevBuild) {
  if (path == "/settings") return "/settings/general";
  const auto section = settingsSectionFromPath(path);
  if (section && section->developerOnly && !isDevBuild) return "/settings/general";
  return std::nullopt;
}

}  // namespace velmo
