/*
 * Builds immutable drag session values and the tokens that tell drag owners apart. Each with
 * method returns a changed copy and leaves the original as it was. computeSidebarDrop decides
 * whether a drop on a sidebar row becomes an operation.
 */
#include "velmo/task_workspace/drag_session.h"

#include <atomic>

namespace velmo {

DragSessionOwner::DragSessionOwner() {
  // One counter for the whole process gives every owner a distinct token, starting at 1. Relaxed
  // ordering is enough because only uniqueness matters.
  static std::atomic<std::uint64_t> next{1};
  token_ = next.fetch_add(1, std::memory_order_relaxed);
}

// Item ids move into a shared const vector, so the copies made by the with methods share one list.
DragSession::DragSession(Fields fields)
    : kind_(fields.kind),
      phase_(fields.phase),
      itemIds_(std::make_shared<const std::vector<std::string>>(std::move(fields.itemIds))),
      pointerGlobal_(fields.pointerGlobal),
      grabOffset_(fields.grabOffset),
      sourceSectionId_(std::move(fields.sourceSectionId)),
      hoverTarget_(std::move(fields.hoverTarget)),
      extent_(fields.extent),
      preview_(std::move(fields.preview)),
      allowsSidebarHover_(fields.allowsSidebarHover) {}

DragSession DragSession::withPhase(DragPhase phase) const {
  DragSession copy = *this;
  copy.phase_ = phase;
  return copy;
}

DragSession DragSession::withPointer(WorkspacePoint pointerGlobal) const {
  DragSession copy = *this;
  copy.pointerGlobal_ = pointerGlobal;
  return copy;
}

DragSession DragSession::withHoverTarget(std::optional<DragHoverTarget> hoverTarget) const {
  DragSession copy = *this;
  copy.hoverTarget_ = std::move(hoverTarget);
  return copy;
}

std::optional<SidebarDropOperation> computeSidebarDrop(bool accepts, const std::optional<std::string>& targetId,
                                                       const std::vector<std::string>& itemIds, DragKind kind) {
  // There is no operation unless an items drag meets a host that accepts, an existing target row
  // and at least one item.
  if (kind != DragKind::items || !accepts || !targetId || itemIds.empty()) return std::nullopt;
  return SidebarDropOperation{itemIds, *targetId};
}

}  // namespace velmo
