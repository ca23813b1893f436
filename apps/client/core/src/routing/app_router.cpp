/*
 * Runs navigation. go asks the current route's exit guard, then navigate applies redirectFor hop
 * by hop, sometimes waiting for an opening location. settle applies settings redirects, matches
 * the route and publishes it. A generation counter goes up on each go and refresh, and late
 * callbacks from an older generation are dropped. branchLocations_ keeps the last location seen in
 * each workspace branch for goBranch.
 */
#include "velmo/app_core/routing/app_router.h"

#include "velmo/app_core/routing/app_destinations.h"

namespace velmo {

// Each branch starts at its default location.
AppRouter::AppRouter(RouteGate gate, AccountRouteMemory& memory, bool isDevBuild)
    : gate_(std::move(gate)), memory_(memory), isDevBuild_(isDevBuild) {
  for (int i = 0; i < kWorkspaceBranchCount; ++i) {
    branchLocations_[static_cast<std::size_t>(i)] = std::string(workspaceBranchLocation(i));
  }
  current_.location = "/";
  current_.path = "/";
}

void AppRouter::go(const std::string& location, std::any extra) {
  // Guards are looked up by the current route's name. A guard is skipped when the path stays the
  // same, so a change that only touches the query is never blocked.
  const auto guard = exitGuards_.find(current_.name);
  // The generation goes up before the guard runs, so a guard that answers after a newer navigation
  // has no effect.
  const std::uint64_t generation = ++generation_;
  if (guard == exitGuards_.end() || parseLocation(location).path == current_.path) {
    navigate(location, std::move(extra), 0, generation);
    return;
  }
  // A false answer keeps the current route.
  guard->second(current_, [this, location, extra = std::move(extra), generation](bool leave) mutable {
    if (leave && generation == generation_) navigate(location, std::move(extra), 0, generation);
  });
}

// Runs the redirect rules again on the current location and extra without asking exit guards. The
// controller calls this when gate inputs change.
void AppRouter::refresh() { navigate(current_.location, current_.extra, 0, ++generation_); }

// With no openingDestination, home is "/inbox".
void AppRouter::goHome() { go(gate_.openingDestination ? gate_.openingDestination() : std::string("/inbox")); }

void AppRouter::goBranch(int workspaceIndex) { go(branchLocation(workspaceIndex)); }

// at() throws std::out_of_range for an index outside the branches.
std::string AppRouter::branchLocation(int workspaceIndex) const {
  return branchLocations_.at(static_cast<std::size_t>(workspaceIndex));
}

void AppRouter::setExitGuard(std::string routeName, RouteExitGuard guard) {
  exitGuards_[std::move(routeName)] = std::move(guard);
}

void AppRouter::navigate(std::string location, std::any extra, int redirects, std::uint64_t generation) {
  // Every redirect hop, including settings redirects, adds one. Going past the limit publishes an
  // error state instead of looping.
  if (redirects > kMaxRedirects) {
    showError(location, "Too many redirects while opening " + location);
    return;
  }
  const std::string path = parseLocation(location).path;
  const auto decision = redirectFor(path, gate_, memory_);
  if (std::holds_alternative<RedirectStay>(decision)) {
    settle(location, std::move(extra), redirects, generation);
  } else if (const auto* to = std::get_if<RedirectTo>(&decision)) {
    // The extra is dropped on a redirect; only the original target carries it.
    navigate(to->location, {}, redirects + 1, generation);
  } else {
    const auto& opening = std::get<RedirectToOpening>(decision);
    // The answer may come later. The generation check drops it if another go or refresh ran in the
    // meantime.
    memory_.openingLocationFor(gate_.openingDestination, gate_.locationCheck, opening.userId,
                               [this, redirects, generation](std::string target) {
                                 if (generation != generation_) return;  // a newer navigation won
                                 navigate(std::move(target), {}, redirects + 1, generation);
                               });
  }
}

void AppRouter::settle(const std::string& location, std::any extra, int redirects, std::uint64_t generation) {
  auto parsed = parseLocation(location);
  if (auto settings = settingsRedirect(parsed.path, isDevBuild_)) {
    navigate(*settings, {}, redirects + 1, generation);
    return;
  }
  const auto match = matchRoute(parsed.path);
  // An unknown path publishes an error state with no route name.
  if (!match) {
    showError(location, "Page not found: " + parsed.path);
    return;
  }
  RouteState state;
  state.location = location;
  state.path = std::move(parsed.path);
  state.query = std::move(parsed.query);
  state.name = std::string(match->route->name);
  state.page = std::string(match->route->page);
  state.branch = match->route->branch;
  state.workspaceIndex = match->route->workspaceIndex;
  state.params = match->params;
  state.extra = std::move(extra);
  // The full location, query included, becomes what goBranch returns to later.
  if (state.workspaceIndex >= 0) branchLocations_[static_cast<std::size_t>(state.workspaceIndex)] = location;
  publish(std::move(state));
}

void AppRouter::showError(const std::string& location, std::string error) {
  RouteState state;
  state.location = location;
  state.path = parseLocation(location).path;
  state.error = std::move(error);
  publish(std::move(state));
}

// current_ is set before publishing, so subscribers that read the router see the new state.
void AppRouter::publish(RouteState state) {
  current_ = std::move(state);
  changes_.publish(current_);
}

}  // namespace velmo
