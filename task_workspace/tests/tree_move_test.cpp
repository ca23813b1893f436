/*
 * Checks the sidebar tree's move rules: depth-first flattening that skips cycles and repeats, move
 * operations with clamped indexes, and drop indexes counted without the moved node. It also covers
 * drop-depth choice, root ordering and parent lookup in TaskWorkspaceTreeModel, and the drop
 * policy's kind and position rules. Last, it checks how a raw move resolves into an index among
 * same-kind siblings.
 */
#include "velmo/task_workspace/tree_move.h"

#include <gtest/gtest.h>

#include <map>

#include "velmo/task_workspace/task_workspace_tree_model.h"

namespace velmo {
namespace {

using P = TreeDropPosition;
using Node = TaskWorkspaceTreeNodePtr;
using K = TaskWorkspaceNodeKind;

Node area(std::string id, std::vector<Node> children = {}) {
  return makeTaskWorkspaceTreeNode(id, K::area, id, std::move(children));
}
Node child(std::string id, std::vector<Node> children = {}) {
  return makeTaskWorkspaceTreeNode(id, K::childArea, id, std::move(children));
}
Node project(std::string id) { return makeTaskWorkspaceTreeNode(id, K::project, id); }

TEST(FlattenTreeNodes, VisitsDepthFirstOnceAndStopsWhereAsked) {
  std::map<std::string, std::vector<std::string>> children{{"A", {"B", "C"}}, {"C", {"A"}}, {"D", {"B"}}};
  TreeChildrenOf<std::string> childrenOf = [&](const std::string& id) { return children[id]; };
  TreeIdOf<std::string> idOf = [](const std::string& id) { return id; };

  // With roots A and D, A comes first, then B at depth 1 index 0 and C at index 1. C's child A is
  // already seen, so it is skipped. D follows as root index 1 with no parent, and its child B,
  // already listed, is skipped.
  const auto all = flattenTreeNodes(childrenOf, idOf, {"A", "D"});
  ASSERT_EQ(all.size(), 4u);  // the cycle back to A and the second B are skipped
  EXPECT_EQ(all[1].id, "B");
  EXPECT_EQ(all[1].parentId, "A");
  EXPECT_EQ(all[1].depth, 1);
  EXPECT_EQ(all[2].id, "C");
  EXPECT_EQ(all[2].index, 1);
  EXPECT_EQ(all[3].id, "D");
  EXPECT_EQ(all[3].index, 1);
  EXPECT_FALSE(all[3].parentId);

  // The predicate returns false for A, so A's children go unvisited and the rows are A, D and B,
  // with B now under D.
  const auto shallow = flattenTreeNodes(childrenOf, idOf, {"A", "D"}, {[](const std::string& id) { return id != "A"; }});
  ASSERT_EQ(shallow.size(), 3u);  // B is now first met under D
  EXPECT_EQ(shallow[1].id, "D");
  EXPECT_EQ(shallow[2].parentId, "D");
}

TEST(ComputeTreeMove, ClampsAndReportsNothingForTheSamePlace) {
  const std::vector<std::string> siblings{"a", "b", "c"};
  // The same parent and index give nothing. With the same parent the index is clamped into the
  // three siblings, so 7 becomes 2 and -3 becomes 0.
  EXPECT_FALSE(computeTreeMove(0, "p", 0, "p", siblings, "a"));
  EXPECT_EQ(computeTreeMove(0, "p", 1, "p", siblings, "a"), (TreeMoveOperation{"a", "p", 1}));
  EXPECT_EQ(computeTreeMove(0, "p", 7, "p", siblings, "a"), (TreeMoveOperation{"a", "p", 2}));
  EXPECT_EQ(computeTreeMove(1, "p", -3, "p", siblings, "b"), (TreeMoveOperation{"b", "p", 0}));
  EXPECT_EQ(computeTreeMove(0, std::nullopt, 0, "q", {"x"}, "a"), (TreeMoveOperation{"a", "q", 0}));
}

TEST(DestinationIndexForTreeDrop, CountsWithoutTheMovedNode) {
  const std::vector<std::string> siblings{"a", "m", "b"};
  // Without m the siblings are a and b, so before b is 1 and after b is 2.
  EXPECT_EQ(destinationIndexForTreeDrop("m", P::before, siblings, "b"), 1);
  EXPECT_EQ(destinationIndexForTreeDrop("m", P::after, siblings, "b"), 2);
  EXPECT_EQ(destinationIndexForTreeDrop("m", P::after, siblings, "m"), 2);
  EXPECT_EQ(destinationIndexForTreeDrop("m", P::inside, siblings, "a"), 2);
}

TEST(ClosestTreeDropDepth, PrefersCloserThenDeeper) {
  // An exact match wins, and otherwise the closest depth. At a tie, as 0 and 2 around 1, the
  // deeper one wins, and no candidates give nothing.
  EXPECT_EQ(closestTreeDropDepth({2, 1, 0}, 1), 1);
  EXPECT_EQ(closestTreeDropDepth({2, 1, 0}, 5), 2);
  EXPECT_EQ(closestTreeDropDepth({0, 2}, 1), 2);
  EXPECT_FALSE(closestTreeDropDepth({}, 1));
}

TEST(TaskWorkspaceTreeModel, OrdersRootsAndFindsParents) {
  auto p3 = project("P3");
  TaskWorkspaceTreeModel model{{area("A", {child("C", {p3})}), project("P1"), area("B"), project("P2")}};
  std::vector<std::string> ids;
  // Projects come before areas, each group in input order. Lookups reach P3 nested under A and C,
  // while roots and unknown ids have no parent.
  for (const auto& root : model.sidebarRoots()) ids.push_back(root->id);
  EXPECT_EQ(ids, (std::vector<std::string>{"P1", "P2", "A", "B"}));
  EXPECT_EQ(model.findNode("P3"), p3);
  EXPECT_EQ(model.parentIdOf("P3"), "C");
  EXPECT_FALSE(model.parentIdOf("P1"));
  EXPECT_FALSE(model.parentIdOf("missing"));
}

TEST(TaskWorkspaceTreeDropPolicy, KindAndPositionRules) {
  const TaskWorkspaceTreeDropPolicy policy;
  const std::vector<Node> roots{project("P1"), project("P2"), area("A1"), area("A2")};
  const std::vector<Node> inArea{child("C1"), child("C2"), project("P1")};
  auto a = area("A", inArea);
  auto onlyChild = area("B", {child("C1")});
  struct Case {
    const char* name;
    Node node;
    std::optional<Node> parent;
    std::vector<Node> siblings;
    int index;
    bool allowed;
  };
  // At the root, projects come before areas, so index 2 admits both kinds while index 3 refuses a
  // project and index 1 refuses an area. In an area, child areas come before projects, here split
  // at index 2. Areas go only at the root and child areas only in areas. Nothing goes inside a
  // project, and a child area takes projects anywhere.
  const Case cases[] = {
      {"root project before areas", project("P3"), std::nullopt, roots, 2, true},
      {"root project among areas", project("P3"), std::nullopt, roots, 3, false},
      {"root area among projects", area("A3"), std::nullopt, roots, 1, false},
      {"root area after projects", area("A3"), std::nullopt, roots, 2, true},
      {"project among child areas", project("P9"), a, inArea, 1, false},
      {"project after child areas", project("P9"), a, inArea, 2, true},
      {"project last in area", project("P9"), a, inArea, 3, true},
      {"child area after projects", child("C9"), a, inArea, 3, false},
      {"child area last of child areas", child("C9"), a, inArea, 2, true},
      {"project before the only child area", project("P9"), onlyChild, onlyChild->children, 0, false},
      {"project after the only child area", project("P9"), onlyChild, onlyChild->children, 1, true},
      {"area inside an area", area("A9"), a, inArea, 3, false},
      {"child area at the root", child("C9"), std::nullopt, roots, 2, false},
      {"project inside a project", project("P9"), project("P1"), {}, 0, false},
      {"project anywhere in a child area", project("P9"), child("C1"), {project("X"), project("Y")}, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(policy.canMoveAt(c.index, c.node, c.parent, c.siblings), c.allowed) << c.name;
}

TEST(ResolveTaskWorkspaceTreeMoveTarget, CountsSameKindSiblingsAndRefusesUnknownIds) {
  TaskWorkspaceTreeModel model{{project("P1"), project("P2"), area("A1", {child("C1"), child("C2"), project("P3")}),
                                area("A2")}};
  // The index is re-counted among same-kind siblings. A1 at root 3 follows two projects, so it
  // becomes 1, and P1 at 3 in A1 follows C1 and C2, so it becomes 1. Index 1 in A1 lands among
  // child areas and is refused, as are unknown parents and nodes.
  EXPECT_EQ(resolveTaskWorkspaceTreeMoveTarget({"P1", std::nullopt, 1}, model),
            (TaskWorkspaceTreeMoveTarget{"P1", K::project, std::nullopt, 1}));
  EXPECT_EQ(resolveTaskWorkspaceTreeMoveTarget({"A1", std::nullopt, 3}, model),
            (TaskWorkspaceTreeMoveTarget{"A1", K::area, std::nullopt, 1}));
  EXPECT_EQ(resolveTaskWorkspaceTreeMoveTarget({"P1", "A1", 3}, model),
            (TaskWorkspaceTreeMoveTarget{"P1", K::project, "A1", 1}));
  EXPECT_FALSE(resolveTaskWorkspaceTreeMoveTarget({"P1", "A1", 1}, model));
  EXPECT_FALSE(resolveTaskWorkspaceTreeMoveTarget({"P1", "nowhere", 0}, model));
  EXPECT_FALSE(resolveTaskWorkspaceTreeMoveTarget({"ghost", std::nullopt, 0}, model));
}

TEST(TaskWorkspaceTaskDropIntent, TaskOrderMatters) {
  TaskWorkspaceTaskDropIntent a{"C1", K::childArea, {"t1", "t2"}};
  TaskWorkspaceTaskDropIntent b{"C1", K::childArea, {"t2", "t1"}};
  // Task order counts, in equality and in the hash alike.
  EXPECT_NE(a, b);
  EXPECT_NE(std::hash<TaskWorkspaceTaskDropIntent>{}(a), std::hash<TaskWorkspaceTaskDropIntent>{}(b));
}

}  // namespace
}  // namespace velmo
