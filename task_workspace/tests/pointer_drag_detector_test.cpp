/*
 * Tests how the pointer drag detector turns pointer down, move, up and cancel events into taps,
 * secondary taps or drag sessions started on a shared DragDropController. Each test builds a
 * fixture whose callbacks append to a string list, so a test can check which callbacks ran and in
 * what order. A manual scheduler drives time, so hold timers fire only when a test advances it. A
 * drag starts when the pointer moves past its device's slop or is held still for its device's
 * timeout. The end callback cancels the controller's session.
 */
#include "velmo/task_workspace/pointer_drag_detector.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "velmo/base/error_reporting.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

using std::chrono::milliseconds;

// Members are initialized in declaration order, so the detector is declared last: make() reads
// owner, scheduler and controller, and those must already exist when it runs.
struct DetectorFixture {
  ManualScheduler scheduler;
  DragDropController controller;
  DragSessionOwner owner;
  std::vector<std::string> calls;
  std::optional<WorkspacePoint> startedAt;
  bool refuse = false;
  std::unique_ptr<PointerDragDetector> detector = make();

  // createSession records the global point it is given and returns a session for a single item
  // "row" whose pointer sits at that point. onDragEnd records the end and cancels the owner's
  // session, so a finished drag leaves the controller empty. canStartDrag lets a test refuse drags
  // through refuse.
  std::unique_ptr<PointerDragDetector> make() {
    auto made = std::make_unique<PointerDragDetector>(
        owner, scheduler,
        PointerDragDetector::Callbacks{
            .createSession =
                [this](WorkspacePoint global, WorkspacePoint) {
                  startedAt = global;
                  DragSession::Fields fields;
                  fields.itemIds = {"row"};
                  fields.pointerGlobal = global;
                  return DragSession(std::move(fields));
                },
            .onDragEnd =
                [this](bool cancelled) {
                  calls.push_back(cancelled ? "end cancelled" : "end");
                  controller.cancelSession(owner);
                },
            .onTap = [this] { calls.push_back("tap"); },
            .onSecondaryTap = [this] { calls.push_back("secondary tap"); },
            .canStartDrag = [this] { return !refuse; },
        });
    // Without a controller the detector has nowhere to start sessions, and tests that read
    // controller.session() would see nothing.
    made->setController(&controller);
    return made;
  }

  // The same point fills both position fields of the event. The buttons default to primary and the
  // id defaults to 1, so a test passes them only for other buttons or a second pointer.
  static DragPointerEvent event(PointerDeviceKind device, WorkspacePoint at, unsigned buttons = kPrimaryPointerButton,
                                int id = 1) {
    return {id, device, at, at, buttons, false};
  }
  bool dragging() const { return detector->phase() == PointerDragDetector::Phase::dragging; }
};

// Mouse and trackpad need more than 2 px of movement and a stylus more than 18 px. Touch and
// inverted stylus start after a 500 ms hold, and an unknown device has a zero hold timeout.
TEST(PointerDragDetectorTest, DeviceThresholds) {
  EXPECT_EQ(dragStartSlop(PointerDeviceKind::mouse), 2.0);
  EXPECT_EQ(dragStartSlop(PointerDeviceKind::trackpad), 2.0);
  EXPECT_EQ(dragStartSlop(PointerDeviceKind::stylus), 18.0);
  EXPECT_EQ(delayedDragTimeout(PointerDeviceKind::touch), milliseconds(500));
  EXPECT_EQ(delayedDragTimeout(PointerDeviceKind::invertedStylus), milliseconds(500));
  EXPECT_EQ(delayedDragTimeout(PointerDeviceKind::unknown), milliseconds(0));
}

TEST(PointerDragDetectorTest, MouseStartsPastTwoPixelsFromThePressPoint) {
  struct Case {
    double moved;
    bool drags;
  };
  // The boundary is exclusive: moving exactly 2.0 px stays a press and ends as a tap, while 2.01
  // px starts a drag. createSession still receives the press point (10,10), but the session's
  // pointer follows the move to (12.01,10).
  for (auto c : {Case{2.0, false}, Case{2.01, true}}) {
    SCOPED_TRACE(c.moved);
    DetectorFixture f;
    f.detector->pointerDown(f.event(PointerDeviceKind::mouse, {10, 10}));
    f.detector->pointerMove(f.event(PointerDeviceKind::mouse, {10 + c.moved, 10}));
    EXPECT_EQ(f.dragging(), c.drags);
    EXPECT_EQ(f.controller.session().has_value(), c.drags);
    if (c.drags) {
      EXPECT_EQ(f.startedAt, (WorkspacePoint{10, 10}));
      EXPECT_EQ(f.controller.session()->pointerGlobal(), (WorkspacePoint{12.01, 10}));
    }
    f.detector->pointerUp(f.event(PointerDeviceKind::mouse, {12, 10}));
    EXPECT_EQ(f.calls, std::vector<std::string>{c.drags ? "end" : "tap"});
  }
}

// The hold fires at 500 ms in total: after 499 ms nothing has started, and one more millisecond
// starts the drag at the press point rather than at the moved-to point. Later moves update the
// session's pointer, and a cancel reports a cancelled end.
TEST(PointerDragDetectorTest, TouchDragsAfterHoldingStillAtThePressPoint) {
  DetectorFixture f;
  f.detector->pointerDown(f.event(PointerDeviceKind::touch, {10, 10}));
  f.detector->pointerMove(f.event(PointerDeviceKind::touch, {20, 10}));  // within the 18 px slop
  f.scheduler.advanceBy(milliseconds(499));
  EXPECT_FALSE(f.dragging());
  f.scheduler.advanceBy(milliseconds(1));
  EXPECT_TRUE(f.dragging());
  EXPECT_EQ(f.startedAt, (WorkspacePoint{10, 10}));
  f.detector->pointerMove(f.event(PointerDeviceKind::touch, {40, 60}));
  EXPECT_EQ(f.controller.session()->pointerGlobal(), (WorkspacePoint{40, 60}));
  f.detector->pointerCancel(f.event(PointerDeviceKind::touch, {40, 60}));
  EXPECT_EQ(f.calls, std::vector<std::string>{"end cancelled"});
}

TEST(PointerDragDetectorTest, PressesThatEndWithoutAnyCallback) {
  struct Case {
    const char* name;
    PointerDeviceKind device;
    unsigned buttons;
    WorkspacePoint moveTo;
  };
  // Touch and stylus move 18.5 px (from 10 to 28.5), just past their 18 px slop, so the hold is
  // abandoned and the 600 ms advance finds no timer to fire. A moving secondary press loses its
  // secondary tap, and the middle button never starts anything.
  const std::vector<Case> cases{
      {"touch moved beyond its slop", PointerDeviceKind::touch, 0, {28.5, 10}},
      {"stylus moved beyond its slop", PointerDeviceKind::stylus, 0, {10, 28.5}},
      {"secondary mouse press that moves", PointerDeviceKind::mouse, kSecondaryPointerButton, {11, 10}},
      {"secondary with primary that moves", PointerDeviceKind::mouse,
       kPrimaryPointerButton | kSecondaryPointerButton, {30, 10}},
      {"middle button", PointerDeviceKind::mouse, kMiddlePointerButton, {30, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DetectorFixture f;
    f.detector->pointerDown(f.event(c.device, {10, 10}, c.buttons));
    f.detector->pointerMove(f.event(c.device, c.moveTo, c.buttons));
    f.scheduler.advanceBy(milliseconds(600));
    f.detector->pointerUp(f.event(c.device, c.moveTo, c.buttons));
    EXPECT_TRUE(f.calls.empty());
    EXPECT_FALSE(f.controller.session());
  }
}

// The release carries no buttons, yet it still ends the secondary press as a secondary tap because
// it happens at the press point.
TEST(PointerDragDetectorTest, SecondaryPressReleasedInPlaceIsASecondaryTap) {
  DetectorFixture f;
  f.detector->pointerDown(f.event(PointerDeviceKind::mouse, {10, 10}, kSecondaryPointerButton));
  f.detector->pointerUp(f.event(PointerDeviceKind::mouse, {10, 10}, 0));
  EXPECT_EQ(f.calls, std::vector<std::string>{"secondary tap"});
}

// Once touch 1 is followed, every event from touch 2 returns false and changes nothing. The
// synthesized mouse move, 190 px away, also returns false, so the hold timer still fires. A
// release from pointer 2 leaves pointer 1's drag running.
TEST(PointerDragDetectorTest, FollowsOnlyTheFirstRealPointer) {
  DetectorFixture f;
  f.detector->pointerDown(f.event(PointerDeviceKind::touch, {10, 10}, 0, 1));
  EXPECT_FALSE(f.detector->pointerDown(f.event(PointerDeviceKind::touch, {90, 90}, 0, 2)));
  EXPECT_FALSE(f.detector->pointerMove(f.event(PointerDeviceKind::touch, {200, 200}, 0, 2)));
  // A mouse event the platform made up from the touch is not a second press.
  auto synthesized = f.event(PointerDeviceKind::mouse, {200, 10}, kPrimaryPointerButton, 1);
  synthesized.synthesized = true;
  EXPECT_FALSE(f.detector->pointerMove(synthesized));
  f.scheduler.advanceBy(milliseconds(500));
  EXPECT_TRUE(f.dragging());
  EXPECT_FALSE(f.detector->pointerUp(f.event(PointerDeviceKind::touch, {90, 90}, 0, 2)));
  EXPECT_TRUE(f.dragging());
}

TEST(PointerDragDetectorTest, AnotherViewsDragBlocksAndResetsPresses) {
  DetectorFixture f;
  DragSessionOwner other;
  DragSession::Fields fields;
  fields.itemIds = {"x"};

  // A press while another drag runs does nothing.
  f.controller.startSession(other, DragSession(fields));
  // While another owner holds a session, a press is refused and returns false.
  EXPECT_FALSE(f.detector->pointerDown(f.event(PointerDeviceKind::mouse, {10, 10})));
  f.controller.cancelSession(other);

  // A hold under way when another drag begins is reset when its timer fires.
  f.detector->pointerDown(f.event(PointerDeviceKind::touch, {10, 10}));
  f.controller.startSession(other, DragSession(fields));
  f.scheduler.advanceBy(milliseconds(500));
  EXPECT_EQ(f.detector->phase(), PointerDragDetector::Phase::idle);
  EXPECT_FALSE(f.controller.isOwnedBy(f.owner));
}

TEST(PointerDragDetectorTest, RefusedStartResetsThePress) {
  DetectorFixture f;
  f.refuse = true;
  // With canStartDrag returning false, the move past the slop resets the press, so the release
  // produces neither a session nor a tap.
  f.detector->pointerDown(f.event(PointerDeviceKind::mouse, {10, 10}));
  f.detector->pointerMove(f.event(PointerDeviceKind::mouse, {30, 10}));
  f.detector->pointerUp(f.event(PointerDeviceKind::mouse, {30, 10}));
  EXPECT_FALSE(f.controller.session());
  EXPECT_TRUE(f.calls.empty());
}

TEST(PointerDragDetectorTest, AThrowingDragEndIsReportedAndTheDetectorResets) {
  DetectorFixture f;
  int reports = 0;
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view) { ++reports; });
  // These callbacks replace the fixture's: onDragEnd throws and does not cancel the session.
  f.detector->setCallbacks({.createSession =
                                [](WorkspacePoint global, WorkspacePoint) {
                                  DragSession::Fields fields;
                                  fields.pointerGlobal = global;
                                  return DragSession(std::move(fields));
                                },
                            .onDragEnd = [](bool) { throw std::runtime_error("owner"); }});
  f.detector->pointerDown(f.event(PointerDeviceKind::mouse, {10, 10}));
  f.detector->pointerMove(f.event(PointerDeviceKind::mouse, {30, 10}));
  // The exception from onDragEnd is caught inside pointerUp and passed once to the scoped
  // reporter, and the detector still returns to idle.
  EXPECT_NO_THROW(f.detector->pointerUp(f.event(PointerDeviceKind::mouse, {30, 10})));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(f.detector->phase(), PointerDragDetector::Phase::idle);
}

TEST(PointerDragDetectorTest, ADestroyedDetectorsHoldTimerDoesNothing) {
  DetectorFixture f;
  // The detector is destroyed while its hold timer is pending, so when the timer fires later it
  // starts no session.
  f.detector->pointerDown(f.event(PointerDeviceKind::touch, {10, 10}));
  f.detector.reset();
  f.scheduler.advanceBy(milliseconds(500));
  EXPECT_FALSE(f.controller.session());
}

}  // namespace
}  // namespace velmo
