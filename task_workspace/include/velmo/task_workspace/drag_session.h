#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/task_workspace/workspace_geometry.h"

namespace velmo {

enum class DragKind { items, section, treeNode };
enum class DragPhase { dragging, dropping };

// Identifies the view that owns a drag. Every list and tree makes one for its
// lifetime; copies of a token are the same owner, two tokens never are.
class DragSessionOwner {
 public:
  DragSessionOwner();
  friend bool operator==(const DragSessionOwner&, const DragSessionOwner&) = default;

 private:
  std::uint64_t token_;
};

// Rows dragged over a list: the section under the pointer and the insertion
// position among its rows that are not dragged. A dragged section hovers its
// own id and its position among the sections.
struct ListHoverTarget {
  std::string sectionId;
  int index = 0;
  friend bool operator==(const ListHoverTarget&, const ListHoverTarget&) = default;
};

// Rows over a sidebar drop host: the target under the pointer and whether it
// takes drops. Without a target id the pointer is between targets, or the
// drag may not drop on the sidebar at all.
struct SidebarHoverTarget {
  std::optional<std::string> targetId;
  bool accepts = false;

  static SidebarHoverTarget withoutTarget() { return {}; }
  friend bool operator==(const SidebarHoverTarget&, const SidebarHoverTarget&) = default;
};

enum class TreeDropPosition { before, inside, after };

// Where a dragged tree node would land: relative to which node, under which
// parent (none for the roots) and at which position among its siblings
// without the dragged node. Only the node's own place refuses.
struct TreeHoverTarget {
  std::string targetNodeId;
  std::optional<std::string> parentId;
  int index = 0;
  TreeDropPosition position = TreeDropPosition::before;
  bool accepts = false;
  friend bool operator==(const TreeHoverTarget&, const TreeHoverTarget&) = default;
};

using DragHoverTarget = std::variant<ListHoverTarget, SidebarHoverTarget, TreeHoverTarget>;

inline bool isSidebarHover(const std::optional<DragHoverTarget>& target) {
  return target && std::holds_alternative<SidebarHoverTarget>(*target);
}

// What the hosting scope draws under the pointer. The session only describes
// it: the dragged rows (drawn again by their list's row builder), a section's
// title and row count, or one tree node.
struct DraggedRowsPreview {
  std::vector<std::string> itemIds;
  double width = 320;
  friend bool operator==(const DraggedRowsPreview&, const DraggedRowsPreview&) = default;
};
struct DraggedSectionPreview {
  std::string title;
  int taskCount = 0;
  friend bool operator==(const DraggedSectionPreview&, const DraggedSectionPreview&) = default;
};
struct DraggedTreeNodePreview {
  std::string nodeId;
  double width = 240;
  friend bool operator==(const DraggedTreeNodePreview&, const DraggedTreeNodePreview&) = default;
};
using DragPreview = std::variant<DraggedRowsPreview, DraggedSectionPreview, DraggedTreeNodePreview>;

// What a drag carries, as one immutable value. The controller replaces it on
// every change; the id list is shared between copies, so a list can tell a new
// drag from a moved one by the list's identity.
class DragSession {
 public:
  struct Fields {
    DragKind kind = DragKind::items;
    DragPhase phase = DragPhase::dragging;
    std::vector<std::string> itemIds;
    WorkspacePoint pointerGlobal;
    WorkspacePoint grabOffset;
    std::optional<std::string> sourceSectionId;
    std::optional<DragHoverTarget> hoverTarget;
    double extent = 0;
    DragPreview preview;
    bool allowsSidebarHover = true;
  };

  explicit DragSession(Fields fields);

  DragKind kind() const { return kind_; }
  DragPhase phase() const { return phase_; }
  const std::vector<std::string>& itemIds() const { return *itemIds_; }
  const std::shared_ptr<const std::vector<std::string>>& sharedItemIds() const { return itemIds_; }
  WorkspacePoint pointerGlobal() const { return pointerGlobal_; }
  WorkspacePoint grabOffset() const { return grabOffset_; }
  const std::optional<std::string>& sourceSectionId() const { return sourceSectionId_; }
  const std::optional<DragHoverTarget>& hoverTarget() const { return hoverTarget_; }
  double extent() const { return extent_; }
  const DragPreview& preview() const { return preview_; }
  bool allowsSidebarHover() const { return allowsSidebarHover_; }

  // The three fields a drag changes; everything else is carried over.
  DragSession withPhase(DragPhase phase) const;
  DragSession withPointer(WorkspacePoint pointerGlobal) const;
  DragSession withHoverTarget(std::optional<DragHoverTarget> hoverTarget) const;

  // The preview's top-left corner in window coordinates.
  WorkspacePoint previewOrigin() const { return pointerGlobal_ - grabOffset_; }

 private:
  DragKind kind_;
  DragPhase phase_;
  std::shared_ptr<const std::vector<std::string>> itemIds_;
  WorkspacePoint pointerGlobal_;
  WorkspacePoint grabOffset_;
  std::optional<std::string> sourceSectionId_;
  std::optional<DragHoverTarget> hoverTarget_;
  double extent_;
  DragPreview preview_;
  bool allowsSidebarHover_;
};

// Rows dropped on a sidebar target.
struct SidebarDropOperation {
  std::vector<std::string> itemIds;
  std::string targetId;
  friend bool operator==(const SidebarDropOperation&, const SidebarDropOperation&) = default;
};

// The operation to commit when an items drag ends over the sidebar, or none
// when the target refuses, there is no target or nothing is dragged.
std::optional<SidebarDropOperation> computeSidebarDrop(bool accepts, const std::optional<std::string>& targetId,
                                                       const std::vector<std::string>& itemIds, DragKind kind);

}  // namespace velmo
