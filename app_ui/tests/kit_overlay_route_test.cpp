/*
 * Tests the one-shot route that settles with either a picked value or a dismissal. Waiters
 * registered before settling all hear the same outcome in registration order. The first settle
 * wins, and later complete or dismiss calls change nothing. describe prints a dismissal as
 * (dismissed).
 */
#include "velmo/app_ui/kit/overlay_route.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::kit {
namespace {

std::string describe(const std::optional<std::string>& result) { return result ? *result : "(dismissed)"; }

TEST(OverlayRoute, SettlesOnceWithThePickOrTheDismissal) {
  struct Case {
    const char* name;
    std::function<void(OverlayRoute<std::string>&)> settle;
    std::string expected;
  };
  const Case cases[] = {
      {"pick", [](auto& r) { r.complete("rename"); }, "rename"},
      {"dismiss", [](auto& r) { r.dismiss(); }, "(dismissed)"},
      // The menu closes after a pick: the close must not undo the pick.
      {"pick then close", [](auto& r) { r.complete("rename"); r.dismiss(); }, "rename"},
      {"close then late pick", [](auto& r) { r.dismiss(); r.complete("rename"); }, "(dismissed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayRoute<std::string> route;
    std::vector<std::string> heard;
    route.whenSettled([&](const auto& result) { heard.push_back("a:" + describe(result)); });
    route.whenSettled([&](const auto& result) { heard.push_back("b:" + describe(result)); });
    EXPECT_TRUE(heard.empty());
    c.settle(route);
    EXPECT_TRUE(route.isSettled());
    EXPECT_EQ(heard, (std::vector<std::string>{"a:" + c.expected, "b:" + c.expected}));
    EXPECT_EQ(describe(route.result()), c.expected);
  }
}

TEST(OverlayRoute, AWaiterAddedLateOrFromAWaiterRunsAtOnce) {
  OverlayRoute<int> route;
  std::vector<int> heard;
  route.whenSettled([&](const auto& result) {
    heard.push_back(*result);
    route.whenSettled([&](const auto& again) { heard.push_back(*again + 100); });
  });
  // complete returns true only for the settling call. The waiter added from inside the running
  // waiter runs before complete returns, giving 107 right after 7.
  EXPECT_TRUE(route.complete(7));
  EXPECT_FALSE(route.complete(8));
  // Added after settling, this waiter runs at once with the stored 7.
  route.whenSettled([&](const auto& result) { heard.push_back(*result + 1000); });
  EXPECT_EQ(heard, (std::vector<int>{7, 107, 1007}));
}

}  // namespace
}  // namespace velmo::kit
