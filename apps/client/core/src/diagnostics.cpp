/*
 * Keeps diagnostics state in memory when enabled: a bounded breadcrumb log, context maps stored by
 * key, an account tag and a user id; when disabled, each mutator returns at once. recordNavigation
 * subscribes to router changes and adds a navigation breadcrumb whenever the matched route yields
 * a new path. syncContext flattens the sync status into a context of optional strings.
 */
#include "velmo/app_core/diagnostics.h"

#include <memory>

#include "velmo/app_core/routing/app_destinations.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/app_core/sync/sync_presentation.h"

namespace velmo {
namespace {

// Splits on '/' and drops empty parts, so "//a/b/" gives [a, b] and "" gives nothing.
std::vector<std::string_view> nonEmptySegments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const auto segment = path.substr(0, slash);
    if (!segment.empty()) segments.push_back(segment);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return segments;
}

std::string yesNo(bool value) { return value ? "true" : "false"; }

}  // namespace

Diagnostics::Diagnostics(bool enabled, UtcClock clock) : enabled_(enabled), clock_(std::move(clock)) {}

void Diagnostics::breadcrumb(std::string category, std::string message, std::map<std::string, std::string> data) {
  if (!enabled_) return;
  breadcrumbs_.push_back(Breadcrumb{std::move(category), std::move(message), std::move(data), clock_()});
  // Past kMaxBreadcrumbs the oldest breadcrumb is dropped, so the deque stays at that size.
  if (breadcrumbs_.size() > kMaxBreadcrumbs) breadcrumbs_.pop_front();
}

void Diagnostics::context(const std::string& key, std::optional<DiagnosticsContext> values) {
  if (!enabled_) return;
  // A nullopt removes the key, and a value replaces the whole context stored for it.
  if (values) {
    contexts_[key] = std::move(*values);
  } else {
    contexts_.erase(key);
  }
}

void Diagnostics::tag(std::string accountState) {
  if (enabled_) accountState_ = std::move(accountState);
}

void Diagnostics::account(std::optional<std::string> userId) {
  if (enabled_) userId_ = std::move(userId);
}

// Rebuilds the location's path from its segments when it matches the pattern segment by segment,
// where a pattern segment starting with ':' matches anything. For example, "/projects/42/" with
// pattern "/projects/:id" gives "/projects/42", and a different segment count gives nullopt. An
// empty path with pattern "/" gives "/".
std::optional<std::string> navigationBreadcrumbPath(std::string_view location, std::string_view pattern) {
  if (pattern.empty()) return std::nullopt;
  const std::string path = parseLocation(location).path;
  const auto segments = nonEmptySegments(path);
  const auto patternSegments = nonEmptySegments(pattern);
  if (segments.size() != patternSegments.size()) return std::nullopt;
  std::string result;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (!patternSegments[i].starts_with(':') && patternSegments[i] != segments[i]) return std::nullopt;
    result += "/";
    result += segments[i];
  }
  return result.empty() ? "/" : result;
}

Subscription recordNavigation(AppRouter& router, Diagnostics& diagnostics) {
  // Disabled diagnostics get an empty subscription and no callback.
  if (!diagnostics.enabled()) return {};
  // Shared so that the copy of record given to subscribe and the one called now see the same last
  // path, which suppresses repeats. diagnostics is captured by reference, so it must outlive the
  // returned subscription.
  auto last = std::make_shared<std::optional<std::string>>();
  auto record = [last, &diagnostics](const RouteState& state) {
    const auto match = matchRoute(state.path);
    if (!match) return;
    const auto path = navigationBreadcrumbPath(state.location, match->route->pattern);
    if (!path || *path == *last) return;
    *last = *path;
    diagnostics.breadcrumb("navigation", *path, {{"route", std::string(match->route->pattern)}});
  };
  // The current route is recorded at once, before any change arrives.
  record(router.current());
  return router.changes().subscribe(record);
}

DiagnosticsContext syncContext(const SyncStatus& status, const std::optional<SyncDiagnostics>& diagnostics,
                               std::optional<bool> firstSyncCompleted) {
  std::optional<std::string> lastSynced;
  if (status.lastSyncedAt) lastSynced = isoUtcText(*status.lastSyncedAt);
  std::optional<std::string> problem;
  if (status.problem) problem = nameOf(status.problem->kind);
  std::optional<std::string> issue;
  if (status.downloadIssue) issue = nameOf(*status.downloadIssue);
  // Missing values stay in the context as nullopt entries rather than being left out.
  return {
      {"phase", nameOf(status.phase)},
      {"last_synced_at", lastSynced},
      {"download_fraction", status.progress ? std::optional(std::to_string(*status.progress)) : std::nullopt},
      {"first_sync_completed", firstSyncCompleted ? std::optional(yesNo(*firstSyncCompleted)) : std::nullopt},
      {"problem_kind", problem},
      {"download_issue", issue},
      {"pending_uploads", diagnostics ? std::optional(std::to_string(diagnostics->pendingChanges)) : std::nullopt},
      {"last_upload_error", diagnostics ? syncErrorLabel(diagnostics->lastUploadError) : std::nullopt},
      {"last_download_error", diagnostics ? syncErrorLabel(diagnostics->lastDownloadError) : std::nullopt},
  };
}

}  // namespace velmo
