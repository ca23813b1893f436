#include <gtest/gtest.h>

#include "velmo/app_core/diagnostics.h"
#include "velmo/app_core/routing/app_router.h"

namespace velmo {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

const Instant kNow = sys_days{2026y / 3 / 4} + 8h;

TEST(Diagnostics, NavigationPathsFollowTheMatchedPattern) {
  struct Case {
    const char* location;
    const char* pattern;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"/projects/p1?x=1", "/projects/:projectId", "/projects/p1"},
      {"//today/", "/today", "/today"},
      {"/projects/p1", "/areas/:areaId", std::nullopt},
      {"/projects/p1/more", "/projects/:projectId", std::nullopt},
      {"/today", "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(navigationBreadcrumbPath(c.location, c.pattern), c.path) << c.location;
}

struct RouterFixture {
  AccountRouteMemory memory;
  AppRouter router{RouteGate{[] { return false; }, [] { return SignInSnapshot{true, false, "u"}; }, [] { return true; },
                             [] { return std::string("/inbox"); }, {}},
                   memory, false};
};

TEST(Diagnostics, WithReportingOffNothingIsKept) {
  RouterFixture f;
  Diagnostics diagnostics(false, [] { return kNow; });
  auto recording = recordNavigation(f.router, diagnostics);
  f.router.go("/today");
  diagnostics.breadcrumb("action", "command: newTask");
  diagnostics.tag("open");
  diagnostics.account("u");
  diagnostics.context("sync", DiagnosticsContext{{"phase", "offline"}});
  EXPECT_TRUE(diagnostics.breadcrumbs().empty());
  EXPECT_TRUE(diagnostics.contexts().empty());
  EXPECT_FALSE(diagnostics.accountState());
  EXPECT_FALSE(diagnostics.userId());
}

TEST(Diagnostics, EachNewPathIsOneNavigationBreadcrumb) {
  RouterFixture f;
  Diagnostics diagnostics(true, [] { return kNow; });
  f.router.go("/projects/p1");
  auto recording = recordNavigation(f.router, diagnostics);
  f.router.go("/projects/p1?again=1");
  f.router.go("/tags/t1");
  recording.cancel();
  f.router.go("/today");
  ASSERT_EQ(diagnostics.breadcrumbs().size(), 2u);
  EXPECT_EQ(diagnostics.breadcrumbs()[0],
            (Breadcrumb{"navigation", "/projects/p1", {{"route", "/projects/:projectId"}}, kNow}));
  EXPECT_EQ(diagnostics.breadcrumbs()[1].message, "/tags/t1");
}

TEST(Diagnostics, TheSyncContextKeepsItsKeysInOrder) {
  SyncStatus status{.phase = SyncPhase::problem, .lastSyncedAt = kNow, .problem = SyncProblem{SyncProblemKind::connection}};
  SyncDiagnostics diagnostics{.lastUploadError = SyncError{SyncErrorKind::server, "PSYNC_S2105"}, .pendingChanges = 4};
  const DiagnosticsContext expected = {
      {"phase", "problem"},
      {"last_synced_at", "2026-03-04T08:00:00.000Z"},
      {"download_fraction", std::nullopt},
      {"first_sync_completed", "true"},
      {"problem_kind", "connection"},
      {"download_issue", std::nullopt},
      {"pending_uploads", "4"},
      {"last_upload_error", "server \u00B7 PSYNC_S2105"},
      {"last_download_error", std::nullopt},
  };
  EXPECT_EQ(syncContext(status, diagnostics, true), expected);
  EXPECT_EQ(syncContext(status, std::nullopt, std::nullopt)[6].second, std::nullopt);
}

}  // namespace
}  // namespace velmo
