#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmo/task_workspace/project_progress.h"

namespace velmo {

enum class TaskWorkspaceNodeKind { area, childArea, project };

// What a tree row is drawn from.
template <class T>
struct TreeNodeBuilderDetails {
  T node;
  std::string id;
  int depth = 0;
  bool hasChildren = false;
  bool isExpanded = false;
  std::function<void()> onToggleExpanded;  // only when hasChildren
  bool isDropTarget = false;
  bool isTreeDragActive = false;
};

// Rows animate over 160 ms unless motion is reduced or a drag is on.
std::chrono::milliseconds treeRowAnimationDuration(bool reducedMotion, bool isDragActive);

enum class TreeLeadingControl { expandArrow, nodeIcon, progressPie };

// A parent shows its icon until hovered or focused, then the arrow; a
// childless project with counts shows its pie.
TreeLeadingControl treeLeadingControl(bool hasChildren, bool rowHovered, bool controlFocused,
                                      std::optional<TaskWorkspaceNodeKind> kind,
                                      const std::optional<TaskWorkspaceProjectProgress>& progress);

// Degrees the arrow turns: pointing down when expanded, right when collapsed.
double treeExpandArrowRotation(bool isExpanded);

// Left edges of the hierarchy guides, one per level above the row.
std::vector<double> treeHierarchyGuideOffsets(int depth);

// "Area, Home" and the like.
std::string treeRowSemanticLabel(TaskWorkspaceNodeKind kind, const std::string& title);

}  // namespace velmo
