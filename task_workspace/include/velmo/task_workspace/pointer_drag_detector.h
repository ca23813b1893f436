#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "velmo/base/scheduler.h"
#include "velmo/task_workspace/drag_drop_controller.h"

namespace velmo {

enum class PointerDeviceKind { touch, mouse, stylus, invertedStylus, trackpad, unknown };

inline constexpr unsigned kPrimaryPointerButton = 1u;
inline constexpr unsigned kSecondaryPointerButton = 2u;
inline constexpr unsigned kMiddlePointerButton = 4u;

// One raw pointer event as the view received it. `synthesized` marks a mouse
// event the platform made up from a touch, which the touch events already tell.
struct DragPointerEvent {
  int pointerId = 0;
  PointerDeviceKind device = PointerDeviceKind::mouse;
  WorkspacePoint global;
  WorkspacePoint local;
  unsigned buttons = 0;
  bool synthesized = false;
};

// Mice and trackpads start a drag after a small movement; touch and stylus
// after holding still, and moving further than their slop abandons the hold.
double dragStartSlop(PointerDeviceKind device);
std::chrono::milliseconds delayedDragTimeout(PointerDeviceKind device);

// Turns the raw pointer events on one draggable thing into a drag of the
// shared controller, or into a tap or secondary tap when the press does not
// become a drag. Only one pointer is followed; no press is taken while any
// drag of the window is in progress.
class PointerDragDetector {
 public:
  enum class Phase { idle, pressing, dragging };

  struct Callbacks {
    std::function<DragSession(WorkspacePoint global, WorkspacePoint local)> createSession;
    std::function<void(bool cancelled)> onDragEnd;
    std::function<void()> onTap;
    std::function<void()> onSecondaryTap;
    std::function<bool()> canStartDrag;
  };

  PointerDragDetector(DragSessionOwner owner, Scheduler& scheduler, Callbacks callbacks);
  ~PointerDragDetector();
  PointerDragDetector(const PointerDragDetector&) = delete;
  PointerDragDetector& operator=(const PointerDragDetector&) = delete;

  // The controller of the nearest drag-drop scope; may be null.
  void setController(DragDropController* controller) { controller_ = controller; }
  void setCallbacks(Callbacks callbacks) { callbacks_ = std::move(callbacks); }
  void setOwner(DragSessionOwner owner) { owner_ = owner; }

  // Each returns whether the event was taken (the view accepts it).
  bool pointerDown(const DragPointerEvent& event);
  bool pointerMove(const DragPointerEvent& event);
  bool pointerUp(const DragPointerEvent& event);
  bool pointerCancel(const DragPointerEvent& event);

  Phase phase() const { return phase_; }

 private:
  bool tracks(const DragPointerEvent& event) const;
  void startDrag();
  void endDrag(bool cancelled);
  void reset();

  DragSessionOwner owner_;
  Scheduler& scheduler_;
  Callbacks callbacks_;
  DragDropController* controller_ = nullptr;

  Phase phase_ = Phase::idle;
  std::optional<int> pointerId_;
  PointerDeviceKind device_ = PointerDeviceKind::unknown;
  std::optional<WorkspacePoint> pressGlobal_;
  std::optional<WorkspacePoint> pressLocal_;
  bool secondary_ = false;
  Scheduler::TimerId holdTimer_ = 0;
  // The hold timer holds the detector weakly.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
