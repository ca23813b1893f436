/*
 * Holds the sidebar's drop targets and connects them to a `DragDropController` through two
 * callbacks: one maps a pointer to a hover target, the other forwards a drop. Targets register
 * shared state objects whose bounds and drop handlers are queried live. A shared `alive_` flag
 * makes both callbacks inert after the host is destroyed. `sidebarDropTargetDetails` derives a
 * row's active and highlighted flags from the current session.
 */
#include "velmo/task_workspace/sidebar_drop_host.h"

#include <algorithm>

namespace velmo {

SidebarDropHost::SidebarDropHost(std::function<std::optional<WorkspaceRect>()> bounds) : bounds_(std::move(bounds)) {}

SidebarDropHost::~SidebarDropHost() {
  *alive_ = false;
  attachment_.cancel();
}

void SidebarDropHost::registerTarget(const std::shared_ptr<SidebarDropTargetState>& target) {
  // Registering the same target twice keeps a single entry, which is placed at its first position.
  if (std::ranges::find(targets_, target) == targets_.end()) targets_.push_back(target);
}

void SidebarDropHost::unregisterTarget(const std::shared_ptr<SidebarDropTargetState>& target) {
  std::erase(targets_, target);
}

void SidebarDropHost::attachTo(DragDropController* controller) {
  // Attaching to the current controller again keeps the existing attachment; otherwise the old
  // attachment is cancelled before the switch.
  if (controller == controller_) return;
  attachment_.cancel();
  controller_ = controller;
  if (!controller_) return;
  std::weak_ptr<bool> alive = alive_;
  attachment_ = controller_->attachSidebar(
      [this, alive](WorkspacePoint point) -> std::optional<SidebarHoverTarget> {
        // After the host is destroyed, the controller gets no hover target and, below, a null drop
        // result.
        if (alive.expired()) return std::nullopt;
        return hitTest(point);
      },
      [this, alive](const SidebarDropOperation& operation) -> SidebarDropResult {
        if (alive.expired()) return nullptr;
        return handleDrop(operation);
      });
}

std::optional<SidebarHoverTarget> SidebarDropHost::hitTest(WorkspacePoint pointerGlobal) const {
  auto hostBounds = bounds_ ? bounds_() : std::nullopt;
  if (!hostBounds || !hostBounds->contains(pointerGlobal)) return std::nullopt;
  // The list is copied so that bounds callbacks which register or unregister targets cannot
  // invalidate the loop.
  const auto targets = targets_;
  for (const auto& target : targets) {
    auto bounds = target->bounds ? target->bounds() : std::nullopt;
    // The first registered target containing the point wins. A disabled target is still reported,
    // but with its enabled flag false.
    if (bounds && bounds->contains(pointerGlobal)) return SidebarHoverTarget{target->id, target->enabled};
  }
  // Inside the host but over no target gives `withoutTarget`, which differs from `nullopt` for a
  // pointer outside the sidebar.
  return SidebarHoverTarget::withoutTarget();
}

SidebarDropResult SidebarDropHost::handleDrop(const SidebarDropOperation& operation) const {
  const auto targets = targets_;
  for (const auto& target : targets) {
    if (target->id != operation.targetId) continue;
    // The first target with the matching id handles the drop; an unknown id, or a target without a
    // handler, yields `nullptr`.
    return target->onDrop ? target->onDrop(operation) : nullptr;
  }
  return nullptr;
}

SidebarDropTargetDetails sidebarDropTargetDetails(const std::optional<DragSession>& session, const std::string& targetId,
                                                  bool enabled) {
  SidebarDropTargetDetails details;
  if (!session) return details;
  details.isItemDragActive = session->kind() == DragKind::items;
  if (const auto* hover = session->hoverTarget() ? std::get_if<SidebarHoverTarget>(&*session->hoverTarget()) : nullptr) {
    // A row is highlighted only if it is enabled, the hover accepts, and the hover's id is this
    // row's id.
    details.isHighlighted = enabled && hover->accepts && hover->targetId == targetId;
  }
  return details;
}

}  // namespace velmo
