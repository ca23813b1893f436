/*
 * Tracks one pointer at a time through the phases idle, pressing and dragging. It turns a release
 * into a tap or a secondary tap, and a qualifying press into a drag session on the controller. A
 * mouse drag starts once the pointer moves more than 2 units. Touch and stylus drags start only
 * from a 500 ms hold timer, and moving more than 18 units before then abandons the press. `reset`
 * returns to idle and cancels the timer. A shared `alive_` flag lets the timer and `endDrag`
 * notice that the detector was destroyed.
 */
#include "velmo/task_workspace/pointer_drag_detector.h"

#include <cmath>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

bool holdsToDrag(PointerDeviceKind device) {
  return device == PointerDeviceKind::touch || device == PointerDeviceKind::stylus ||
         device == PointerDeviceKind::invertedStylus;
}

double distance(WorkspacePoint a, WorkspacePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Hold devices tolerate 18 units of wobble while waiting for the timer, while other devices start
// dragging after 2.
double dragStartSlop(PointerDeviceKind device) { return holdsToDrag(device) ? 18.0 : 2.0; }

std::chrono::milliseconds delayedDragTimeout(PointerDeviceKind device) {
  return holdsToDrag(device) ? std::chrono::milliseconds(500) : std::chrono::milliseconds(0);
}

PointerDragDetector::PointerDragDetector(DragSessionOwner owner, Scheduler& scheduler, Callbacks callbacks)
    : owner_(owner), scheduler_(scheduler), callbacks_(std::move(callbacks)) {}

// Clearing the flag expires the weak copies, so a timer callback that already fired does nothing.
PointerDragDetector::~PointerDragDetector() {
  *alive_ = false;
  if (holdTimer_) scheduler_.cancel(holdTimer_);
}

bool PointerDragDetector::tracks(const DragPointerEvent& event) const {
  // Synthesized events and other pointers' events are not tracked, so the handlers report them as
  // unhandled.
  return !event.synthesized && pointerId_ == event.pointerId;
}

bool PointerDragDetector::pointerDown(const DragPointerEvent& event) {
  // A press is refused while another press is tracked, without a controller, or while any drag
  // session is already running.
  if (event.synthesized || phase_ != Phase::idle || !controller_ || controller_->session()) return false;
  const bool mouse = event.device == PointerDeviceKind::mouse;
  // A mouse press needs the primary or secondary button. A secondary-button press is remembered so
  // that it can only end as a secondary tap.
  if (mouse && !(event.buttons & (kPrimaryPointerButton | kSecondaryPointerButton))) return false;
  pointerId_ = event.pointerId;
  device_ = event.device;
  pressGlobal_ = event.global;
  pressLocal_ = event.local;
  secondary_ = mouse && (event.buttons & kSecondaryPointerButton);
  phase_ = Phase::pressing;
  if (holdsToDrag(device_)) {
    std::weak_ptr<bool> alive = alive_;
    // The timer captures a weak copy of `alive_` so that, if it fires after destruction, it does
    // not touch `this`.
    holdTimer_ = scheduler_.postAfter(delayedDragTimeout(device_), [this, alive] {
      if (alive.expired()) return;
      holdTimer_ = 0;
      startDrag();
    });
  }
  return true;
}

bool PointerDragDetector::pointerMove(const DragPointerEvent& event) {
  if (!tracks(event)) return false;
  if (phase_ == Phase::dragging) {
    if (controller_) controller_->updatePointer(owner_, event.global);
    return true;
  }
  // A tracked pointer's move is always reported as handled, even when it changes nothing.
  if (phase_ != Phase::pressing || !pressGlobal_) return true;
  if (secondary_) {
    reset();  // a secondary press never drags
    return true;
  }
  const double moved = distance(event.global, *pressGlobal_);
  // A hold device never starts a drag by moving; moving past the slop cancels the press and its
  // timer.
  if (holdsToDrag(device_)) {
    if (moved > dragStartSlop(device_)) reset();
    return true;
  }
  // For a mouse, a move of 1.5 units keeps pressing, while 3 units tries to start a drag.
  if (moved <= dragStartSlop(device_)) return true;
  if (callbacks_.canStartDrag && !callbacks_.canStartDrag()) {
    reset();
    return true;
  }
  startDrag();
  // The move that crossed the slop is forwarded at once, so the session begins at the current
  // position rather than the press point.
  if (phase_ == Phase::dragging && controller_) controller_->updatePointer(owner_, event.global);
  return true;
}

void PointerDragDetector::startDrag() {
  if (callbacks_.canStartDrag && !callbacks_.canStartDrag()) {
    reset();
    return;
  }
  // Another view's drag that began during the press wins.
  if (!controller_ || !pressGlobal_ || !pressLocal_ || (controller_->session() && phase_ != Phase::dragging)) {
    reset();
    return;
  }
  if (holdTimer_) scheduler_.cancel(std::exchange(holdTimer_, 0));
  phase_ = Phase::dragging;
  // Without a `createSession` callback, the phase still becomes dragging, but no session is
  // started.
  if (controller_->session() || !callbacks_.createSession) return;
  controller_->startSession(owner_, callbacks_.createSession(*pressGlobal_, *pressLocal_));
}

bool PointerDragDetector::pointerUp(const DragPointerEvent& event) {
  if (!tracks(event)) return false;
  switch (phase_) {
    case Phase::dragging:
      endDrag(false);
      break;
    case Phase::pressing: {
      // The flag is copied first because `reset` clears it before the tap callback runs.
      const bool secondary = secondary_;
      reset();
      auto& tap = secondary ? callbacks_.onSecondaryTap : callbacks_.onTap;
      if (tap) tap();
      break;
    }
    case Phase::idle:
      reset();
      break;
  }
  return true;
}

bool PointerDragDetector::pointerCancel(const DragPointerEvent& event) {
  if (!tracks(event)) return false;
  if (phase_ == Phase::dragging) {
    endDrag(true);
  } else {
    reset();
  }
  return true;
}

// The owner's callback ends its session; what it throws is reported here and
// never unwinds into the toolkit's event delivery.
void PointerDragDetector::endDrag(bool cancelled) {
  // The weak copy is taken before the callback because `onDragEnd` may destroy this detector; in
  // that case `reset` is skipped.
  std::weak_ptr<bool> alive = alive_;
  try {
    if (callbacks_.onDragEnd) callbacks_.onDragEnd(cancelled);
  } catch (...) {
    reportUnexpectedError(std::current_exception(), "a drag's end failed");
  }
  if (!alive.expired()) reset();
}

void PointerDragDetector::reset() {
  // Cancelling the timer here means a release or cancel during a hold can never start a drag
  // afterwards.
  if (holdTimer_) scheduler_.cancel(std::exchange(holdTimer_, 0));
  phase_ = Phase::idle;
  pointerId_.reset();
  device_ = PointerDeviceKind::unknown;
  pressGlobal_.reset();
  pressLocal_.reset();
  secondary_ = false;
}

}  // namespace velmo
