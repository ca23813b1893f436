/*
 * Small pure rules for drawing a tree row: how long its animation runs, which control leads it,
 * the angle of its arrow, where the indent guides sit and the label read out for it.
 */
#include "velmo/task_workspace/tree_row_rules.h"

namespace velmo {

std::chrono::milliseconds treeRowAnimationDuration(bool reducedMotion, bool isDragActive) {
  // Animation is off under reduced motion or while any drag is active; otherwise it lasts 160 ms.
  return reducedMotion || isDragActive ? std::chrono::milliseconds(0) : std::chrono::milliseconds(160);
}

TreeLeadingControl treeLeadingControl(bool hasChildren, bool rowHovered, bool controlFocused,
                                      std::optional<TaskWorkspaceNodeKind> kind,
                                      const std::optional<TaskWorkspaceProjectProgress>& progress) {
  // A row with children never shows the progress pie; its arrow appears only while hovered or
  // focused, and the icon shows otherwise.
  if (hasChildren) return rowHovered || controlFocused ? TreeLeadingControl::expandArrow : TreeLeadingControl::nodeIcon;
  if (kind == TaskWorkspaceNodeKind::project && progress) return TreeLeadingControl::progressPie;
  return TreeLeadingControl::nodeIcon;
}

// Expanded means 0 degrees; collapsed turns the arrow -90 degrees.
double treeExpandArrowRotation(bool isExpanded) { return isExpanded ? 0.0 : -90.0; }

std::vector<double> treeHierarchyGuideOffsets(int depth) {
  std::vector<double> offsets;
  // One guide per level, 16 apart and 4 before each level's edge. Example: depth 2 gives {12, 28};
  // depth 0 or less gives none.
  for (int level = 1; level <= depth; ++level) offsets.push_back(level * 16.0 - 4.0);
  return offsets;
}

std::string treeRowSemanticLabel(TaskWorkspaceNodeKind kind, const std::string& title) {
  switch (kind) {
    case TaskWorkspaceNodeKind::area:
      return "Area, " + title;
    case TaskWorkspaceNodeKind::childArea:
      return "Child Area, " + title;
    case TaskWorkspaceNodeKind::project:
      return "Project, " + title;
  }
  // A kind outside the three cases falls back to the bare title.
  return title;
}

}  // namespace velmo
