#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "velmo/task_workspace/drag_session.h"

namespace velmo {

// One visited node of a host tree, knowing where it sits.
template <class T>
struct TreeNodeEntry {
  T node;
  std::string id;
  std::optional<T> parent;
  std::optional<std::string> parentId;
  int depth = 0;
  int index = 0;  // position in the parent's children (or the roots) as listed
};

// A node put at `index` of its new parent's children without the node itself.
struct TreeMoveOperation {
  std::string nodeId;
  std::optional<std::string> parentId;
  int index = 0;
  friend bool operator==(const TreeMoveOperation&, const TreeMoveOperation&) = default;
};

// Which places a host allows: may `node` become a child of `parent` (none for
// the root level) whose children are now `siblings`?
template <class T>
class TreeDropPolicy {
 public:
  virtual ~TreeDropPolicy() = default;
  virtual bool canMove(const T& node, const std::optional<T>& parent, const std::vector<T>& siblings) const = 0;
};

// A policy that also judges the position among the siblings (without `node`).
template <class T>
class IndexedTreeDropPolicy : public TreeDropPolicy<T> {
 public:
  virtual bool canMoveAt(int index, const T& node, const std::optional<T>& parent,
                         const std::vector<T>& siblings) const = 0;
};

// Asks the indexed question when the policy has it, the plain one otherwise.
template <class T>
bool treePolicyAllows(const TreeDropPolicy<T>& policy, int index, const T& node, const std::optional<T>& parent,
                      const std::vector<T>& siblings) {
  if (auto* indexed = dynamic_cast<const IndexedTreeDropPolicy<T>*>(&policy))
    return indexed->canMoveAt(index, node, parent, siblings);
  return policy.canMove(node, parent, siblings);
}

template <class T>
using TreeChildrenOf = std::function<std::vector<T>(const T&)>;
template <class T>
using TreeIdOf = std::function<std::string(const T&)>;

// Depth-first pre-order; a node listed twice is visited once, at its first
// place, so a malformed host tree cannot loop.
template <class T>
std::vector<TreeNodeEntry<T>> flattenTreeNodes(const TreeChildrenOf<T>& childrenOf, const TreeIdOf<T>& idOf,
                                               const std::vector<T>& roots,
                                               const std::function<bool(const T&)>& shouldVisitChildren = {}) {
  std::vector<TreeNodeEntry<T>> result;
  std::unordered_set<std::string> seen;
  std::function<void(const T&, const std::optional<T>&, const std::optional<std::string>&, int, int)> visit =
      [&](const T& node, const std::optional<T>& parent, const std::optional<std::string>& parentId, int depth,
          int index) {
        std::string id = idOf(node);
        if (!seen.insert(id).second) return;
        result.push_back(TreeNodeEntry<T>{node, id, parent, parentId, depth, index});
        if (shouldVisitChildren && !shouldVisitChildren(node)) return;
        const auto children = childrenOf(node);
        for (std::size_t j = 0; j < children.size(); ++j)
          visit(children[j], node, id, depth + 1, static_cast<int>(j));
      };
  for (std::size_t i = 0; i < roots.size(); ++i) visit(roots[i], std::nullopt, std::nullopt, 0, static_cast<int>(i));
  return result;
}

// Nothing when the node would stay where it is.
std::optional<TreeMoveOperation> computeTreeMove(int currentIndex, const std::optional<std::string>& currentParentId,
                                                 int destinationIndex,
                                                 const std::optional<std::string>& destinationParentId,
                                                 const std::vector<std::string>& destinationSiblingIds,
                                                 const std::string& movedId);

// The index among the siblings without the moved node; the end for `inside`
// or a target that is not among them.
int destinationIndexForTreeDrop(const std::string& movedId, TreeDropPosition position,
                                const std::vector<std::string>& siblingIds,
                                const std::optional<std::string>& targetId);

// The candidate closest to the desired depth; a tie goes to the deeper one.
std::optional<int> closestTreeDropDepth(const std::vector<int>& depths, int desired);

}  // namespace velmo
