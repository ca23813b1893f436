/*
 * Tests ItemTreeState over the task workspace model and over a plain string tree. FakeTreePort
 * queues post-frame work until runFrame, and ManualScheduler fires timers only when advanced, so
 * animations and spring-loading can be stepped by hand. The tests cover render order, fold
 * animations, the key table, focus and keyboard moves, hover resolution from supplied geometry,
 * spring-loaded opening and drop application through a DragDropController. Several tests destroy a
 * tree with work still queued and check that the work leaves it alone.
 */
#include "velmo/task_workspace/item_tree_state.h"

#include <gtest/gtest.h>

#include <map>

#include "velmo/base/error_reporting.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/task_workspace/task_workspace_tree_model.h"

namespace velmo {
namespace {

using K = TaskWorkspaceNodeKind;
using Node = TaskWorkspaceTreeNodePtr;
using P = TreeDropPosition;

// Each helper builds one node kind, passing the id for both id parameters.
Node area(std::string id, std::vector<Node> children = {}) { return makeTaskWorkspaceTreeNode(id, K::area, id, std::move(children)); }
Node child(std::string id, std::vector<Node> children = {}) {
  return makeTaskWorkspaceTreeNode(id, K::childArea, id, std::move(children));
}
Node project(std::string id) { return makeTaskWorkspaceTreeNode(id, K::project, id); }

class FakeTreePort final : public ItemTreeViewPort {
 public:
  void afterFrame(std::function<void()> work) override { frameWork.push_back(std::move(work)); }
  bool reducedMotion() const override { return reduced; }
  void rebuild() override { ++rebuilds; }
  void focusRow(const std::string& id) override { focused = id; }
  // Every row reports the same rect.
  std::optional<WorkspaceRect> rowRectGlobal(const std::string&) const override { return WorkspaceRect{10, 100, 200, 32}; }
  void hoverAgain() override { ++hoversAgain; }

  void runFrame() {
    // Swapping the queue out lets queued work post more for the next frame.
    auto work = std::exchange(frameWork, {});
    for (auto& each : work) each();
  }

  bool reduced = false;
  int rebuilds = 0;
  int hoversAgain = 0;
  std::string focused;
  std::vector<std::function<void()>> frameWork;
};

// onMove is set only when moves is given. Without it, moves are not recorded.
ItemTreeInputs<Node> workspaceInputs(const TaskWorkspaceTreeModel& model, std::vector<TreeMoveOperation>* moves = nullptr) {
  ItemTreeInputs<Node> inputs;
  inputs.roots = model.sidebarRoots();
  inputs.childrenOf = [](const Node& node) { return node->children; };
  inputs.idOf = [](const Node& node) { return node->id; };
  inputs.dropPolicy = std::make_shared<TaskWorkspaceTreeDropPolicy>();
  inputs.separatesRoots = taskWorkspaceSeparatesRoots;
  if (moves) inputs.onMove = [moves](const TreeMoveOperation& move) { moves->push_back(move); };
  return inputs;
}

// "P1", "-" for a spacing, "~C1" for a row drawn not visible.
std::vector<std::string> describe(const std::vector<TreeRenderEntry<Node>>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    if (auto* node = std::get_if<TreeNodeRenderEntry<Node>>(&entry))
      out.push_back((node->isVisible ? "" : "~") + node->entry.id);
    else if (std::holds_alternative<TreeRootSpacingEntry>(entry))
      out.push_back("-");
  }
  return out;
}

using Ids = std::vector<std::string>;

struct TreeFixture : ::testing::Test {
  // A1 holds C1, which holds P3, and P4; the roots also include P1, A2 and P2.
  TaskWorkspaceTreeModel model{{area("A1", {child("C1", {project("P3")}), project("P4")}), project("P1"),
                                area("A2"), project("P2")}};
  FakeTreePort port;
  ManualScheduler scheduler;
  std::vector<TreeMoveOperation> moves;
  // Declared after model, port, scheduler and moves, so those exist when the tree is built and its
  // onMove pushes into moves.
  ItemTreeState<Node> tree{workspaceInputs(model, &moves), port, scheduler};

  void fold(const std::string& id) { tree.toggleExpanded(*tree.entryById(id)); }
};

TEST_F(TreeFixture, RootProjectsComeFirstAndSpacingSeparatesBlocks) {
  // Root projects come before areas whatever their model order, with a spacing before each area. A
  // default gap entry has no slot and throws.
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "C1", "P3", "P4", "-", "A2"}));
  EXPECT_THROW(treeGapSlot<Node>(TreeInsertionGapEntry{}), std::logic_error);
}

TEST_F(TreeFixture, FoldingKeepsChildrenShrinkingUntilEachEnds) {
  fold("A1");
  // The folded children stay drawn but not visible while entries() already holds only P1, P2, A1
  // and A2.
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "~C1", "~P3", "~P4", "-", "A2"}));
  EXPECT_EQ(tree.entries().size(), 4u);
  tree.finishCollapsingNode("P4");
  // Each row leaves the render list only when its own collapse finishes. C1 stays until its own
  // call.
  tree.finishCollapsingNode("P3");
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "~C1", "-", "A2"}));
  tree.finishCollapsingNode("C1");
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "-", "A2"}));
}

TEST_F(TreeFixture, ReducedMotionFoldsAtOnceAndUnfoldingKeepsInnerFolds) {
  port.reduced = true;
  fold("C1");
  // With reduced motion, folds take effect at once. C1 was folded first, so unfolding A1 brings
  // back C1 and P4 but not P3.
  fold("A1");
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "-", "A2"}));
  port.reduced = false;
  fold("A1");
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "~C1", "~P4", "-", "A2"}));
  port.runFrame();  // the revealed rows grow from zero height
  EXPECT_EQ(describe(tree.renderEntries()), (Ids{"P1", "P2", "-", "A1", "C1", "P4", "-", "A2"}));
}

TEST_F(TreeFixture, RevealAfterTheFrameNeverTouchesADestroyedTree) {
  auto local = std::make_unique<ItemTreeState<Node>>(workspaceInputs(model), port, scheduler);
  // Folding and unfolding queues a reveal for the next frame.
  local->toggleExpanded(*local->entryById("C1"));
  local->toggleExpanded(*local->entryById("C1"));
  local.reset();
  port.runFrame();  // must not reach the destroyed tree
  SUCCEED();
}

TEST(ItemTreeKeys, TwelveBindingsAndNoOthers) {
  using C = ItemTreeCommandKind;
  using Key = ItemTreeKey;
  const KeyModifiers none{}, alt{.alt = true}, shift{.shift = true}, control{.control = true};
  struct Case {
    Key key;
    KeyModifiers modifiers;
    std::optional<ItemTreeCommand> command;
  };
  // Only the listed combinations map to commands. F10 without shift, control+down and alt+enter
  // give nothing.
  const Case cases[] = {
      {Key::down, none, ItemTreeCommand{C::moveFocus, 1}},   {Key::up, none, ItemTreeCommand{C::moveFocus, -1}},
      {Key::right, none, ItemTreeCommand{C::expand}},        {Key::left, none, ItemTreeCommand{C::collapse}},
      {Key::enter, none, ItemTreeCommand{C::select}},        {Key::space, none, ItemTreeCommand{C::select}},
      {Key::f10, shift, ItemTreeCommand{C::openContextMenu}}, {Key::contextMenu, none, ItemTreeCommand{C::openContextMenu}},
      {Key::down, alt, ItemTreeCommand{C::reorder, 1}},      {Key::up, alt, ItemTreeCommand{C::reorder, -1}},
      {Key::right, alt, ItemTreeCommand{C::reparent, 1}},    {Key::left, alt, ItemTreeCommand{C::reparent, -1}},
      {Key::f10, none, std::nullopt},                        {Key::down, control, std::nullopt},
      {Key::enter, alt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(itemTreeCommandForKey(c.key, c.modifiers), c.command);
}

TEST_F(TreeFixture, FocusMovesWithoutWrappingAndLeftClimbsToTheParent) {
  using C = ItemTreeCommandKind;
  // With no focused row, +1 starts at the first rendered row and -1 at the last. +1 on the last
  // row stays there.
  tree.run({C::moveFocus, +1});
  EXPECT_EQ(port.focused, "P1");
  tree.setFocusedRow(std::nullopt);
  tree.run({C::moveFocus, -1});
  EXPECT_EQ(port.focused, "A2");
  tree.run({C::moveFocus, +1});
  EXPECT_EQ(port.focused, "A2");

  tree.setFocusedRow("P3");
  // Collapse on a leaf moves focus to its parent.
  tree.run({C::collapse});
  EXPECT_EQ(port.focused, "C1");
  port.focused.clear();
  tree.setFocusedRow("P1");
  // P1 is a root leaf, so collapse and expand both leave focus untouched.
  tree.run({C::collapse});
  tree.run({C::expand});
  EXPECT_EQ(port.focused, "");

  tree.setFocusedRow("A1");
  // Expand on an already expanded A1 moves focus to its first child. Collapse on C1, which has a
  // child, folds it.
  tree.run({C::expand});
  EXPECT_EQ(port.focused, "C1");
  tree.run({C::collapse});
  EXPECT_TRUE(tree.collapsedIds().contains("C1"));
}

TEST_F(TreeFixture, ReorderStopsAtTheEdgesAndHonoursPositions) {
  using C = ItemTreeCommandKind;
  tree.setFocusedRow("P1");
  // P1 is first at the root, so -1 makes no move. +1 gives index 1 with no parent.
  tree.run({C::reorder, -1});
  EXPECT_TRUE(moves.empty());
  tree.run({C::reorder, +1});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], (TreeMoveOperation{"P1", std::nullopt, 1}));
  tree.setFocusedRow("C1");
  tree.run({C::reorder, +1});  // a child area may not follow a project
  EXPECT_EQ(moves.size(), 1u);
}

TEST_F(TreeFixture, RemovedNodesLoseTheirStateAndFocusNode) {
  fold("C1");
  // A weak handle that must expire once C1 leaves the tree.
  auto focusNode = tree.weakFocusNode("C1");
  tree.setFocusedRow("C1");
  // Rebuilding A1 without C1 drops C1's fold, P3's collapsing state, the focus node and the
  // focused row.
  model.roots[0] = area("A1", {project("P4")});
  tree.setInputs(workspaceInputs(model, &moves));
  EXPECT_TRUE(focusNode.expired());
  EXPECT_FALSE(tree.collapsedIds().contains("C1"));
  EXPECT_FALSE(tree.collapsingIds().contains("P3"));
  EXPECT_FALSE(tree.focusedRow());
}

// A tree over plain ids with a policy that allows what the test says.
struct PlainTree {
  std::map<std::string, std::vector<std::string>> children;
  std::vector<std::string> roots;
  // By default, any parent is allowed, including the root.
  std::function<bool(const std::optional<std::string>&)> allowsParent = [](const auto&) { return true; };
  std::vector<TreeMoveOperation> moves;

  struct Policy final : TreeDropPolicy<std::string> {
    PlainTree* owner;
    explicit Policy(PlainTree* o) : owner(o) {}
    // Only the proposed parent is checked.
    bool canMove(const std::string&, const std::optional<std::string>& parent, const std::vector<std::string>&) const override {
      return owner->allowsParent(parent);
    }
  };

  ItemTreeInputs<std::string> inputs() {
    ItemTreeInputs<std::string> in;
    in.roots = roots;
    // Captures this, so the PlainTree must outlive every tree built from these inputs. Children
    // are read on each call.
    in.childrenOf = [this](const std::string& id) { return children.contains(id) ? children.at(id) : std::vector<std::string>{}; };
    in.idOf = [](const std::string& id) { return id; };
    in.dropPolicy = std::make_shared<Policy>(this);
    in.onMove = [this](const TreeMoveOperation& move) { moves.push_back(move); };
    return in;
  }
};

TEST(ItemTreeReparent, WrapsThroughTheRootLevelAndNeedsTwoCandidates) {
  FakeTreePort port;
  ManualScheduler scheduler;
  PlainTree plain{{{"R1", {"X"}}}, {"R1", "R2"}};
  ItemTreeState<std::string> tree{plain.inputs(), port, scheduler};

  tree.setFocusedRow("R2");  // candidates: root, R1, X
  // From the root, -1 wraps to the last candidate, X, as its first child.
  tree.run({ItemTreeCommandKind::reparent, -1});
  ASSERT_EQ(plain.moves.size(), 1u);
  EXPECT_EQ(plain.moves[0], (TreeMoveOperation{"R2", "X", 0}));

  plain.children = {{"R2", {"X"}}};
  tree.setInputs(plain.inputs());
  tree.setFocusedRow("X");  // under R2, the last candidate
  // X under R2 is last, so +1 wraps to the root, at index 2 after R1 and R2.
  tree.run({ItemTreeCommandKind::reparent, +1});
  ASSERT_EQ(plain.moves.size(), 2u);
  EXPECT_EQ(plain.moves[1], (TreeMoveOperation{"X", std::nullopt, 2}));

  // With only the root allowed there is a single candidate, so reparenting makes no move.
  plain.allowsParent = [](const auto& parent) { return !parent; };
  tree.setInputs(plain.inputs());
  tree.setFocusedRow("X");
  tree.run({ItemTreeCommandKind::reparent, +1});
  EXPECT_EQ(plain.moves.size(), 2u);
}

// Rows 32 px high stacked as the render list shows them, spacings 24 px.
TreeHoverGeometry stackedRows(const ItemTreeState<Node>& tree, double y, double pointerDx = 0) {
  // Rows are keyed by id, and top accumulates 32 per node and 24 per spacing.
  std::map<std::string, TreeRowBox> boxes;
  double top = 0;
  for (const auto& entry : tree.renderEntries()) {
    if (auto* node = std::get_if<TreeNodeRenderEntry<Node>>(&entry)) {
      boxes[node->entry.id] = {top, 32};
      top += 32;
    } else {
      top += 24;
    }
  }
  TreeHoverGeometry g;
  g.pointerLocal = {40, y};
  g.viewWidth = 240;
  g.viewHeight = 600;
  g.treeLeftGlobal = 100;
  g.grabOffsetX = 20;
  // pointerDx shifts only the global pointer x, which the depth test varies.
  g.pointerGlobalX = 120 + pointerDx;
  // boxes is copied into the lambda, so the geometry outlives this function.
  g.rowBox = [boxes](const std::string& id) -> std::optional<TreeRowBox> {
    if (auto found = boxes.find(id); found != boxes.end()) return found->second;
    return std::nullopt;
  };
  return g;
}

TEST(ItemTreeHover, BandsOverAreaAndProjectRows) {
  // P1 0-32, P2 32-64, spacing, A1 88-120, P3 120-152, P4 152-184, spacing, A2 208-240 (C5 inside).
  TaskWorkspaceTreeModel model{{project("P1"), project("P2"), area("A1", {project("P3"), project("P4")}),
                                area("A2", {child("C5")})}};
  FakeTreePort port;
  ManualScheduler scheduler;
  ItemTreeState<Node> tree{workspaceInputs(model), port, scheduler};
  tree.setDraggedId("P1");
  struct Case {
    const char* name;
    double y;
    TreeHoverResolution expected;
  };
  // Over the dragged row, the target is itself and not valid. An area's upper quarter drops after
  // P2 with a gap at A1's spacing. Its middle half drops at A1's end, index 2. Its lower quarter
  // and P3's upper half drop at A1's start before P3. P3's lower half drops after P3, opening the
  // gap before P4. Above every row there is no target.
  const Case cases[] = {
      {"over the dragged row", 10, {TreeHoverTarget{"P1", std::nullopt, 0, P::inside, false}, std::nullopt}},
      {"upper quarter of an area", 92, {TreeHoverTarget{"P2", std::nullopt, 1, P::after, true}, TreeDropGap{"spacing:A1", 0}}},
      {"middle half of an area", 100, {TreeHoverTarget{"A1", "A1", 2, P::inside, true}, std::nullopt}},
      {"lower quarter of an area", 118, {TreeHoverTarget{"A1", "A1", 0, P::inside, true}, TreeDropGap{"row:P3", 1}}},
      {"upper half of a project", 130, {TreeHoverTarget{"A1", "A1", 0, P::inside, true}, TreeDropGap{"row:P3", 1}}},
      {"lower half of a project", 140, {TreeHoverTarget{"P3", "A1", 1, P::after, true}, TreeDropGap{"row:P4", 1}}},
      {"above the header", -5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(tree.resolveHover(stackedRows(tree, c.y)), c.expected) << c.name;

  tree.setDraggedId("A1");  // the area's own project is part of what is dragged
  // Over A1's own child P3, the hover resolves to A1 itself and is not valid.
  EXPECT_EQ(tree.resolveHover(stackedRows(tree, 130)),
            (TreeHoverResolution{TreeHoverTarget{"A1", std::nullopt, 2, P::inside, false}, std::nullopt}));
}

TEST(ItemTreeHover, PointerOffsetChoosesTheDepth) {
  FakeTreePort port;
  ManualScheduler scheduler;
  PlainTree plain{{{"R1", {"X"}}, {"X", {"L"}}}, {"R1", "R2", "R3"}};
  ItemTreeInputs<std::string> inputs = plain.inputs();
  ItemTreeState<std::string> tree{inputs, port, scheduler};
  tree.setDraggedId("R3");
  // R1 0-32, X 32-64, L 64-96, R2 96-128: the lower half of L is the boundary L / R2.
  const std::map<std::string, TreeRowBox> boxes{{"R1", {0, 32}}, {"X", {32, 32}}, {"L", {64, 32}}, {"R2", {96, 32}}, {"R3", {128, 32}}};
  struct Case {
    double dx;
    int depth;
  };
  // At y 90, the lower half of L, the horizontal pointer offset picks the depth. Large offsets
  // stay at 2, L's own depth, and negative ones stay at 0. The expected parent per depth comes
  // from the parents array.
  for (auto [dx, depth] : {Case{0, 0}, Case{16, 1}, Case{24, 2}, Case{32, 2}, Case{200, 2}, Case{-40, 0}}) {
    TreeHoverGeometry g;
    g.pointerLocal = {10, 90};
    g.viewWidth = 200;
    g.viewHeight = 400;
    g.pointerGlobalX = dx;
    g.rowBox = [&](const std::string& id) -> std::optional<TreeRowBox> { return boxes.at(id); };
    const auto resolution = tree.resolveHover(g);
    ASSERT_TRUE(resolution.gap) << dx;
    EXPECT_EQ(resolution.gap->depth, depth) << dx;
    const std::optional<std::string> parents[] = {std::nullopt, "R1", "X"};
    EXPECT_EQ(resolution.target->parentId, parents[depth]) << dx;
  }
  // An open gap above a row does not move the row's hit position.
  TreeHoverGeometry g;
  g.pointerLocal = {10, 90};
  g.viewWidth = 200;
  g.viewHeight = 400;
  // A 32 px gap is open at y 40, and rowBox reports rows at or below it shifted down as drawn.
  g.openGaps = {{40, 32}};
  g.rowBox = [&](const std::string& id) -> std::optional<TreeRowBox> {
    auto box = boxes.at(id);
    if (box.top >= 40) box.top += 32;
    return box;
  };
  // Measured gap-free, y 90 is still the lower half of L, not the top of L's drawn row.
  EXPECT_EQ(tree.resolveHover(g).target->targetNodeId, "R1");
}

TEST_F(TreeFixture, SpringLoadOpensACollapsedAreaAfter600Ms) {
  port.reduced = true;
  fold("A1");
  tree.setDraggedId("P2");
  const TreeHoverTarget insideA1{"A1", "A1", 2, P::inside, true};
  // A1 is collapsed, so hovering inside it starts the spring-load timer.
  tree.updateSpringLoad(insideA1);
  scheduler.advanceBy(std::chrono::milliseconds(599));
  EXPECT_TRUE(tree.collapsedIds().contains("A1"));
  // The same target keeps the running timer, so 599 ms plus 1 ms reaches 600 ms and opens A1.
  tree.updateSpringLoad(insideA1);  // the same target keeps the timer
  scheduler.advanceBy(std::chrono::milliseconds(1));
  EXPECT_FALSE(tree.collapsedIds().contains("A1"));
  port.runFrame();
  // After opening, the next frame asks the port to hover again.
  EXPECT_EQ(port.hoversAgain, 1);

  fold("A1");
  tree.updateSpringLoad(insideA1);
  // Leaving the target cancels the timer, so 700 ms later A1 is still folded.
  tree.updateSpringLoad(std::nullopt);  // left early
  scheduler.advanceBy(std::chrono::milliseconds(700));
  EXPECT_TRUE(tree.collapsedIds().contains("A1"));
  tree.updateSpringLoad(TreeHoverTarget{"A2", "A2", 0, P::inside, true});  // expanded: no timer
  EXPECT_FALSE(tree.springLoadNode());
}

TEST(ItemTreeSpringLoad, ATreeDestroyedMeanwhileIsLeftAlone) {
  TaskWorkspaceTreeModel model{{area("A1", {project("P3")}), project("P1")}};
  FakeTreePort port;
  port.reduced = true;
  ManualScheduler scheduler;
  auto tree = std::make_unique<ItemTreeState<Node>>(workspaceInputs(model), port, scheduler);
  tree->toggleExpanded(*tree->entryById("A1"));
  tree->setDraggedId("P1");
  tree->updateSpringLoad(TreeHoverTarget{"A1", "A1", 1, P::inside, true});
  // The timer fires and queues the hover-again for the next frame.
  scheduler.advanceBy(std::chrono::milliseconds(600));
  tree.reset();  // the after-frame hover is still queued
  port.runFrame();
  EXPECT_EQ(port.hoversAgain, 0);
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

// Each test starts with a tree-node session dragging P1, owned by owner, and with the tree told
// that P1 is dragged.
struct TreeDropFixture : ::testing::Test {
  TaskWorkspaceTreeModel model{{project("P1"), project("P2"), area("A1", {project("P3")})}};
  FakeTreePort port;
  ManualScheduler scheduler;
  std::vector<TreeMoveOperation> moves;
  bool hostThrows = false;
  DragDropController controller;
  DragSessionOwner owner;
  std::unique_ptr<ItemTreeState<Node>> tree;

  void SetUp() override {
    auto inputs = workspaceInputs(model, &moves);
    // Records before throwing, so a throwing move still counts as one call.
    inputs.onMove = [this](const TreeMoveOperation& move) {
      moves.push_back(move);
      if (hostThrows) throw std::runtime_error("host failed");
    };
    tree = std::make_unique<ItemTreeState<Node>>(std::move(inputs), port, scheduler);
    controller.startSession(owner, DragSession({.kind = DragKind::treeNode, .itemIds = {"P1"}, .pointerGlobal = {50, 10},
                                                .grabOffset = {5, 5}}));
    tree->setDraggedId("P1");
  }
  void hover(TreeHoverTarget target) { controller.updateTreeHover(owner, target); }
};

// Inside A1 after P3, marked valid.
const TreeHoverTarget kInsideA1{"A1", "A1", 1, P::inside, true};

TEST_F(TreeDropFixture, ReducedMotionAppliesAtOnceAndTheSourcePlaceAppliesNothing) {
  port.reduced = true;
  // Hovering P1's own place is not valid, so ending the drop applies nothing but still ends the
  // session.
  hover({"P1", std::nullopt, 0, P::inside, false});
  tree->endDrag(controller, owner, false, WorkspacePoint{0, 0});
  EXPECT_TRUE(moves.empty());
  EXPECT_FALSE(controller.session());

  controller.startSession(owner, DragSession({.kind = DragKind::treeNode, .itemIds = {"P1"}}));
  hover(kInsideA1);
  // With reduced motion, a valid drop is applied inside endDrag.
  tree->endDrag(controller, owner, false, WorkspacePoint{0, 0});
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], (TreeMoveOperation{"P1", "A1", 1}));
  EXPECT_FALSE(controller.session());
}

TEST_F(TreeDropFixture, TheDropGlides200MsAndEscapeMeanwhileAppliesNothing) {
  hover(kInsideA1);
  tree->endDrag(controller, owner, false, WorkspacePoint{100, 200});
  EXPECT_EQ(controller.session()->phase(), DragPhase::dropping);
  // The glide lasts 200 ms. At 199 ms nothing is applied, and the last 1 ms applies the move and
  // ends the session.
  tree->advanceDrop(std::chrono::milliseconds(199));
  EXPECT_TRUE(moves.empty());
  tree->advanceDrop(std::chrono::milliseconds(1));
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_FALSE(controller.session());

  controller.startSession(owner, DragSession({.kind = DragKind::treeNode, .itemIds = {"P1"}}));
  hover(kInsideA1);
  tree->endDrag(controller, owner, false, WorkspacePoint{100, 200});
  tree->advanceDrop(std::chrono::milliseconds(100));
  // Cancelling midway means the remaining time applies no move and the animation stops.
  controller.cancelActiveSessionFromHost();  // Escape
  tree->advanceDrop(std::chrono::milliseconds(100));
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_FALSE(tree->dropAnimating());
}

TEST_F(TreeDropFixture, AThrowingHostIsReportedAndTheDragStillEnds) {
  std::vector<std::string> reports;
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reports.emplace_back(context); });
  port.reduced = true;
  hostThrows = true;
  hover(kInsideA1);
  // Called with no drop point, the throwing host is reported once with a context, and the session
  // still ends.
  EXPECT_NO_THROW(tree->endDrag(controller, owner, false, std::nullopt));
  EXPECT_EQ(moves.size(), 1u);
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_FALSE(controller.session());
}

}  // namespace
}  // namespace velmo
