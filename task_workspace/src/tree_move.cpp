/*
 * Index arithmetic for moving a node by id within a tree. destinationIndexForTreeDrop turns a drop
 * before, after or inside a target into an index among the siblings with the moved node removed.
 * computeTreeMove clamps that index and returns nothing when the node would stay where it is.
 * closestTreeDropDepth picks an indent depth from the allowed ones.
 */
#include "velmo/task_workspace/tree_move.h"

#include <algorithm>
#include <cstdlib>

namespace velmo {
namespace {

// Keeps order and drops every copy of id.
std::vector<std::string> withoutId(const std::vector<std::string>& ids, const std::string& id) {
  std::vector<std::string> others;
  others.reserve(ids.size());
  for (const auto& each : ids)
    if (each != id) others.push_back(each);
  return others;
}

}  // namespace

std::optional<TreeMoveOperation> computeTreeMove(int currentIndex, const std::optional<std::string>& currentParentId,
                                                 int destinationIndex,
                                                 const std::optional<std::string>& destinationParentId,
                                                 const std::vector<std::string>& destinationSiblingIds,
                                                 const std::string& movedId) {
  const auto others = withoutId(destinationSiblingIds, movedId);
  const int index = std::clamp(destinationIndex, 0, static_cast<int>(others.size()));
  // No move when parent and index are both unchanged; currentIndex must be counted the same way.
  // Example: siblings [a, b, c], moving b from 1 to 1 gives others [a, c] and index 1, so nullopt.
  if (currentParentId == destinationParentId && currentIndex == index) return std::nullopt;
  return TreeMoveOperation{movedId, destinationParentId, index};
}

int destinationIndexForTreeDrop(const std::string& movedId, TreeDropPosition position,
                                const std::vector<std::string>& siblingIds,
                                const std::optional<std::string>& targetId) {
  const auto others = withoutId(siblingIds, movedId);
  // Dropping inside, having no target, or a target that is not among the others all append at the
  // end.
  if (position != TreeDropPosition::inside && targetId) {
    auto found = std::find(others.begin(), others.end(), *targetId);
    if (found != others.end()) {
      const int k = static_cast<int>(found - others.begin());
      // Example: siblings [a, b, c], moving a after c leaves others [b, c] and k 1, so the result
      // is 2.
      return position == TreeDropPosition::before ? k : k + 1;
    }
  }
  return static_cast<int>(others.size());
}

// Returns the depth nearest to desired, with ties going to the deeper one, and nullopt for an
// empty list. Example: depths {0, 2} with desired 1 both lie 1 away, so 2 wins.
std::optional<int> closestTreeDropDepth(const std::vector<int>& depths, int desired) {
  std::optional<int> best;
  for (int depth : depths) {
    if (!best) {
      best = depth;
      continue;
    }
    const int distance = std::abs(depth - desired);
    const int bestDistance = std::abs(*best - desired);
    if (distance < bestDistance || (distance == bestDistance && depth > *best)) best = depth;
  }
  return best;
}

}  // namespace velmo
