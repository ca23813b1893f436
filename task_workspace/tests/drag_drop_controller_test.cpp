/*
 * Tests DragDropController: one drag session at a time owned by whoever started it, listeners told
 * of each change, sidebar hosts that can claim pointer hover and accept drops, and
 * computeSidebarDrop. SidebarFixture records every announced session and every drop that reaches
 * its host. A session's hover target moves between list, sidebar and tree targets according to the
 * drag kind and the pointer.
 */
#include "velmo/task_workspace/drag_drop_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

// An item drag of a and b that starts hovering index 1 of today; the source section and sidebar
// permission vary per case.
DragSession itemsSession(std::optional<std::string> source = "today", bool allowsSidebar = true) {
  DragSession::Fields fields;
  fields.kind = DragKind::items;
  fields.itemIds = {"a", "b"};
  fields.pointerGlobal = {10, 10};
  fields.sourceSectionId = std::move(source);
  fields.hoverTarget = ListHoverTarget{"today", 1};
  fields.allowsSidebarHover = allowsSidebar;
  return DragSession(std::move(fields));
}

// A tree-node drag of n with every other field at its default.
DragSession treeSession() {
  DragSession::Fields fields;
  fields.kind = DragKind::treeNode;
  fields.itemIds = {"n"};
  return DragSession(std::move(fields));
}

// A sidebar host covering x >= 100, with one target "inbox" at y < 50.
struct SidebarFixture {
  DragDropController controller;
  std::vector<std::optional<DragSession>> heard;
  // Members initialize in declaration order, so controller exists before these subscriptions are
  // made; heard gets nullopt when a session ends.
  Subscription listening = controller.addListener([this](const auto& session) { heard.push_back(session); });
  // Answers nullopt left of x 100, the inbox target above y 50, and a hover without a target
  // elsewhere on the sidebar.
  Subscription host = controller.attachSidebar(
      [](WorkspacePoint p) -> std::optional<SidebarHoverTarget> {
        if (p.x < 100) return std::nullopt;
        if (p.y < 50) return SidebarHoverTarget{"inbox", true};
        return SidebarHoverTarget::withoutTarget();
      },
      [this](const SidebarDropOperation& operation) {
        dropped.push_back(operation);
        return std::make_shared<PendingDropOutcome>();
      });
  std::vector<SidebarDropOperation> dropped;
  DragSessionOwner owner;
};

TEST(DragDropControllerTest, FirstDragWinsAndOnlyItsOwnerMovesIt) {
  SidebarFixture f;
  DragSessionOwner other;
  f.controller.startSession(f.owner, itemsSession());
  // A second start while a session is active is ignored, so only one announcement is heard.
  f.controller.startSession(other, itemsSession("other"));
  EXPECT_EQ(f.heard.size(), 1u);
  EXPECT_TRUE(f.controller.isOwnedBy(f.owner));

  // Updates and cancels from a non-owner do nothing, and the owner moving to the point it already
  // had is not announced.
  f.controller.updatePointer(other, {20, 20});
  f.controller.cancelSession(other);
  f.controller.updatePointer(f.owner, {10, 10});  // same point
  EXPECT_EQ(f.heard.size(), 1u);

  f.controller.updatePointer(f.owner, {11, 10});  // hover unchanged, still announced
  EXPECT_EQ(f.heard.size(), 2u);
  f.controller.beginDrop(f.owner);
  // The second beginDrop changes nothing, so only one more announcement is heard.
  f.controller.beginDrop(f.owner);
  EXPECT_EQ(f.heard.size(), 3u);
  EXPECT_EQ(f.controller.session()->phase(), DragPhase::dropping);

  f.controller.cancelActiveSessionFromHost();  // whoever owns it
  EXPECT_FALSE(f.controller.session());
  EXPECT_FALSE(f.controller.isOwnedBy(f.owner));
}

TEST(DragDropControllerTest, SidebarHoverTakesPrecedenceUntilThePointerLeaves) {
  struct Case {
    const char* name;
    std::optional<std::string> source;
    bool allowsSidebar;
    WorkspacePoint over;
    std::optional<DragHoverTarget> whileOver;
    std::optional<DragHoverTarget> afterLeaving;
  };
  // After leaving the sidebar the hover returns to index 0 of the source section, not the starting
  // index 1, and is cleared when there is no source section.
  const std::vector<Case> cases{
      {"target with source", "today", true, {150, 10}, SidebarHoverTarget{"inbox", true}, ListHoverTarget{"today", 0}},
      {"between targets", "today", true, {150, 80}, SidebarHoverTarget::withoutTarget(), ListHoverTarget{"today", 0}},
      {"sidebar not allowed", "today", false, {150, 10}, SidebarHoverTarget::withoutTarget(),
       ListHoverTarget{"today", 0}},
      {"no source section", std::nullopt, true, {150, 10}, SidebarHoverTarget{"inbox", true}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SidebarFixture f;
    f.controller.startSession(f.owner, itemsSession(c.source, c.allowsSidebar));
    f.controller.updatePointer(f.owner, c.over);
    EXPECT_EQ(f.controller.session()->hoverTarget(), c.whileOver);

    const auto heard = f.heard.size();
    // List hover updates are swallowed while the pointer is over the sidebar.
    f.controller.updateHover(f.owner, "today", 3);  // the list may not take over
    EXPECT_EQ(f.heard.size(), heard);

    f.controller.updatePointer(f.owner, {50, 10});
    EXPECT_EQ(f.controller.session()->hoverTarget(), c.afterLeaving);
    f.controller.updateHover(f.owner, "today", 3);
    EXPECT_EQ(f.controller.session()->hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"today", 3}));
  }
}

TEST(DragDropControllerTest, HoverUpdatesAreIgnoredForTheOtherKindOfDrag) {
  SidebarFixture f;
  // Tree drags ignore list and sidebar hover, and item drags ignore tree hover.
  f.controller.startSession(f.owner, treeSession());
  f.controller.updateHover(f.owner, "s", 1);
  f.controller.updatePointer(f.owner, {150, 10});  // tree drags never hover the sidebar
  EXPECT_FALSE(f.controller.session()->hoverTarget());
  TreeHoverTarget target{"n2", std::nullopt, 1, TreeDropPosition::after, true};
  f.controller.updateTreeHover(f.owner, target);
  f.controller.updateTreeHover(f.owner, target);
  // The list hover and the repeated identical tree hover are not announced.
  EXPECT_EQ(f.heard.size(), 3u);  // start, pointer, tree hover once
  f.controller.cancelSession(f.owner);

  f.controller.startSession(f.owner, itemsSession());
  f.controller.updateTreeHover(f.owner, target);
  EXPECT_EQ(f.controller.session()->hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"today", 1}));
}

TEST(DragDropControllerTest, CommitsSidebarDropsToTheFirstHostUnderThePointer) {
  SidebarFixture f;
  std::vector<std::string> asked;
  // This host claims every point, and its drop handler refuses by returning nullptr.
  auto second = f.controller.attachSidebar(
      [&](WorkspacePoint) -> std::optional<SidebarHoverTarget> {
        asked.push_back("second");
        return SidebarHoverTarget{"later", true};
      },
      [&](const SidebarDropOperation&) -> SidebarDropResult {
        asked.push_back("second drop");
        return nullptr;
      });
  f.controller.startSession(f.owner, itemsSession());
  const SidebarDropOperation operation{{"a"}, "inbox"};

  // Over the first host: it answers, the later one is never asked to drop.
  f.controller.updatePointer(f.owner, {150, 10});
  // True when the host under the pointer took the drop; the later host is never asked.
  EXPECT_TRUE(f.controller.commitSidebarDrop(operation, f.owner));
  EXPECT_EQ(f.dropped, std::vector{operation});
  EXPECT_TRUE(f.controller.session());  // the caller ends the session

  // Only the second host covers this point.
  f.controller.updatePointer(f.owner, {50, 10});
  // The first host answers nullopt at x 50, so the second is asked, and its nullptr result makes
  // the commit fail.
  EXPECT_FALSE(f.controller.commitSidebarDrop(operation, f.owner));
  EXPECT_THAT(asked, testing::Contains("second drop"));

  // Detached hosts are asked no more.
  second.cancel();
  f.host.cancel();
  asked.clear();
  // With every host detached, the commit fails without calling any handler.
  EXPECT_FALSE(f.controller.commitSidebarDrop(operation, f.owner));
  EXPECT_TRUE(asked.empty());
}

// A listener that ends the session during an announcement does not interrupt it: both listeners
// see dropping before none, in the same order.
TEST(DragDropControllerTest, ChangesMadeByListenersAreAnnouncedOnceAndInOrder) {
  DragDropController controller;
  DragSessionOwner owner;
  std::vector<std::string> first, second;
  auto describe = [](const std::optional<DragSession>& s) {
    return s ? std::string(s->phase() == DragPhase::dropping ? "dropping" : "dragging") : std::string("none");
  };
  Subscription cancelling = controller.addListener([&](const auto& session) {
    first.push_back(describe(session));
    if (session && session->phase() == DragPhase::dropping) controller.cancelSession(owner);
  });
  Subscription watching = controller.addListener([&](const auto& session) { second.push_back(describe(session)); });
  controller.startSession(owner, itemsSession());
  controller.beginDrop(owner);
  const std::vector<std::string> expected{"dragging", "dropping", "none"};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
}

TEST(DragDropControllerTest, ListenersRemovedOrThrowingDuringAnAnnouncement) {
  DragDropController controller;
  DragSessionOwner owner;
  std::vector<std::string> reported;
  // Listener exceptions go to the scoped error reporter instead of propagating out of
  // startSession.
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reported.emplace_back(context); });
  int lateCalls = 0;
  Subscription late;
  Subscription throwing = controller.addListener([&](const auto&) {
    late.cancel();
    throw std::runtime_error("listener");
  });
  late = controller.addListener([&](const auto&) { ++lateCalls; });
  int thirdCalls = 0;
  Subscription third = controller.addListener([&](const auto&) { ++thirdCalls; });

  controller.startSession(owner, itemsSession());
  // late was cancelled by an earlier listener in the same announcement, so it is skipped, while
  // third still runs after the throw.
  EXPECT_EQ(lateCalls, 0);
  EXPECT_EQ(thirdCalls, 1);
  EXPECT_EQ(reported.size(), 1u);
}

// Cancelling subscriptions after their controller is destroyed must not crash.
TEST(DragDropControllerTest, HandlesOutliveTheirController) {
  Subscription listener, host;
  {
    DragDropController controller;
    listener = controller.addListener([](const auto&) {});
    host = controller.attachSidebar([](WorkspacePoint) { return std::nullopt; },
                                    [](const SidebarDropOperation&) { return nullptr; });
  }
  listener.cancel();
  host.cancel();
}

// A drop needs an accepting target, a target id, at least one item and an item drag.
TEST(ComputeSidebarDropTest, NeedsAnAcceptingTargetAndItems) {
  EXPECT_EQ(computeSidebarDrop(true, "inbox", {"a"}, DragKind::items), (SidebarDropOperation{{"a"}, "inbox"}));
  EXPECT_FALSE(computeSidebarDrop(false, "inbox", {"a"}, DragKind::items));
  EXPECT_FALSE(computeSidebarDrop(true, std::nullopt, {"a"}, DragKind::items));
  EXPECT_FALSE(computeSidebarDrop(true, "inbox", {}, DragKind::items));
  EXPECT_FALSE(computeSidebarDrop(true, "inbox", {"a"}, DragKind::section));
}

}  // namespace
}  // namespace velmo
