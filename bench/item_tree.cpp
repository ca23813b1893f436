// The sidebar tree's engine over 500 projects in 100 areas (20 of them with a
// child area): one pointer move of a node drag resolved over the rows the
// view has laid out; and the notes preview of a 1 MB note.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "velmo/base/manual_scheduler.h"
#include "velmo/task_workspace/item_tree_state.h"
#include "velmo/task_workspace/task_row_presentation.h"
#include "velmo/task_workspace/task_workspace_tree_model.h"

namespace velmo {
namespace {

using Node = TaskWorkspaceTreeNodePtr;

// Every callback does nothing and rowRectGlobal returns nothing, so hover resolution works only
// from the geometry the benchmark supplies.
struct BenchTreePort final : ItemTreeViewPort {
  void afterFrame(std::function<void()>) override {}
  bool reducedMotion() const override { return false; }
  void rebuild() override {}
  void focusRow(const std::string&) override {}
  std::optional<WorkspaceRect> rowRectGlobal(const std::string&) const override { return std::nullopt; }
  void hoverAgain() override {}
};

// projects / 5 areas with five children each; for 500 that gives 100 areas, and every fifth area's
// first child is a child area holding one project.
TaskWorkspaceTreeModel sidebarModel(int projects) {
  using K = TaskWorkspaceNodeKind;
  TaskWorkspaceTreeModel model;
  const int areas = projects / 5;
  for (int a = 0; a < areas; ++a) {
    std::vector<Node> children;
    if (a % 5 == 0)
      children.push_back(makeTaskWorkspaceTreeNode("c" + std::to_string(a), K::childArea, "Child",
                                                   {makeTaskWorkspaceTreeNode("cp" + std::to_string(a), K::project, "P")}));
    // Starting at 1 after a child area keeps five children per area, so project ids a * 5 are
    // skipped there, p0 among them.
    for (int p = children.empty() ? 0 : 1; p < 5; ++p)
      children.push_back(makeTaskWorkspaceTreeNode("p" + std::to_string(a * 5 + p), K::project, "Project"));
    model.roots.push_back(makeTaskWorkspaceTreeNode("a" + std::to_string(a), K::area, "Area", std::move(children)));
  }
  return model;
}

void BM_TreeHoverResolve(benchmark::State& state) {
  const auto model = sidebarModel(static_cast<int>(state.range(0)));
  BenchTreePort port;
  ManualScheduler scheduler;
  ItemTreeInputs<Node> inputs;
  // The tree is built from sidebarRoots, not from model.roots directly.
  inputs.roots = model.sidebarRoots();
  inputs.childrenOf = [](const Node& node) { return node->children; };
  inputs.idOf = [](const Node& node) { return node->id; };
  inputs.dropPolicy = std::make_shared<TaskWorkspaceTreeDropPolicy>();
  inputs.separatesRoots = taskWorkspaceSeparatesRoots;
  ItemTreeState<Node> tree{inputs, port, scheduler};
  // p2 is the third child of area a0.
  tree.setDraggedId("p2");
  // The view lays out the first 40 rows, 32 px each.
  std::map<std::string, TreeRowBox> laidOut;
  double top = 0;
  for (const auto& entry : tree.entries()) {
    // Only the first 40 entries get boxes, tops 0, 32, ... 1248, filling the 1280 px view; rows
    // past them have no box.
    if (laidOut.size() == 40) break;
    laidOut[entry.id] = {top, 32};
    top += 32;
  }
  TreeHoverGeometry geometry;
  geometry.viewWidth = 240;
  geometry.viewHeight = 1280;
  geometry.rowBox = [&](const std::string& id) -> std::optional<TreeRowBox> {
    if (auto found = laidOut.find(id); found != laidOut.end()) return found->second;
    return std::nullopt;
  };
  double y = 0;
  for (auto _ : state) {
    geometry.pointerLocal = {40, y};
    // y runs 0, 7, ... 1197, 1204, then back to 0, sweeping the laid-out rows.
    y = y >= 1200 ? 0 : y + 7;
    benchmark::DoNotOptimize(tree.resolveHover(geometry));
  }
}
BENCHMARK(BM_TreeHoverResolve)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_NormalizeTaskRowNotes(benchmark::State& state) {
  std::string notes;
  // The same line is appended until the text reaches the requested size, so it ends slightly over
  // 1 << 20 bytes.
  while (notes.size() < static_cast<std::size_t>(state.range(0)))
    notes += "## Plan\n- [x] read [the guide](https://example.org) and ![chart](c.png) **now**\n";
  // Each iteration normalizes the same unchanged text.
  for (auto _ : state) benchmark::DoNotOptimize(normalizeTaskRowNotes(notes));
}
BENCHMARK(BM_NormalizeTaskRowNotes)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
