/*
 * Tests routing: how list ids are encoded into and decoded from locations, and which locations may
 * be restored. It also tests how AppRouter applies its gate's redirects, remembers the last list
 * per user, waits on asynchronous existence checks and exit guards, keeps locations per branch and
 * delivers changes. RouterFixture builds a router whose gate reads fixture fields, so a test
 * changes a field and then navigates or refreshes.
 */
#include <gtest/gtest.h>

#include "velmo/app_core/routing/app_destinations.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;

TEST(AppDestinations, IdsGoInAsOneSegmentAndComeBackUnchanged) {
  struct Case {
    std::string id;
    std::string location;
  };
  // Each id, including one that looks like a relative path, must fit in a single percent-encoded
  // segment and decode back to the same text.
  const Case cases[] = {
      {"123e4567-e89b-12d3-a456-426614174000", "/projects/123e4567-e89b-12d3-a456-426614174000"},
      {"../settings/mcp", "/projects/..%2Fsettings%2Fmcp"},
      {"a b?c#d&e", "/projects/a%20b%3Fc%23d%26e"},
      {"ümlaut", "/projects/%C3%BCmlaut"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const auto location = projectDestination(c.id);
    EXPECT_EQ(location, c.location);
    const auto route = parseTaskListIdRoute(location);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->id, c.id);
    EXPECT_EQ(route->kind, TaskListIdKind::project);
    const auto match = matchRoute(parseLocation(location).path);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->params.at("projectId"), c.id);
  }
  // A truncated escape, or one with non-hex digits, does not decode.
  EXPECT_EQ(decodePathSegment("%2"), std::nullopt);
  EXPECT_EQ(decodePathSegment("%zz"), std::nullopt);
  // Each rename destination differs from the previous one, so only its prefix is compared.
  EXPECT_NE(smartListRenameDestination("x"), smartListRenameDestination("x"));
  EXPECT_TRUE(smartListRenameDestination("x").starts_with("/smart-lists/x?rename="));
}

TEST(AppDestinations, RestorableLocationsAndSearchReturn) {
  for (const auto* yes : {"/today", "/logbook", "/projects/p", "/areas/a", "/smart-lists/s"}) {
    EXPECT_TRUE(isRestorableTaskListLocation(yes)) << yes;
  }
  // Only the fixed list pages and a single id under projects, areas or smart lists are restorable.
  // Extra or empty segments, tags and non-list pages are not.
  for (const auto* no : {"/tags/t", "/search", "/settings/general", "/recently-deleted", "/attachments",
                         "/things-import", "/projects/a/b", "/projects/", "/today/x"}) {
    EXPECT_FALSE(isRestorableTaskListLocation(no)) << no;
  }
  // The from parameter must decode to an absolute path outside search; anything else, or no
  // parameter, returns /inbox.
  EXPECT_EQ(searchReturnLocation("/search?from=%2Ftoday"), "/today");
  EXPECT_EQ(searchReturnLocation("/search?from=/search/x"), "/inbox");
  EXPECT_EQ(searchReturnLocation("/search?from=today"), "/inbox");
  EXPECT_EQ(searchReturnLocation("/search"), "/inbox");
}

// The router over a gate whose readers the test sets.
struct RouterFixture {
  bool onboarding = false;
  SignInSnapshot signIn{true, false, "user-a"};
  bool firstSyncDone = true;
  std::string opening = "/inbox";
  std::map<std::string, bool> exists;
  std::vector<std::function<void()>> pendingChecks;
  bool checksAnswerLater = false;
  bool isDevBuild = false;
  AccountRouteMemory memory;
  // The gate's readers capture this and are read at each navigation. memory and isDevBuild are
  // declared before router, so they exist before it receives them.
  AppRouter router{RouteGate{[this] { return onboarding; }, [this] { return signIn; },
                             [this] { return firstSyncDone; }, [this] { return opening; },
                             [this](const std::string& location, std::function<void(bool)> answer) {
                               // A location counts as existing unless the map says otherwise. With
                               // checksAnswerLater set, the answer waits in pendingChecks until
                               // the test runs it.
                               const bool found = !exists.contains(location) || exists.at(location);
                               if (checksAnswerLater) {
                                 pendingChecks.push_back([answer, found] { answer(found); });
                               } else {
                                 answer(found);
                               }
                             }},
                   memory, isDevBuild};

  // Navigates and returns where the router ended up after any redirect.
  std::string at(const std::string& location) {
    router.go(location);
    return router.current().location;
  }
};

TEST(AppRouter, EveryDestinationOpensItsPage) {
  RouterFixture f;
  for (const auto& route : appRoutes()) {
    if (route.page.empty()) continue;
    std::string location(route.pattern);
    // A parameter pattern is cut at its first colon and given a placeholder id, so a pattern like
    // /projects/:projectId becomes /projects/some-id.
    if (auto colon = location.find(':'); colon != std::string::npos) location = location.substr(0, colon) + "some-id";
    // Whole-window pages are reachable only in their own states; the gate decides.
    if (route.branch == RouteBranch::window) continue;
    // With isDevBuild false these two settings pages redirect to general settings, as the redirect
    // table below shows.
    if (route.name == "settings-calendar" || route.name == "settings-mcp") continue;
    f.router.go(location);
    SCOPED_TRACE(location);
    EXPECT_FALSE(f.router.current().error);
    EXPECT_EQ(f.router.current().page, route.page);
  }
}

TEST(AppRouter, RedirectsDecideWhereTheUserMayBe) {
  struct Case {
    const char* name;
    bool onboarding;
    SignInSnapshot signIn;
    bool firstSyncDone;
    std::string from;
    std::string lands;
  };
  const SignInSnapshot out{false, false, std::nullopt};
  const SignInSnapshot in{true, false, "user-a"};
  const SignInSnapshot leaving{true, true, "user-a"};
  // Each case starts from a fresh fixture with the opening list set to /upcoming. Leaving sign-in
  // or first sync lands on the opening list, while leaving onboarding lands on /inbox.
  const Case cases[] = {
      {"onboarding first, even over sign-in", true, out, false, "/auth", "/onboarding"},
      {"signed out goes to sign-in", false, out, false, "/today", "/auth"},
      {"signed out from signing-out", false, out, false, "/signing-out", "/auth"},
      {"signing out holds every location", false, leaving, true, "/today", "/signing-out"},
      {"signed in waits for the first sync", false, in, false, "/today", "/first-sync"},
      {"signed in at sign-in goes to the opening list", false, in, true, "/auth", "/upcoming"},
      {"after onboarding goes to the inbox", false, in, true, "/onboarding", "/inbox"},
      {"first sync done leaves the first-sync page", false, in, true, "/first-sync", "/upcoming"},
      {"settings root", false, in, true, "/settings", "/settings/general"},
      {"developer-only settings in a beta build", false, in, true, "/settings/mcp/x", "/settings/general"},
      {"calendar settings in a beta build", false, in, true, "/settings/calendar", "/settings/general"},
      {"sync settings in every build", false, in, true, "/settings/sync", "/settings/sync"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RouterFixture f;
    f.onboarding = c.onboarding;
    f.signIn = c.signIn;
    f.firstSyncDone = c.firstSyncDone;
    f.opening = "/upcoming";
    EXPECT_EQ(f.at(c.from), c.lands);
  }
}

TEST(AppRouter, UnknownLocationsShowTheRoutingError) {
  RouterFixture f;
  // An empty segment, an extra segment and a bad escape all fail to match and give an error with
  // no page.
  for (const auto* location : {"/nowhere", "/projects/", "/projects/a/b", "/projects/%zz"}) {
    f.router.go(location);
    EXPECT_TRUE(f.router.current().error) << location;
    EXPECT_TRUE(f.router.current().page.empty());
  }
  f.router.go("/today");
  EXPECT_FALSE(f.router.current().error);
}

TEST(AppRouter, TheLastListComesBackForTheSameUserOnly) {
  RouterFixture f;
  f.opening = "/upcoming";
  EXPECT_EQ(f.at("/projects/p1"), "/projects/p1");
  f.at("/tags/t1");  // never remembered
  // Back at sign-in, the remembered project returns instead of the opening list.
  f.at("/auth");
  EXPECT_EQ(f.router.current().location, "/projects/p1");

  // Sent back to the first sync and let in again, he returns to his list.
  f.firstSyncDone = false;
  // refresh re-runs the gate on the current location without a new navigation.
  f.router.refresh();
  EXPECT_EQ(f.router.current().location, "/first-sync");
  f.firstSyncDone = true;
  f.router.refresh();
  EXPECT_EQ(f.router.current().location, "/projects/p1");

  // The project went to Recently Deleted: the preferred list.
  f.exists["/projects/p1"] = false;
  EXPECT_EQ(f.at("/auth"), "/upcoming");

  // User B after user A, with no sign-out between: B gets the opening list.
  f.exists.clear();
  f.at("/today");
  f.signIn.userId = "user-b";
  EXPECT_EQ(f.at("/auth"), "/upcoming");
  ASSERT_TRUE(f.memory.entry());
  EXPECT_EQ(f.memory.entry()->userId, "user-b");  // A's entry is gone

  // A sign-out forgets the list.
  f.at("/today");
  // An auth snapshot that is signing out clears the memory, so the next sign-in lands on the
  // opening list.
  f.memory.observeAuth(SignInSnapshot{true, true, "user-b"});
  EXPECT_EQ(f.at("/auth"), "/upcoming");
}

TEST(AppRouter, ALateExistenceAnswerLosesToANewerNavigation) {
  RouterFixture f;
  f.at("/projects/p1");
  f.checksAnswerLater = true;
  // The sign-in navigation tries to restore p1 and asks whether it exists. The answer arrives only
  // after /logbook and is ignored.
  f.router.go("/auth");
  ASSERT_EQ(f.pendingChecks.size(), 1u);
  f.router.go("/logbook");
  f.pendingChecks.front()();
  EXPECT_EQ(f.router.current().location, "/logbook");
}

TEST(TaskListLocationCheck, AListMustBeFoundWithinTwoSeconds) {
  ManualScheduler scheduler;
  std::vector<std::pair<TaskListIdRoute, std::function<void(bool)>>> lookups;
  // The lookup throws for the id broken, and the check turns that into a no answer.
  auto check = taskListLocationCheck(scheduler, [&](const TaskListIdRoute& list, std::function<void(bool)> answer) {
    if (list.id == "broken") throw std::runtime_error("no repository");
    lookups.emplace_back(list, std::move(answer));
  });
  std::vector<std::string> answers;
  const auto ask = [&](const std::string& location) {
    check(location, [&answers, location](bool exists) { answers.push_back(location + (exists ? " yes" : " no")); });
  };

  ask("/today");  // no list to look up
  ask("/areas/broken");
  ask("/projects/p1");
  ask("/smart-lists/s1");
  // Only the project and the smart list reach the lookup: /today was answered yes at once, and the
  // throwing lookup was answered no.
  ASSERT_EQ(lookups.size(), 2u);
  EXPECT_EQ(lookups[0].first, (TaskListIdRoute{"p1", TaskListIdKind::project}));
  lookups[0].second(true);
  // Two seconds pass with the smart list unanswered, so it is answered no.
  scheduler.advanceBy(2s);
  lookups[1].second(true);  // too late
  lookups[0].second(false);  // a second answer changes nothing
  EXPECT_EQ(answers, (std::vector<std::string>{"/today yes", "/areas/broken no", "/projects/p1 yes",
                                               "/smart-lists/s1 no"}));
}

TEST(AppRouter, SignOutPassesThroughSigningOutToSignIn) {
  RouterFixture f;
  f.at("/today");
  f.signIn.signingOut = true;
  f.router.refresh();
  EXPECT_EQ(f.router.current().location, "/signing-out");
  f.signIn = {false, false, std::nullopt};
  f.router.refresh();
  EXPECT_EQ(f.router.current().location, "/auth");
}

TEST(AppRouter, BranchesKeepTheirLocations) {
  RouterFixture f;
  f.at("/projects/p1");
  f.at("/upcoming");
  // Branch 0 kept /projects/p1 while /upcoming was shown, and branch 7 opens /logbook.
  f.router.goBranch(0);
  EXPECT_EQ(f.router.current().location, "/projects/p1");
  EXPECT_EQ(f.router.current().workspaceIndex, 0);
  f.router.goBranch(7);
  EXPECT_EQ(f.router.current().location, "/logbook");
}

TEST(AppRouter, AnExitGuardMayKeepTheUserOnTheSmartList) {
  RouterFixture f;
  f.at("/smart-lists/s1");
  std::function<void(bool)> answer;
  int asked = 0;
  f.router.setExitGuard("smart-list", [&](const RouteState& leaving, std::function<void(bool)> a) {
    EXPECT_EQ(leaving.params.at("listId"), "s1");
    ++asked;
    answer = std::move(a);
  });
  // The guard holds the navigation until it answers. False stays on the list, and a new navigation
  // asks again before true lets it through.
  f.router.go("/today");
  EXPECT_EQ(f.router.current().location, "/smart-lists/s1");
  answer(false);
  EXPECT_EQ(f.router.current().location, "/smart-lists/s1");
  f.router.go("/today");
  answer(true);
  EXPECT_EQ(f.router.current().location, "/today");
  EXPECT_EQ(asked, 2);
}

TEST(AppRouter, ListenersMayNavigateFromInsideADelivery) {
  RouterFixture f;
  std::vector<std::string> first;
  std::vector<std::string> second;
  auto a = f.router.changes().subscribe([&](const RouteState& s) {
    first.push_back(s.location);
    // A navigation made inside a delivery is delivered only after the current one has reached
    // every listener, so both listeners see the same order.
    if (s.location == "/today") f.router.go("/upcoming");
  });
  auto b = f.router.changes().subscribe([&](const RouteState& s) { second.push_back(s.location); });
  f.router.go("/today");
  EXPECT_EQ(first, (std::vector<std::string>{"/today", "/upcoming"}));
  EXPECT_EQ(second, (std::vector<std::string>{"/today", "/upcoming"}));
  EXPECT_EQ(f.router.current().location, "/upcoming");
}

}  // namespace
}  // namespace velmo
