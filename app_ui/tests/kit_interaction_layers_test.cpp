/*
 * Tests the stack of interaction layers that decides which open surface answers an outside tap or
 * Escape. The Layers fixture gives the coordinator a scheduler that only queues work, so a test
 * decides when an event-loop turn ends by calling endTurn. Each plain layer made by layer()
 * appends its name to log when its callback runs.
 */
#include "velmo/app_ui/kit/interaction_layers.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo::kit {
namespace {

// A coordinator whose deferred work runs when the test says the event-loop
// turn ended.
struct Layers : ::testing::Test {
  std::vector<std::function<void()>> deferred;
  std::shared_ptr<InteractionCoordinator> coordinator =
      InteractionCoordinator::create([this](std::function<void()> work) { deferred.push_back(std::move(work)); });
  std::string log;

  std::shared_ptr<InteractionLayer> layer(const std::string& name) {
    return coordinator->registerLayer([this, name] { log += name + ";"; });
  }
  void endTurn() {
    // Moving the queue out before running it means work scheduled during this turn waits for the
    // next endTurn.
    auto work = std::move(deferred);
    deferred.clear();
    for (auto& w : work) w();
  }
};

TEST_F(Layers, OneClickClosesOnlyTheTopmostSurface) {
  // Closing a surface deactivates its layer at once, as the menu does.
  std::shared_ptr<InteractionLayer> lower, upper;
  lower = coordinator->registerLayer([&] { log += "lower;"; lower->deactivate(); });
  upper = coordinator->registerLayer([&] { log += "upper;"; upper->deactivate(); });
  lower->activate();
  upper->activate();
  // The click lands outside both: the toolkit reports it to each region.
  EXPECT_TRUE(upper->handleOutsideTap(1));
  // Both reports carry pointer id 1. Once upper closes, lower is topmost, yet the same press is
  // not handed on to it.
  EXPECT_FALSE(lower->handleOutsideTap(1));  // same pointer-down, now topmost
  EXPECT_EQ(log, "upper;");
  endTurn();
  // After endTurn, a tap with id 1 is accepted again as a new press.
  EXPECT_TRUE(lower->handleOutsideTap(1));  // the next click
  EXPECT_EQ(log, "upper;lower;");
}

TEST_F(Layers, OnlyTheTopmostReactsAndReactivationMovesToTop) {
  auto a = layer("a");
  auto b = layer("b");
  a->activate();
  b->activate();
  EXPECT_FALSE(a->handleOutsideTap(1));
  EXPECT_TRUE(coordinator->hasActiveLayerAbove(*a));
  EXPECT_FALSE(coordinator->hasActiveLayerAbove(*b));
  a->activate();
  EXPECT_TRUE(coordinator->hasActiveLayerAbove(*b));
  EXPECT_FALSE(coordinator->hasActiveLayerAbove(*a));
}

TEST_F(Layers, EscapeAboveAndEscapeRules) {
  std::string escaped;
  // With two callbacks, the second one handles Escape; picker, given only one, runs that same
  // callback on escape.
  auto editor = coordinator->registerLayer([] {}, [&] { escaped += "editor;"; });
  auto picker = layer("picker");
  editor->activate();
  // False, and nothing runs, while no active layer sits above the editor.
  EXPECT_FALSE(coordinator->handleEscapeAbove(*editor));
  EXPECT_EQ(log, "");
  picker->activate();
  EXPECT_TRUE(coordinator->handleEscapeAbove(*editor));
  EXPECT_EQ(log, "picker;");
  picker->deactivate();
  picker->escape();  // deactivated, not disposed: still runs
  EXPECT_EQ(log, "picker;picker;");
  picker->dispose();
  picker->escape();
  EXPECT_EQ(log, "picker;picker;");
  editor->escape();
  EXPECT_EQ(escaped, "editor;");
  EXPECT_FALSE(coordinator->hasActiveLayerAbove(*picker));  // not active
}

TEST_F(Layers, DisposedCoordinatorAnswersNothing) {
  auto a = layer("a");
  a->activate();
  // Disposing a second time is allowed.
  coordinator->dispose();
  coordinator->dispose();
  // A layer registered after disposal is already disposed and cannot become active.
  auto late = layer("late");
  EXPECT_TRUE(late->isDisposed());
  late->activate();
  EXPECT_FALSE(late->isActive());
  EXPECT_FALSE(a->handleOutsideTap(1));
  EXPECT_FALSE(coordinator->hasActiveLayerAbove(*a));
  EXPECT_EQ(coordinator->activeCount(), 0u);
}

TEST_F(Layers, ReleasedLayerLeavesTheStack) {
  auto a = layer("a");
  {
    auto b = layer("b");
    a->activate();
    b->activate();
  }
  EXPECT_FALSE(coordinator->hasActiveLayerAbove(*a));
  EXPECT_TRUE(a->handleOutsideTap(3));
}

}  // namespace
}  // namespace velmo::kit
