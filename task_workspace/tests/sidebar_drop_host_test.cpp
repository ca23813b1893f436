/*
 * Tests SidebarDropHost, which keeps registered sidebar drop targets, hit-tests points against
 * their rectangles within the host's own bounds, and answers a DragDropController's hover and drop
 * queries once attached to it. sidebarDropTargetDetails turns the current session and a target id
 * into highlight details. Targets are shared states built by a helper whose drop handler records
 * the target id.
 */
#include "velmo/task_workspace/sidebar_drop_host.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The rectangle callback always returns the fixed rect. The drop handler records the id only when
// a list is given and returns a fresh pending outcome.
std::shared_ptr<SidebarDropTargetState> target(std::string id, WorkspaceRect rect, bool enabled,
                                               std::vector<std::string>* drops = nullptr) {
  return std::make_shared<SidebarDropTargetState>(SidebarDropTargetState{
      id, enabled, [rect] { return std::optional(rect); },
      [id, drops](const SidebarDropOperation&) {
        if (drops) drops->push_back(id);
        return std::make_shared<PendingDropOutcome>();
      }});
}

// A session dragging the single task "t1", with its pointer at the origin.
DragSession items() {
  DragSession::Fields fields;
  fields.itemIds = {"t1"};
  fields.pointerGlobal = {0, 0};
  return DragSession(std::move(fields));
}

TEST(SidebarDropHostTest, HitTestOverTargetRectangles) {
  SidebarDropHost host([] { return std::optional(WorkspaceRect{0, 0, 200, 300}); });
  host.registerTarget(target("inbox", {0, 0, 200, 28}, true));
  host.registerTarget(target("past-day", {0, 28, 200, 28}, false));
  struct Case {
    WorkspacePoint at;
    std::optional<SidebarHoverTarget> expected;
  };
  // Rects are given as x, y, width, height, so inbox covers y 0 to 28 and past-day covers y 28 to
  // 56. At y=28 the point hits past-day: a rect includes its top edge and excludes its bottom
  // edge. A point inside the host but over no target gives withoutTarget, and x=210 lies outside
  // the host's bounds, so it gives nullopt.
  for (auto c : {Case{{10, 10}, SidebarHoverTarget{"inbox", true}}, Case{{10, 28}, SidebarHoverTarget{"past-day", false}},
                 Case{{10, 100}, SidebarHoverTarget::withoutTarget()}, Case{{210, 10}, std::nullopt}}) {
    EXPECT_EQ(host.hitTest(c.at), c.expected);
  }
}

TEST(SidebarDropHostTest, DisabledTargetsAreNeverHighlightedAndSectionDragsNeverHighlight) {
  DragDropController controller;
  DragSessionOwner owner;
  SidebarDropHost host([] { return std::optional(WorkspaceRect{100, 0, 200, 300}); });
  host.registerTarget(target("past-day", {100, 0, 200, 28}, false));
  host.registerTarget(target("inbox", {100, 28, 200, 28}, true));
  host.attachTo(&controller);
  controller.startSession(owner, items());

  controller.updatePointer(owner, {150, 10});
  // Hovering a disabled target never highlights it.
  EXPECT_FALSE(sidebarDropTargetDetails(controller.session(), "past-day", false).isHighlighted);
  controller.updatePointer(owner, {150, 40});
  // The hovered enabled target is highlighted only when the caller passes true; passing false
  // clears the highlight, and the other field stays true.
  EXPECT_EQ(sidebarDropTargetDetails(controller.session(), "inbox", true), (SidebarDropTargetDetails{true, true}));
  EXPECT_EQ(sidebarDropTargetDetails(controller.session(), "inbox", false), (SidebarDropTargetDetails{false, true}));
  controller.cancelSession(owner);

  DragSession::Fields section;
  section.kind = DragKind::section;
  section.itemIds = {"s"};
  // A section drag gives default details even over an enabled target.
  controller.startSession(owner, DragSession(section));
  controller.updatePointer(owner, {150, 40});
  EXPECT_EQ(sidebarDropTargetDetails(controller.session(), "inbox", true), SidebarDropTargetDetails{});
}

TEST(SidebarDropHostTest, HostsAnswerInAttachmentOrderAndDropsGoByIdToTheEarliest) {
  DragDropController controller;
  DragSessionOwner owner;
  std::vector<std::string> drops;
  SidebarDropHost first([] { return std::optional(WorkspaceRect{0, 0, 100, 100}); });
  SidebarDropHost second([] { return std::optional(WorkspaceRect{0, 0, 100, 100}); });
  // Within the first host, b covers y 0 to 50, so the point (10,10) hits b. The same shared state
  // registered twice counts once, but it is still a second target with id b.
  first.registerTarget(target("a", {0, 50, 100, 50}, true, &drops));
  first.registerTarget(target("b", {0, 0, 100, 50}, true, &drops));
  auto duplicate = target("b", {0, 0, 100, 50}, true, &drops);
  first.registerTarget(duplicate);
  first.registerTarget(duplicate);  // registered once
  second.registerTarget(target("other", {0, 0, 100, 100}, true, &drops));
  first.attachTo(&controller);
  second.attachTo(&controller);

  controller.startSession(owner, items());
  controller.updatePointer(owner, {10, 10});
  EXPECT_EQ(controller.session()->hoverTarget(), std::optional<DragHoverTarget>(SidebarHoverTarget{"b", true}));
  // The drop for id b reaches only the earliest-registered b, so drops holds a single entry.
  EXPECT_TRUE(controller.commitSidebarDrop({{"t1"}, "b"}, owner));
  EXPECT_EQ(drops, std::vector<std::string>{"b"});

  // Once the first host is detached, the second answers. The pointer moves so that the hover is
  // computed again.
  first.attachTo(nullptr);
  controller.updatePointer(owner, {11, 10});
  EXPECT_EQ(controller.session()->hoverTarget(), std::optional<DragHoverTarget>(SidebarHoverTarget{"other", true}));
}

TEST(SidebarDropHostTest, ADestroyedHostLeavesItsController) {
  DragDropController controller;
  DragSessionOwner owner;
  {
    // The host is destroyed while still attached, so it must detach itself; afterwards the
    // controller finds no hover target.
    SidebarDropHost host([] { return std::optional(WorkspaceRect{0, 0, 100, 100}); });
    host.attachTo(&controller);
  }
  controller.startSession(owner, items());
  controller.updatePointer(owner, {10, 10});
  EXPECT_FALSE(controller.session()->hoverTarget());
}

}  // namespace
}  // namespace velmo
