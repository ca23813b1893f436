#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/task_workspace/project_progress.h"
#include "velmo/task_workspace/tree_move.h"
#include "velmo/task_workspace/tree_row_rules.h"

namespace velmo {

struct TaskWorkspaceTreeNode;
// Nodes are shared and immutable; two nodes are the same node only by identity.
using TaskWorkspaceTreeNodePtr = std::shared_ptr<const TaskWorkspaceTreeNode>;

struct TaskWorkspaceTreeNode {
  std::string id;
  TaskWorkspaceNodeKind kind = TaskWorkspaceNodeKind::project;
  std::string title;
  std::vector<TaskWorkspaceTreeNodePtr> children;
  std::optional<TaskWorkspaceProjectProgress> projectProgress;
};

TaskWorkspaceTreeNodePtr makeTaskWorkspaceTreeNode(std::string id, TaskWorkspaceNodeKind kind, std::string title,
                                                   std::vector<TaskWorkspaceTreeNodePtr> children = {},
                                                   std::optional<TaskWorkspaceProjectProgress> progress = {});

struct TaskWorkspaceTreeModel {
  std::vector<TaskWorkspaceTreeNodePtr> roots;

  // Root projects, then root areas, then anything else, each in model order.
  std::vector<TaskWorkspaceTreeNodePtr> sidebarRoots() const;
  TaskWorkspaceTreeNodePtr findNode(const std::string& id) const;
  std::optional<std::string> parentIdOf(const std::string& id) const;
};

// Areas at the root, child areas in areas, projects anywhere but in projects;
// projects before areas at the root and child areas before projects in areas.
class TaskWorkspaceTreeDropPolicy final : public IndexedTreeDropPolicy<TaskWorkspaceTreeNodePtr> {
 public:
  bool canMove(const TaskWorkspaceTreeNodePtr& node, const std::optional<TaskWorkspaceTreeNodePtr>& parent,
               const std::vector<TaskWorkspaceTreeNodePtr>& siblings) const override;
  bool canMoveAt(int index, const TaskWorkspaceTreeNodePtr& node, const std::optional<TaskWorkspaceTreeNodePtr>& parent,
                 const std::vector<TaskWorkspaceTreeNodePtr>& siblings) const override;
};

struct TaskWorkspaceMoveIntent {
  std::string nodeId;
  std::optional<std::string> parentId;
  int index = 0;
  friend bool operator==(const TaskWorkspaceMoveIntent&, const TaskWorkspaceMoveIntent&) = default;
};

struct TaskWorkspaceTaskDropIntent {
  std::string nodeId;
  TaskWorkspaceNodeKind kind = TaskWorkspaceNodeKind::project;
  std::vector<std::string> taskIds;  // in drag order; order matters for equality
  friend bool operator==(const TaskWorkspaceTaskDropIntent&, const TaskWorkspaceTaskDropIntent&) = default;
};

// A move checked against the model, its index counted among siblings of the
// same kind, which is how order is stored.
struct TaskWorkspaceTreeMoveTarget {
  std::string nodeId;
  TaskWorkspaceNodeKind kind = TaskWorkspaceNodeKind::project;
  std::optional<std::string> parentId;
  int index = 0;
  friend bool operator==(const TaskWorkspaceTreeMoveTarget&, const TaskWorkspaceTreeMoveTarget&) = default;
};

std::optional<TaskWorkspaceTreeMoveTarget> resolveTaskWorkspaceTreeMoveTarget(const TaskWorkspaceMoveIntent& intent,
                                                                              const TaskWorkspaceTreeModel& model);

// A 24 px spacing stands before every root area that follows a project or an area.
bool taskWorkspaceSeparatesRoots(const TaskWorkspaceTreeNodePtr& previous, const TaskWorkspaceTreeNodePtr& next);

}  // namespace velmo

template <>
struct std::hash<velmo::TaskWorkspaceMoveIntent> {
  std::size_t operator()(const velmo::TaskWorkspaceMoveIntent& intent) const noexcept;
};
template <>
struct std::hash<velmo::TaskWorkspaceTaskDropIntent> {
  std::size_t operator()(const velmo::TaskWorkspaceTaskDropIntent& intent) const noexcept;
};
