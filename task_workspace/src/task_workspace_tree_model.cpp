/*
 * Holds an immutable tree of areas, child areas and projects, and decides where a dragged node may
 * land in it. Nodes are shared const pointers built by makeTaskWorkspaceTreeNode, and lookups walk
 * the roots depth-first. resolveTaskWorkspaceTreeMoveTarget finds the node and its optional
 * parent, and takes the siblings from that parent, or from sidebarRoots at the top level. It asks
 * TaskWorkspaceTreeDropPolicy whether the requested index is allowed, then turns the index into a
 * count of same-kind siblings before it. The std::hash specializations at the end let move and
 * task-drop intents serve as hash keys.
 */
#include "velmo/task_workspace/task_workspace_tree_model.h"

#include <algorithm>
#include <functional>

namespace velmo {
namespace {

using K = TaskWorkspaceNodeKind;
using NodeList = std::vector<TaskWorkspaceTreeNodePtr>;

// Nesting rule by kind alone: areas only at the root, child areas only directly under an area, and
// projects at the root or under anything that is not a project.
bool canMoveByKind(const TaskWorkspaceTreeNode& node, const TaskWorkspaceTreeNode* parent) {
  switch (node.kind) {
    case K::area:
      return parent == nullptr;
    case K::childArea:
      return parent != nullptr && parent->kind == K::area;
    case K::project:
      return parent == nullptr || parent->kind != K::project;
  }
  // Reached only for a kind value outside the three listed cases, which is refused.
  return false;
}

// Siblings without the moved node, so indexes are counted as if it were already lifted out; an id
// that is not present leaves the list unchanged.
NodeList othersThan(const NodeList& siblings, const std::string& id) {
  NodeList others;
  for (const auto& sibling : siblings)
    if (sibling->id != id) others.push_back(sibling);
  return others;
}

// Position of the first node of the given kind, or -1 when there is none.
int firstOfKind(const NodeList& nodes, K kind) {
  auto found = std::find_if(nodes.begin(), nodes.end(), [kind](const auto& n) { return n->kind == kind; });
  return found == nodes.end() ? -1 : static_cast<int>(found - nodes.begin());
}

// Index 0 is the front and others.size() is the slot after the last node; negative or too large
// indexes are pulled to these ends.
int clampedIndex(int index, const NodeList& others) { return std::clamp(index, 0, static_cast<int>(others.size())); }

// Depth-first and pre-order, so with duplicate ids the first match in that order wins; nullptr
// when nothing matches.
TaskWorkspaceTreeNodePtr findIn(const NodeList& nodes, const std::string& id) {
  for (const auto& node : nodes) {
    if (node->id == id) return node;
    if (auto found = findIn(node->children, id)) return found;
  }
  return nullptr;
}

// Carries the parent id down; the outer optional says whether the id was found.
std::optional<std::optional<std::string>> findParentId(const NodeList& nodes, const std::string& id,
                                                       const std::optional<std::string>& parentId) {
  for (const auto& node : nodes) {
    if (node->id == id) return parentId;
    // This node becomes the parent id handed down to its children.
    if (auto found = findParentId(node->children, id, node->id)) return found;
  }
  return std::nullopt;
}

}  // namespace

TaskWorkspaceTreeNodePtr makeTaskWorkspaceTreeNode(std::string id, TaskWorkspaceNodeKind kind, std::string title,
                                                   std::vector<TaskWorkspaceTreeNodePtr> children,
                                                   std::optional<TaskWorkspaceProjectProgress> progress) {
  return std::make_shared<const TaskWorkspaceTreeNode>(
      TaskWorkspaceTreeNode{std::move(id), kind, std::move(title), std::move(children), progress});
}

// Projects first, then areas, then any other kinds, each group keeping its relative order from
// roots. Example: [area A, project P, child area C, project Q] becomes [P, Q, A, C].
std::vector<TaskWorkspaceTreeNodePtr> TaskWorkspaceTreeModel::sidebarRoots() const {
  NodeList ordered;
  for (const auto& root : roots)
    if (root->kind == K::project) ordered.push_back(root);
  for (const auto& root : roots)
    if (root->kind == K::area) ordered.push_back(root);
  for (const auto& root : roots)
    if (root->kind != K::project && root->kind != K::area) ordered.push_back(root);
  return ordered;
}

TaskWorkspaceTreeNodePtr TaskWorkspaceTreeModel::findNode(const std::string& id) const { return findIn(roots, id); }

// The outer optional tells an unknown id from a root node, but value_or collapses both to nullopt.
std::optional<std::string> TaskWorkspaceTreeModel::parentIdOf(const std::string& id) const {
  return findParentId(roots, id, std::nullopt).value_or(std::nullopt);
}

bool TaskWorkspaceTreeDropPolicy::canMove(const TaskWorkspaceTreeNodePtr& node,
                                          const std::optional<TaskWorkspaceTreeNodePtr>& parent,
                                          const std::vector<TaskWorkspaceTreeNodePtr>&) const {
  // The siblings are not consulted; only the nesting by kind is checked.
  return canMoveByKind(*node, parent ? parent->get() : nullptr);
}

bool TaskWorkspaceTreeDropPolicy::canMoveAt(int index, const TaskWorkspaceTreeNodePtr& node,
                                            const std::optional<TaskWorkspaceTreeNodePtr>& parent,
                                            const std::vector<TaskWorkspaceTreeNodePtr>& siblings) const {
  const TaskWorkspaceTreeNode* parentNode = parent ? parent->get() : nullptr;
  if (!canMoveByKind(*node, parentNode)) return false;
  // Positions are judged against the siblings with the node removed, the same list
  // resolveTaskWorkspaceTreeMoveTarget counts in.
  const auto others = othersThan(siblings, node->id);
  const int i = clampedIndex(index, others);
  // At the root, projects must come before the first area and areas at or after it. Example:
  // others [P, Q, A] give boundary 2, so a project may take index 0 to 2 and an area only 2 or 3.
  if (parentNode == nullptr) {
    const int firstArea = firstOfKind(others, K::area);
    // Without areas the boundary is the end, so projects may go anywhere and areas only last.
    const int boundary = firstArea < 0 ? static_cast<int>(others.size()) : firstArea;
    return node->kind == K::project ? i <= boundary : i >= boundary;
  }
  if (parentNode->kind == K::area) {
    int boundary = firstOfKind(others, K::project);
    // Without projects, the boundary is one past the last child area: rend minus the reverse
    // iterator gives the forward index plus one, and 0 when no child area exists.
    if (boundary < 0) {
      auto last = std::find_if(others.rbegin(), others.rend(), [](const auto& n) { return n->kind == K::childArea; });
      boundary = static_cast<int>(others.rend() - last);  // one past the last child area, 0 without any
    }
    // Under an area, child areas go before projects. Example: others [C1, P1] give boundary 1, so
    // a child area may take index 0 or 1, and a project 1 or 2.
    return node->kind == K::childArea ? i <= boundary : i >= boundary;
  }
  // A parent that is a child area or a project has already been filtered by kind, so any order
  // passes here.
  return true;
}

// Returns nullopt when the node or the named parent is not found, or when the drop policy refuses
// the index.
std::optional<TaskWorkspaceTreeMoveTarget> resolveTaskWorkspaceTreeMoveTarget(const TaskWorkspaceMoveIntent& intent,
                                                                              const TaskWorkspaceTreeModel& model) {
  auto node = model.findNode(intent.nodeId);
  if (!node) return std::nullopt;
  std::optional<TaskWorkspaceTreeNodePtr> parent;
  if (intent.parentId) {
    auto found = model.findNode(*intent.parentId);
    if (!found) return std::nullopt;
    parent = found;
  }
  // Root siblings come in sidebar order so that the intent's index means the same slot the sidebar
  // shows.
  const NodeList siblings = parent ? (*parent)->children : model.sidebarRoots();
  if (!TaskWorkspaceTreeDropPolicy{}.canMoveAt(intent.index, node, parent, siblings)) return std::nullopt;
  const auto others = othersThan(siblings, node->id);
  const int i = clampedIndex(intent.index, others);
  // Converts the slot into how many same-kind siblings precede it. Example: root others [P, Q, A]
  // with a project at index 1 gives 1; an area at index 3 counts one area, A.
  const auto sameKind = std::count_if(others.begin(), others.begin() + i,
                                      [&](const auto& other) { return other->kind == node->kind; });
  return TaskWorkspaceTreeMoveTarget{node->id, node->kind, intent.parentId, static_cast<int>(sameKind)};
}

// True when an area follows a project or another area. Example: roots [P, A1, A2] give true
// between P and A1 and between A1 and A2.
bool taskWorkspaceSeparatesRoots(const TaskWorkspaceTreeNodePtr& previous, const TaskWorkspaceTreeNodePtr& next) {
  return next->kind == K::area && (previous->kind == K::project || previous->kind == K::area);
}

}  // namespace velmo

namespace {
// Mixes value into seed with shifts and an added constant, so the result depends on the order in
// which values are combined.
void combineHash(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }
}  // namespace

std::size_t std::hash<velmo::TaskWorkspaceMoveIntent>::operator()(
    const velmo::TaskWorkspaceMoveIntent& intent) const noexcept {
  // Hashes nodeId, parentId and index in that order; equal intents always give equal hashes.
  std::size_t seed = std::hash<std::string>{}(intent.nodeId);
  combineHash(seed, std::hash<std::optional<std::string>>{}(intent.parentId));
  combineHash(seed, std::hash<int>{}(intent.index));
  return seed;
}

std::size_t std::hash<velmo::TaskWorkspaceTaskDropIntent>::operator()(
    const velmo::TaskWorkspaceTaskDropIntent& intent) const noexcept {
  std::size_t seed = std::hash<std::string>{}(intent.nodeId);
  combineHash(seed, static_cast<std::size_t>(intent.kind));
  // Task ids are folded in list order, so the same ids in another order usually hash differently.
  for (const auto& id : intent.taskIds) combineHash(seed, std::hash<std::string>{}(id));
  return seed;
}
