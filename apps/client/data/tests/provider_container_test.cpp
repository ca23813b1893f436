/*
 * Checks ProviderContainer on a small graph where doubled and parity watch base and evenText
 * watches parity. A value is built once and cached, and setting a watched provider rebuilds its
 * dependents and notifies their listeners, but a rebuild with an equal value stops there. Family
 * members are shared by key and, when flagged, dropped once unheld. Overrides replace a value or a
 * body, and build errors come out of read.
 */
#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/data/providers/provider_container.h"

namespace velmo {
namespace {

// Counts the builds of each provider of the test graph.
struct Builds {
  int base = 0;
  int doubled = 0;
  int parity = 0;
  int member = 0;
};

class ProviderContainerTest : public ::testing::Test {
 protected:
  Builds builds;
  Provider<int> base{"base", [this](ProviderRef&) {
                       ++builds.base;
                       return 1;
                     }};
  Provider<int> doubled{"doubled", [this](ProviderRef& ref) {
                          ++builds.doubled;
                          return ref.watch(base) * 2;
                        }};
  Provider<bool> parity{"parity", [this](ProviderRef& ref) {
                          ++builds.parity;
                          return ref.watch(base) % 2 == 0;
                        }};
  // Its builds are counted in builds.doubled; doubled is never built in
  // AnEqualRebuildChangesNothingFurther, so there that counter counts evenText alone.
  Provider<std::string> evenText{"evenText", [this](ProviderRef& ref) {
                                   ++builds.doubled;
                                   return std::string(ref.watch(parity) ? "even" : "odd");
                                 }};
  ProviderFamily<std::string, std::string> greeting{
      "greeting", [this](std::string key, const std::string& name) {
        // Each member's key is its name, for example "greeting(a)"; the final true is the flag
        // that lets the container drop the member when nobody holds it.
        return Provider<std::string>(
            std::move(key),
            [this, name](ProviderRef& ref) {
              ++builds.member;
              return name + std::to_string(ref.watch(base));
            },
            true);
      }};
};

TEST_F(ProviderContainerTest, ValuesAreBuiltOnceAndRebuiltWhenWhatTheyWatchChanges) {
  ProviderContainer container;
  EXPECT_EQ(container.read(doubled), 2);
  EXPECT_EQ(container.read(doubled), 2);
  EXPECT_EQ(builds.doubled, 1);

  std::vector<int> heard;
  auto listening = container.listen<int>(doubled, [&](const int& value) { heard.push_back(value); });
  // base goes from 1 to 5, so doubled rebuilds to 10 and the listener hears it once.
  container.set(base, 5);
  EXPECT_EQ(heard, (std::vector<int>{10}));
  EXPECT_EQ(container.read(doubled), 10);
}

TEST_F(ProviderContainerTest, AnEqualRebuildChangesNothingFurther) {
  ProviderContainer container;
  int heard = 0;
  auto listening = container.listen<std::string>(evenText, [&](const std::string&) { ++heard; });
  const int textBuilds = builds.doubled;
  // parity rebuilds but is still false, so evenText is not rebuilt and nothing is heard; 4 then
  // flips parity to true.
  container.set(base, 3);  // still odd
  EXPECT_EQ(builds.parity, 2);
  EXPECT_EQ(builds.doubled, textBuilds);
  EXPECT_EQ(heard, 0);
  container.set(base, 4);
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(container.read(evenText), "even");
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeyedAndDroppedWhenNobodyHoldsThem) {
  EXPECT_EQ(greeting("a"), greeting("a"));
  EXPECT_FALSE(greeting("a") == greeting("b"));
  EXPECT_EQ(greeting("a").name(), "greeting(a)");

  ProviderContainer container;
  auto first = container.listen<std::string>(greeting("a"), [](const std::string&) {});
  auto second = container.listen<std::string>(greeting("a"), [](const std::string&) {});
  EXPECT_EQ(builds.member, 1) << "one member for equal arguments";
  // The member lives while any listener holds it; the second cancel drops it.
  first.cancel();
  EXPECT_TRUE(container.holds("greeting(a)"));
  second.cancel();
  EXPECT_FALSE(container.holds("greeting(a)"));
  EXPECT_TRUE(container.holds("base")) << "a provider without the flag stays";

  auto again = container.listen<std::string>(greeting("a"), [](const std::string&) {});
  EXPECT_EQ(builds.member, 2) << "built afresh";
}

TEST_F(ProviderContainerTest, OverridesAndBuildErrors) {
  const Provider<int> failing("failing", [](ProviderRef&) -> int { throw StateError("no value"); });
  // base is overridden to 20, so doubled is 40; failing's body is replaced by one watching a
  // provider that throws, and read rethrows that StateError.
  ProviderContainer container({ProviderContainer::overrideWith(base.withValue(20)),
                               ProviderContainer::overrideWith(failing.withBody([](ProviderRef& ref) {
                                 return ref.watch(Provider<int>("missing", [](ProviderRef&) -> int {
                                   throw StateError("missing");
                                 }));
                               }))});
  EXPECT_EQ(container.read(doubled), 40);
  EXPECT_THROW(container.read(failing), StateError);

  std::exception_ptr error;
  auto listening = container.listen<int>(failing, [](const int&) {}, [&](std::exception_ptr e) { error = e; });
  EXPECT_FALSE(error) << "listen reports later changes only";
}

}  // namespace
}  // namespace velmo
