#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "velmo/app_core/latest_value_publisher.h"
#include "velmo/app_core/routing/app_routes.h"
#include "velmo/app_core/routing/route_redirect.h"
#include "velmo/base/observable.h"

namespace velmo {

// What the router shows: a routed page with its parameters, or the routing
// error page (`page` empty, `error` set).
struct RouteState {
  std::string location;
  std::string path;
  std::string name;
  std::string page;
  RouteBranch branch = RouteBranch::window;
  int workspaceIndex = -1;
  std::map<std::string, std::string> params;
  std::map<std::string, std::string> query;
  // What the navigation carried besides the location (create requests).
  std::any extra;
  std::optional<std::string> error;
};

// Asked before the router leaves a route of its name: answers true to leave.
using RouteExitGuard = std::function<void(const RouteState& leaving, std::function<void(bool leave)> answer)>;

// Maps locations to pages. Every navigation, and every refresh, runs the
// redirect first (at most five in a row). The workspace's branches keep their
// last location, so going back to a list returns to where it was.
// Application thread only.
class AppRouter {
 public:
  static constexpr int kMaxRedirects = 5;

  AppRouter(RouteGate gate, AccountRouteMemory& memory, bool isDevBuild);

  void go(const std::string& location, std::any extra = {});
  // Runs the redirect again for the current location.
  void refresh();
  // The list the user opens on.
  void goHome();
  // The branch's kept location.
  void goBranch(int workspaceIndex);

  const RouteState& current() const { return current_; }
  // Each new state; a listener may navigate from inside, and every listener
  // ends on the state shown.
  Observable<RouteState> changes() const { return changes_.observable(); }
  std::string branchLocation(int workspaceIndex) const;

  void setExitGuard(std::string routeName, RouteExitGuard guard);

 private:
  void navigate(std::string location, std::any extra, int redirects, std::uint64_t generation);
  void settle(const std::string& location, std::any extra, int redirects, std::uint64_t generation);
  void showError(const std::string& location, std::string error);
  void publish(RouteState state);

  RouteGate gate_;
  AccountRouteMemory& memory_;
  bool isDevBuild_;
  RouteState current_;
  std::array<std::string, kWorkspaceBranchCount> branchLocations_;
  std::map<std::string, RouteExitGuard> exitGuards_;
  std::uint64_t generation_ = 0;
  LatestValuePublisher<RouteState> changes_;
};

}  // namespace velmo
