#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/base/observable.h"
#include "velmo/base/utc_clock.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

class AppRouter;

struct Breadcrumb {
  std::string category;  // "navigation", "sync", "action"
  std::string message;
  std::map<std::string, std::string> data;
  Instant timestamp;
  bool operator==(const Breadcrumb&) const = default;
};

// An ordered map of texts: a context as a report carries it; none is "no value".
using DiagnosticsContext = std::vector<std::pair<std::string, std::optional<std::string>>>;

// What travels with an error report: breadcrumbs, the account-state tag, the
// user and named contexts. With reporting off (no reporting address in the
// build) every call does nothing at all.
class Diagnostics {
 public:
  static constexpr std::size_t kMaxBreadcrumbs = 100;

  Diagnostics(bool enabled, UtcClock clock);

  bool enabled() const { return enabled_; }
  void breadcrumb(std::string category, std::string message, std::map<std::string, std::string> data = {});
  void context(const std::string& key, std::optional<DiagnosticsContext> values);
  void tag(std::string accountState);
  void account(std::optional<std::string> userId);

  const std::deque<Breadcrumb>& breadcrumbs() const { return breadcrumbs_; }
  const std::map<std::string, DiagnosticsContext>& contexts() const { return contexts_; }
  const std::optional<std::string>& accountState() const { return accountState_; }
  const std::optional<std::string>& userId() const { return userId_; }

 private:
  bool enabled_;
  UtcClock clock_;
  std::deque<Breadcrumb> breadcrumbs_;
  std::map<std::string, DiagnosticsContext> contexts_;
  std::optional<std::string> accountState_;
  std::optional<std::string> userId_;
};

// The real path of a location that matched the route pattern, ids included,
// without its query or doubled slashes; none when they do not match.
std::optional<std::string> navigationBreadcrumbPath(std::string_view location, std::string_view pattern);

// Records a "navigation" breadcrumb now and after every route change to a
// new path; the subscription stops it. Nothing at all while reporting is off.
Subscription recordNavigation(AppRouter& router, Diagnostics& diagnostics);

// The "sync" context, keys in their fixed order.
DiagnosticsContext syncContext(const SyncStatus& status, const std::optional<SyncDiagnostics>& diagnostics,
                               std::optional<bool> firstSyncCompleted);

}  // namespace velmo
