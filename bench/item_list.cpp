// The item list's engine over 100,000 rows in 12 sections: a new sections
// snapshot with one row changed (layout, reconcile, entries), the same
// snapshot again, a click that changes the selection, and one pointer move
// of an items drag (resolution over the built rows, hover, entries).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "velmo/task_workspace/item_list_state.h"

namespace velmo {
namespace {

// Rows are split evenly over this many sections by makeSections.
constexpr int kSections = 12;

// Every entry 40 px high; the 20 entries from `first` are built.
struct BenchView final : ItemListViewPort {
  const ItemListState* state = nullptr;
  // Index of the first built entry; entries first through first + 19 have rectangles.
  int first = 0;
  // Callbacks from afterFrame wait here until runFrame runs them.
  std::vector<std::function<void()>> work;

  void afterFrame(std::function<void()> w) override { work.push_back(std::move(w)); }
  void setFramesWanted(bool) override {}
  bool listHasFocus() const override { return true; }
  bool editableTextFocused() const override { return false; }
  void focusList() override {}
  void releaseFocus() override {}
  void revealEntry(int, bool) override {}
  void scrollEntryToTop(int) override {}
  void entriesChanged() override {}
  void selectionChanged(const ItemListSelection&, const ItemListSelection&) override {}
  std::optional<WorkspaceRect> listRect() const override { return WorkspaceRect{0, 0, 400, 800}; }
  // Only built entries have a rectangle, offset from the list top; with first 40, entry 45 sits at
  // y 200.
  std::optional<WorkspaceRect> entryRect(int i) const override {
    if (i < first || i >= first + 20) return std::nullopt;
    return WorkspaceRect{0, (i - first) * 40.0, 400, 40};
  }
  std::optional<WorkspaceRect> gapRect(int i) const override { return entryRect(i); }
  // Both ends are inclusive, so 20 entries.
  std::optional<std::pair<int, int>> builtEntries() const override { return std::pair{first, first + 19}; }
  // The offset puts entry first at the top; 4,000,000 is 100,000 rows of 40 px.
  std::optional<ScrollExtent> scrollExtent() const override { return ScrollExtent{first * 40.0, 4'000'000}; }
  void jumpTo(double) override {}
  void runFrame() {
    // Emptying the queue before running means work queued by a callback waits for the next
    // runFrame.
    auto pending = std::exchange(work, {});
    for (auto& w : pending) w();
  }
};

// Row i goes to section i * 12 / rows, so with 100,000 rows section 0 holds rows 0..8333; the row
// at index changed gets a "changed-" id instead of "task-".
std::shared_ptr<const std::vector<ItemSection>> makeSections(int rows, int changed) {
  auto sections = std::make_shared<std::vector<ItemSection>>();
  for (int s = 0; s < kSections; ++s) {
    ItemSection section{"section-" + std::to_string(s), "Section", {}, true, true, true, true};
    sections->push_back(std::move(section));
  }
  for (int i = 0; i < rows; ++i) {
    const auto id = i == changed ? "changed-" + std::to_string(i) : "task-" + std::to_string(i);
    (*sections)[static_cast<std::size_t>(i * kSections / rows)].itemIds.push_back(id);
  }
  return sections;
}

// list is declared last, so it is destroyed before the view and drag controller it refers to.
struct Fixture {
  BenchView view;
  DragDropController dragDrop;
  std::unique_ptr<ItemListState> list;
  explicit Fixture(int rows) {
    list = std::make_unique<ItemListState>(view, ItemListCallbacks{}, ItemListOptions{});
    view.state = list.get();
    // Sections are set before the drag controller is attached and before start.
    list->setSections(makeSections(rows, -1));
    list->setDragDropController(&dragDrop);
    list->start();
  }
};

void BM_ItemListSections(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows);
  const auto a = makeSections(rows, rows / 2);
  // a renames row rows/2 and b renames rows/2 + 1, so each alternation changes the ids of two
  // rows.
  const auto b = makeSections(rows, rows / 2 + 1);
  // A row is selected before timing, so each new snapshot is reconciled with a selection present.
  f.list->tapRow("task-" + std::to_string(rows / 3), {});
  bool flip = false;
  for (auto _ : state) {
    // Alternating a and b makes every call a real change; runFrame then runs the after-frame work
    // it queued.
    f.list->setSections((flip = !flip) ? a : b);
    f.view.runFrame();
  }
}
BENCHMARK(BM_ItemListSections)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ItemListSectionsSame(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows);
  const auto a = makeSections(rows, rows / 2);
  // Set once before timing, so every timed call passes the same shared snapshot.
  f.list->setSections(a);
  for (auto _ : state) f.list->setSections(a);
}
BENCHMARK(BM_ItemListSectionsSame)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_ItemListSelectionChange(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows);
  int i = 0;
  for (auto _ : state) {
    // A different row is tapped each iteration, cycling through all rows.
    f.list->tapRow("task-" + std::to_string(i++ % rows), {});
    f.view.runFrame();
  }
}
BENCHMARK(BM_ItemListSelectionChange)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ItemListDragFrame(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Fixture f(rows);
  // Built entries become 40..59, and the dragged row task-45 is tapped from that range.
  f.view.first = 40;
  const std::string id = "task-" + std::to_string(45);
  f.dragDrop.startSession(f.list->dragOwner(), f.list->createItemSession(id, {10, 100}, {10, 20}));
  double y = 100;
  for (auto _ : state) {
    // y goes 100, 137, ... 692, 729, then back to 100; 37 is not a multiple of the 40 px rows, so
    // most moves cross a row middle.
    y = y > 700 ? 100 : y + 37;  // crosses a row middle on most moves
    f.dragDrop.updatePointer(f.list->dragOwner(), {10, y});
  }
}
BENCHMARK(BM_ItemListDragFrame)->Name("BM_ItemListDragFrame/Items")->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
