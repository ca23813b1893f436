#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/task_workspace/drag_drop_controller.h"

namespace velmo {

// One place on the sidebar that takes dragged rows. `bounds` gives its window
// rectangle, or none while it is not laid out.
struct SidebarDropTargetState {
  std::string id;
  bool enabled = true;
  std::function<std::optional<WorkspaceRect>()> bounds;
  std::function<SidebarDropResult(const SidebarDropOperation&)> onDrop;
};

// A group of targets that the controller hit-tests as one (the sidebar column,
// the week map). Targets answer in registration order.
class SidebarDropHost {
 public:
  explicit SidebarDropHost(std::function<std::optional<WorkspaceRect>()> bounds);
  ~SidebarDropHost();
  SidebarDropHost(const SidebarDropHost&) = delete;
  SidebarDropHost& operator=(const SidebarDropHost&) = delete;

  // Adds the target unless it is registered already.
  void registerTarget(const std::shared_ptr<SidebarDropTargetState>& target);
  void unregisterTarget(const std::shared_ptr<SidebarDropTargetState>& target);

  // Attaches to another controller (detaching from the previous one); null
  // detaches.
  void attachTo(DragDropController* controller);
  DragDropController* controller() const { return controller_; }

  std::optional<SidebarHoverTarget> hitTest(WorkspacePoint pointerGlobal) const;
  // The first registered target with the operation's id takes it.
  SidebarDropResult handleDrop(const SidebarDropOperation& operation) const;

 private:
  std::function<std::optional<WorkspaceRect>()> bounds_;
  std::vector<std::shared_ptr<SidebarDropTargetState>> targets_;
  DragDropController* controller_ = nullptr;
  Subscription attachment_;
  // The controller may call the entry after this host is gone only through a
  // handle that this host cancels on destruction; the flag guards the rest.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// How a target shows itself for the current session.
struct SidebarDropTargetDetails {
  bool isHighlighted = false;
  bool isItemDragActive = false;
  friend bool operator==(const SidebarDropTargetDetails&, const SidebarDropTargetDetails&) = default;
};

SidebarDropTargetDetails sidebarDropTargetDetails(const std::optional<DragSession>& session, const std::string& targetId,
                                                  bool enabled);

}  // namespace velmo
