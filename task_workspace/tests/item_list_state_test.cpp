/*
 * Exercises ItemListState through FakeView, a view port whose geometry is computed from the list's
 * own entries, so tests can aim the pointer at row middles and gap edges. Work the list posts with
 * afterFrame is only queued, and it runs when a test calls runFrame, which lets each test decide
 * when post-frame work happens. ListFixture builds the list, points the view at it and wires a
 * DragDropController, an ItemListController and callbacks. Each callback appends a short string to
 * calls. Drag tests follow a fixed order: start a session, move the pointer, call endDrag, run the
 * frame, then tick frames.
 */
#include "velmo/task_workspace/item_list_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using Ids = std::vector<std::string>;
using Seconds = ItemListState::Seconds;

// A view that lays every entry out in one column: headers and rows 40 px,
// separators their height, footers nothing; each open gap adds its height in
// front of its entry. Everything is built unless a test says otherwise.
struct FakeView final : ItemListViewPort {
  // Must point at the live list before any geometry query, because topOf and builtEntries read its
  // entries without a check.
  const ItemListState* state = nullptr;
  // Work queued by afterFrame. It runs only inside runFrame.
  std::vector<std::function<void()>> frameWork;
  // Mirrors the last setFramesWanted call. Tests read it to see whether the list is asking for
  // per-frame ticks during a drop or an auto-scroll.
  bool framesWanted = false;
  bool focused = true;
  // While true, focusList leaves focus alone, the way a focused text field keeps the keyboard.
  bool editing = false;
  // Both revealEntry and scrollEntryToTop push here, so tests can see that an index was brought
  // into view but not which of the two calls did it.
  std::vector<int> revealed;
  // Read only while allBuilt is false. Then a nullopt here makes builtEntries return nullopt, so
  // every entryRect and gapRect call returns nullopt.
  std::optional<std::pair<int, int>> built;  // all when absent
  bool allBuilt = true;
  // Reported by scrollExtent and written by jumpTo. topOf subtracts it, so scrolling moves every
  // rect up.
  double offset = 0;
  double maxOffset = 1000;
  int entriesChangedCount = 0;

  void afterFrame(std::function<void()> work) override { frameWork.push_back(std::move(work)); }
  void runFrame() {
    // The queue is swapped out before running, so work that posts more afterFrame work lands in
    // the next frame instead of growing the vector being iterated.
    auto work = std::exchange(frameWork, {});
    for (auto& w : work) w();
  }
  void setFramesWanted(bool wanted) override { framesWanted = wanted; }
  bool listHasFocus() const override { return focused; }
  bool editableTextFocused() const override { return editing; }
  void focusList() override {
    if (!editing) focused = true;
  }
  void releaseFocus() override { focused = false; }
  void revealEntry(int index, bool) override { revealed.push_back(index); }
  void scrollEntryToTop(int index) override { revealed.push_back(index); }
  void entriesChanged() override { ++entriesChangedCount; }
  void selectionChanged(const ItemListSelection&, const ItemListSelection&) override {}
  // A fixed 300 by 600 list rect. The auto-scroll and section-drag tests use y 590 to sit near its
  // bottom edge.
  std::optional<WorkspaceRect> listRect() const override { return WorkspaceRect{0, 0, 300, 600}; }

  double gapHeight(const ItemListEntry& e) const { return e.gap.active ? e.gap.height : 0; }
  double ownHeight(const ItemListEntry& e) const {
    switch (e.kind) {
      case ItemListEntryKind::sectionHeader:
        return 40;
      case ItemListEntryKind::itemRow:
        // Placeholder rows take no height, so they never shift the rows below them.
        return e.isPlaceholder ? 0 : 40;
      case ItemListEntryKind::sectionSeparator:
      case ItemListEntryKind::sectionInsertionSpacer:
      case ItemListEntryKind::trailingSectionInsertionSpacer:
        // Separators and spacers count their own height only while visible. Footers and any other
        // kind fall to the default of zero.
        return e.visible ? e.height : 0;
      default:
        return 0;
    }
  }
  // The built range is inclusive at both ends.
  bool isBuilt(int index) const {
    auto range = builtEntries();
    return range && index >= range->first && index <= range->second;
  }
  // Starts at minus the scroll offset and adds each earlier entry's active gap plus its own
  // height. For a non-footer, the entry's own gap sits in front of it. With includeGap true the
  // result is the gap's top, and with false it is the entry's top below the gap. Example: two 40
  // px entries above an entry with a 20 px open gap, offset 0, give 80 with the gap and 100
  // without. A footer's gap lies after it, so neither case adds it.
  double topOf(int index, bool includeGap) const {
    double y = -offset;
    const auto& entries = state->entries();
    for (int i = 0; i < index; ++i) {
      y += gapHeight(entries[static_cast<std::size_t>(i)]) + ownHeight(entries[static_cast<std::size_t>(i)]);
    }
    const auto& e = entries[static_cast<std::size_t>(index)];
    bool gapAfter = e.kind == ItemListEntryKind::sectionFooter;
    if (!includeGap && !gapAfter) y += gapHeight(e);
    return y;
  }
  // Height excludes the gap, so a row's rect keeps its real size while a gap opens above it.
  std::optional<WorkspaceRect> entryRect(int index) const override {
    if (!isBuilt(index)) return std::nullopt;
    const auto& e = state->entries()[static_cast<std::size_t>(index)];
    return WorkspaceRect{0, topOf(index, false), 300, ownHeight(e)};
  }
  // Starts where the gap begins. The height is zero when the gap is not active.
  std::optional<WorkspaceRect> gapRect(int index) const override {
    if (!isBuilt(index)) return std::nullopt;
    const auto& e = state->entries()[static_cast<std::size_t>(index)];
    return WorkspaceRect{0, topOf(index, true), 300, gapHeight(e)};
  }
  std::optional<std::pair<int, int>> builtEntries() const override {
    if (!allBuilt) return built;
    // With no entries this gives the range 0 to -1, for which isBuilt is false at every index.
    return std::pair{0, static_cast<int>(state->entries().size()) - 1};
  }
  std::optional<ScrollExtent> scrollExtent() const override { return ScrollExtent{offset, maxOffset}; }
  void jumpTo(double to) override { offset = to; }
};

// list is declared last, so it is destroyed first while the view, the controllers and the options
// it was given still exist.
struct ListFixture {
  FakeView view;
  DragDropController dragDrop;
  ItemListController controller;
  std::vector<std::string> calls;
  ItemListOptions options;
  std::unique_ptr<ItemListState> list;

  // The view's state pointer is set before sections, controllers and start, so any geometry query
  // made by those calls sees the list.
  explicit ListFixture(std::vector<ItemSection> sections = defaultSections(), ItemListOptions opts = {})
      : options(std::move(opts)) {
    list = std::make_unique<ItemListState>(view, callbacks(), options);
    view.state = list.get();
    list->setSections(std::make_shared<const std::vector<ItemSection>>(std::move(sections)));
    list->setController(&controller);
    list->setDragDropController(&dragDrop);
    list->start();
  }

  // s1 (selectable header): a b c; s2: d e; s3 (no header): f.
  static std::vector<ItemSection> defaultSections() {
    // The boolean flags differ per section, and later tests depend on them. For example, s3's
    // header can be neither selected nor reordered.
    return {{"s1", "One", {"a", "b", "c"}, true, true, false, true},
            {"s2", "Two", {"d", "e"}, true, true, true, true},
            {"s3", "Three", {"f"}, false, false, false, false}};
  }

  // Public so a test can copy the set, replace one callback and pass it to setCallbacks.
  ItemListCallbacks callbacks() {
    // Each lambda copies record, which captures this. The callbacks are valid only while the
    // fixture lives.
    auto record = [this](std::string what) { calls.push_back(std::move(what)); };
    return {
        .onItemMove =
            [=](const ItemMoveOperation& op) {
              // Only the first moved id is recorded, with section and index, for example "move a
              // to s1@2".
              record("move " + op.itemIds.front() + " to " + op.sectionId + "@" + std::to_string(op.insertionIndex));
            },
        .onMembershipDrop = [=](const ItemSectionMembershipDropOperation& op) { record("membership " + op.sectionId); },
        .onSectionMove =
            [=](const SectionMoveOperation& op) {
              record("section " + op.sectionId + "@" + std::to_string(op.insertionIndex));
            },
        .onSidebarDrop = [=](const SidebarDropOperation& op, SidebarDropResult) { record("sidebar " + op.targetId); },
        .onSelectionChanged = [=](const ItemListSelection&) { record("selection"); },
        .onSectionSelected = [=](const std::string& id) { record("section selected " + id); },
        .onSectionActivate = [=](const std::string& id) { record("section activate " + id); },
        .onItemActivate = [=](const std::string& id) { record("open " + id); },
        .onItemContextMenu = [=](const std::string& id) { record("menu " + id); },
        .onAddItemAfter = [=](const std::string& id) { record("add after " + id); },
        .onDeleteSelection = [=](const Ids& ids) { record("delete " + std::to_string(ids.size())); },
        .onEntryAnimationCompleted = [=](const std::string& id) { record("entered " + id); },
        .onExitAnimationCompleted = [=](const std::string& id) { record("exited " + id); },
    };
  }

  // Wraps each call in a fresh shared_ptr, so the list always sees a new sections object. The
  // layout-reuse test passes one pointer twice instead.
  void setSections(std::vector<ItemSection> sections) {
    list->setSections(std::make_shared<const std::vector<ItemSection>>(std::move(sections)));
  }
  // Dereferences without a check, so the row must exist in the current entries.
  int rowIndex(const std::string& id) const { return *list->entryIndexOf("itemRow:" + id); }
  // Needs the row to be built, because entryRect returns nullopt otherwise.
  double rowMiddle(const std::string& id) const {
    auto rect = view.entryRect(rowIndex(id));
    return rect->top + rect->height / 2;
  }
  // The grab point is the row's vertical middle at x 10, with grab offset {10, 20}.
  void startRowDrag(const std::string& id) {
    dragDrop.startSession(list->dragOwner(), list->createItemSession(id, {10, rowMiddle(id)}, {10, 20}));
  }
  // Runs the queued post-frame work, then two ticks 0.3 s apart. The drop tests show the owner is
  // called only on the second tick.
  void runDrop() {
    view.runFrame();
    list->frame(Seconds(10));
    list->frame(Seconds(10.3));
  }
};

TEST(ItemListStateTest, TapsWithModifiers) {
  struct Case {
    const char* name;
    KeyModifiers modifiers;
    Ids selected;
  };
  // A fresh fixture per case keeps selections from leaking. With shift plus control the range wins
  // over the toggle, and the cursor is always the last tapped row.
  for (const auto& c : {Case{"plain", {}, {"c"}}, Case{"control toggles", {.control = true}, {"a", "c"}},
                        Case{"meta toggles", {.meta = true}, {"a", "c"}},
                        Case{"shift ranges", {.shift = true}, {"a", "b", "c"}},
                        Case{"shift wins", {.shift = true, .control = true}, {"a", "b", "c"}}}) {
    SCOPED_TRACE(c.name);
    ListFixture f;
    f.list->tapRow("a", {});
    f.list->tapRow("c", c.modifiers);
    EXPECT_THAT(f.list->currentSelection().selectedItemIds(), testing::UnorderedElementsAreArray(c.selected));
    EXPECT_EQ(f.list->currentSelection().cursorItemId(), "c");
  }
}

TEST(ItemListStateTest, SecondaryTapKeepsAMultipleSelection) {
  ListFixture f;
  f.list->selectItems({"b", "a"});
  // A secondary tap on a row that is already selected keeps both rows. On an unselected row, d, it
  // replaces the selection with d alone.
  f.list->secondaryTapRow("b");
  EXPECT_EQ(f.list->currentSelection().selectedItemIds().size(), 2u);
  f.list->secondaryTapRow("d");
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::replace("d"));
}

TEST(ItemListStateTest, EmptySpaceAndOutsideTapsClearWithOrWithoutFocus) {
  ListFixture f;
  f.list->tapRow("a", {});
  // Tapping empty space clears the selection but keeps focus. Tapping outside also releases the
  // focus.
  f.list->tapEmptySpace();
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection());
  EXPECT_TRUE(f.view.focused);
  f.list->tapRow("a", {});
  f.list->tapOutside();
  EXPECT_FALSE(f.view.focused);
}

TEST(ItemListStateTest, KeysAnswerOnlyWhileTheListOwnsTheKeyboard) {
  ListFixture f;
  // With nothing selected, down lands on the first selectable header, s1, as a section cursor.
  EXPECT_TRUE(f.list->handleKey(ItemListKey::down, {}));
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::sectionCursor("s1"));
  EXPECT_TRUE(f.list->handleKey(ItemListKey::enter, {}));
  EXPECT_EQ(f.calls.back(), "section activate s1");

  f.view.editing = true;  // a field inside the list has the focus
  // While an editable field has focus, keys are refused and the selection is unchanged.
  EXPECT_FALSE(f.list->handleKey(ItemListKey::down, {}));
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::sectionCursor("s1"));
  f.view.editing = false;

  f.list->tapRow("a", {});
  EXPECT_TRUE(f.list->handleKey(ItemListKey::space, {}));
  EXPECT_EQ(f.calls.back(), "add after a");
  // Control+A selects all six rows while keeping a as cursor. Space then adds nothing, delete
  // reports all six, and the context menu opens on the cursor row.
  EXPECT_TRUE(f.list->handleKey(ItemListKey::a, {.control = true}));
  EXPECT_FALSE(f.list->handleKey(ItemListKey::space, {}));  // more than the cursor row is selected
  EXPECT_TRUE(f.list->handleKey(ItemListKey::deleteKey, {}));
  EXPECT_EQ(f.calls.back(), "delete 6");
  EXPECT_TRUE(f.list->handleKey(ItemListKey::contextMenu, {}));
  EXPECT_EQ(f.calls.back(), "menu a");
}

TEST(ItemListStateTest, DeleteKeyIsOffWhenDeletingIsDisabled) {
  ItemListOptions options;
  options.deleteEnabled = false;
  ListFixture f(ListFixture::defaultSections(), options);
  f.list->tapRow("a", {});
  // With deleteEnabled false, backspace is not handled.
  EXPECT_FALSE(f.list->handleKey(ItemListKey::backspace, {}));
}

TEST(ItemListStateTest, ASelectionRequestWaitsForItsItemAndIsReportedAfterTheFrame) {
  ListFixture f;
  // "new" is not in any section yet, so the request is held and the selection stays empty until
  // sections containing it arrive.
  f.controller.selectItem("new");
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection());
  auto sections = ListFixture::defaultSections();
  sections[1].itemIds.push_back("new");
  f.setSections(sections);
  // The selection is applied and revealed at once. onSelectionChanged fires only after the frame
  // runs.
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::replace("new"));
  EXPECT_THAT(f.view.revealed, testing::Contains(f.rowIndex("new")));
  EXPECT_TRUE(f.calls.empty());
  f.view.runFrame();
  EXPECT_EQ(f.calls, Ids{"selection"});

  // The same sole selection again: revealed, not reported.
  f.view.revealed.clear();
  f.controller.selectItem("new");
  EXPECT_EQ(f.calls, Ids{"selection"});
  EXPECT_FALSE(f.view.revealed.empty());
}

TEST(ItemListStateTest, SectionRequestsWaitForASelectableHeader) {
  ListFixture f;
  // s3 has no selectable header, so the request changes nothing. Repeat requests for s1 are
  // announced every time.
  f.controller.selectSection("s3");  // header hidden
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection());
  f.controller.selectSection("s1");
  f.controller.selectSection("s1");  // announced even when already there
  EXPECT_EQ(std::ranges::count(f.calls, "section selected s1"), 2);
}

TEST(ItemListStateTest, DeletingTheCursorRowKeepsThePlace) {
  ListFixture f;
  f.list->tapRow("e", {});
  auto sections = ListFixture::defaultSections();
  sections[1].itemIds = {"d"};
  // Removing the cursor row e moves the cursor to d, the remaining row of s2. Emptying s2 falls
  // back to s2's section cursor.
  f.setSections(sections);
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::replace("d"));
  sections[1].itemIds = {};
  f.setSections(sections);
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::sectionCursor("s2"));
}

TEST(ItemListStateTest, EntryAnimationsPlayOnceAndExitsWin) {
  ListFixture f;
  // b is both entering and exiting, and the exit wins. Finishing a's entry twice reports it once
  // and clears the animation both in rowAnimation and in the entry itself.
  f.list->setRowAnimations({"a", "b"}, {"b"});
  EXPECT_EQ(f.list->rowAnimation("a"), RowAnimation::entry);
  EXPECT_EQ(f.list->rowAnimation("b"), RowAnimation::exit);
  f.list->entryAnimationFinished("a");
  f.list->entryAnimationFinished("a");
  EXPECT_EQ(std::ranges::count(f.calls, "entered a"), 1);
  EXPECT_EQ(f.list->rowAnimation("a"), RowAnimation::none);
  EXPECT_EQ(f.list->entries()[static_cast<std::size_t>(f.rowIndex("a"))].animation, RowAnimation::none);

  // Leaving the page prunes what was remembered; coming back plays again.
  auto sections = ListFixture::defaultSections();
  // a leaves the sections, so its completed entry is forgotten and a returning a animates again.
  sections[0].itemIds = {"b", "c"};
  f.setSections(sections);
  EXPECT_FALSE(f.list->completedEntries().contains("a"));
  f.setSections(ListFixture::defaultSections());
  EXPECT_EQ(f.list->rowAnimation("a"), RowAnimation::entry);
}

TEST(ItemListStateTest, ReusesTheLayoutForTheSameSectionsObject) {
  ListFixture f;
  auto sections = std::make_shared<const std::vector<ItemSection>>(ListFixture::defaultSections());
  f.list->setSections(sections);
  const auto* layout = &f.list->layout();
  const int changes = f.view.entriesChangedCount;
  // The same shared pointer a second time keeps the layout object and sends no entriesChanged.
  f.list->setSections(sections);
  EXPECT_EQ(&f.list->layout(), layout);
  EXPECT_EQ(f.view.entriesChangedCount, changes);
}

TEST(ItemListStateTest, DragsTheWholeSelectionUnlessARowRefuses) {
  ItemListOptions options;
  // Every row except e may be dragged.
  options.canDragItem = [](const std::string& id) { return id != "e"; };
  ListFixture f(ListFixture::defaultSections(), options);
  f.list->tapRow("a", {});
  f.list->tapRow("c", {.control = true});
  EXPECT_TRUE(f.list->canDragRow("c"));
  // Dragging c while a and c are selected carries both in list order. The hover starts at a's
  // place, s1 index 0.
  const auto session = f.list->createItemSession("c", {10, f.rowMiddle("c")}, {10, 20});
  EXPECT_EQ(session.itemIds(), (Ids{"a", "c"}));
  // It starts where the first dragged row was.
  EXPECT_EQ(session.hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"s1", 0}));
  f.dragDrop.startSession(f.list->dragOwner(), session);
  // endDrag(true) ends the session without a drop.
  f.list->endDrag(true);
  EXPECT_FALSE(f.dragDrop.session());

  f.list->tapRow("e", {.control = true});
  // With e in the selection, dragging a is refused because e refuses. f is not selected, so only
  // f's own permission counts.
  EXPECT_FALSE(f.list->canDragRow("a"));
  EXPECT_TRUE(f.list->canDragRow("f"));  // not selected: only itself counts
}

TEST(ItemListStateTest, ARowDropAnimatesIntoTheGapThenMoves) {
  ListFixture f;
  f.startRowDrag("a");
  // Below c's middle: after the last row of s1.
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, f.rowMiddle("c") + 1});
  EXPECT_EQ(f.dragDrop.session()->hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"s1", 2}));
  f.list->endDrag(false);
  EXPECT_EQ(f.dragDrop.session()->phase(), DragPhase::dropping);
  EXPECT_TRUE(f.list->isDropping());
  f.view.runFrame();
  // The queued frame work asks for frame ticks to animate the row into the gap.
  EXPECT_TRUE(f.view.framesWanted);
  f.list->frame(Seconds(10));
  // The first tick may report only a selection change; the move must not come yet.
  EXPECT_TRUE(f.calls.empty() || f.calls.back() == "selection");
  f.list->frame(Seconds(10.3));
  // The move is reported on the tick 0.3 s later. The session ends and frames are no longer
  // wanted.
  EXPECT_EQ(f.calls.back(), "move a to s1@2");
  EXPECT_FALSE(f.dragDrop.session());
  EXPECT_FALSE(f.view.framesWanted);
}

TEST(ItemListStateTest, DropsThatEndWithoutCallingTheOwner) {
  struct Case {
    const char* name;
    ItemListDropMode mode;
    std::string overRow;
  };
  // Both cases end without a gap and without any owner callback. The first drags a onto its own
  // section in membership mode; the second drags d from s2 over s1's rows.
  for (const auto& c : {Case{"membership over its own section", ItemListDropMode::sectionMembership, "b"},
                        Case{"reorder into a section that refuses members", ItemListDropMode::reorder, "b"}}) {
    SCOPED_TRACE(c.name);
    ItemListOptions options;
    options.dropMode = c.mode;
    ListFixture f(ListFixture::defaultSections(), options);
    const std::string dragged = c.mode == ItemListDropMode::reorder ? "d" : "a";
    f.startRowDrag(dragged);
    f.dragDrop.updatePointer(f.list->dragOwner(), {10, f.rowMiddle(c.overRow) + 1});
    EXPECT_TRUE(std::ranges::none_of(f.list->entries(), [](const ItemListEntry& e) { return e.gap.active; }));
    // Cleared so that records made while setting up the drag do not count.
    f.calls.clear();
    f.list->endDrag(false);
    EXPECT_FALSE(f.dragDrop.session());
    EXPECT_TRUE(f.calls.empty());
  }
}

TEST(ItemListStateTest, AGapOutsideTheBuiltRangeHandsTheDropOverAtOnce) {
  ListFixture f;
  f.startRowDrag("a");
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, f.rowMiddle("c") + 1});
  f.list->endDrag(false);
  // With nothing built, the frame work cannot find the gap and reports the move at once, without
  // frame ticks.
  f.view.allBuilt = false;  // scrolled away before the frame
  f.view.runFrame();
  EXPECT_EQ(f.calls.back(), "move a to s1@2");
  EXPECT_FALSE(f.dragDrop.session());
}

TEST(ItemListStateTest, AThrowingOwnerStillEndsTheSessionAndIsReported) {
  ListFixture f;
  int reports = 0;
  // Counts reports for as long as the reporter is in scope.
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view) { ++reports; });
  auto callbacks = f.callbacks();
  callbacks.onItemMove = [](const ItemMoveOperation&) { throw std::runtime_error("write"); };
  f.list->setCallbacks(callbacks);
  f.startRowDrag("a");
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, f.rowMiddle("c") + 1});
  f.list->endDrag(false);
  // The throwing owner is caught and reported once, and the session still ends.
  EXPECT_NO_THROW(f.runDrop());
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(f.dragDrop.session());
}

TEST(ItemListStateTest, AListDestroyedDuringItsDropNeverCallsItsOwner) {
  ListFixture f;
  f.startRowDrag("a");
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, f.rowMiddle("c") + 1});
  f.list->endDrag(false);
  f.calls.clear();
  // The list is destroyed after endDrag, while its post-frame work is still queued.
  f.list.reset();
  f.view.runFrame();  // the work after the frame holds the list weakly
  EXPECT_TRUE(f.calls.empty());
  EXPECT_FALSE(f.dragDrop.session());
}

TEST(ItemListStateTest, ASidebarDropCallsTheOwnerWithTheHostsResult) {
  ListFixture f;
  // The sidebar host returns a target only for x at or below -100, so the pointer at x -150 is
  // over the sidebar.
  auto host = f.dragDrop.attachSidebar(
      [](WorkspacePoint p) -> std::optional<SidebarHoverTarget> {
        if (p.x > -100) return std::nullopt;
        return SidebarHoverTarget{"inbox", true};
      },
      [](const SidebarDropOperation&) { return std::make_shared<PendingDropOutcome>(); });
  f.startRowDrag("b");
  f.dragDrop.updatePointer(f.list->dragOwner(), {-150, 10});
  // Over the sidebar, no gap opens in the list, and endDrag calls the owner at once without a drop
  // animation.
  EXPECT_TRUE(std::ranges::none_of(f.list->entries(), [](const ItemListEntry& e) { return e.gap.active; }));
  f.list->endDrag(false);
  EXPECT_EQ(f.calls.back(), "sidebar inbox");
  EXPECT_FALSE(f.dragDrop.session());
}

TEST(ItemListStateTest, ASectionDragStaysPutInsideItsHeaderAndMovesBySnapshot) {
  ListFixture f;
  const int header = *f.list->entryIndexOf("sectionHeader:s1");
  const auto rect = *f.view.entryRect(header);
  // Grabbing 5 px into s1's header selects s1 as a section cursor.
  f.dragDrop.startSession(f.list->dragOwner(), f.list->createSectionSession("s1", {10, rect.top + 5}, {10, 5}));
  EXPECT_EQ(f.list->currentSelection(), ItemListSelection::sectionCursor("s1"));
  // A small move inside the header keeps index 0, s1's current place.
  f.dragDrop.updatePointer(f.list->dragOwner(), {12, rect.top + 6});
  EXPECT_EQ(f.dragDrop.session()->hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"s1", 0}));
  // Far below s2's middle: after it (s3 cannot be reordered, so it has no boundary).
  f.dragDrop.updatePointer(f.list->dragOwner(), {12, 590});
  EXPECT_EQ(f.dragDrop.session()->hoverTarget(), std::optional<DragHoverTarget>(ListHoverTarget{"s1", 1}));
  f.list->endDrag(false);
  // The section move is reported through the same frame-and-ticks sequence as a row drop.
  f.runDrop();
  EXPECT_EQ(f.calls.back(), "section s1@1");
}

TEST(ItemListStateTest, AutoScrollRunsNearTheEdgeAndResolvesAgain) {
  ListFixture f;
  f.startRowDrag("a");
  // y 590 lies within 10 px of the 600 px list bottom, so frames are requested for auto-scrolling.
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, 590});
  EXPECT_TRUE(f.view.framesWanted);
  f.list->frame(Seconds(1));
  // Two ticks 0.5 s apart advance the offset.
  f.list->frame(Seconds(1.5));
  EXPECT_GT(f.view.offset, 0);
  // Back at the middle, auto-scroll stops and frames are no longer wanted.
  f.dragDrop.updatePointer(f.list->dragOwner(), {10, 300});
  EXPECT_FALSE(f.view.framesWanted);
}

}  // namespace
}  // namespace velmo
