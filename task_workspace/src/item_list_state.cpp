/*
 * Drives a sectioned list that can be navigated with the keyboard and the pointer. It turns
 * sections into an ItemListLayout and a flat list of entries for the view, holds the current
 * ItemListSelection, and reports changes to the owner through callbacks whose exceptions are
 * reported instead of passed on. A selection asked for before its row or header exists is kept as
 * a pending request and applied once a later layout contains it. Changes to the selection caused
 * by a new layout are reported only after the next frame. The list also takes part in a shared
 * DragDropController: it creates row and section drags, works out the insertion point from
 * measured entry rects, scrolls automatically near the edges, and animates a drop before handing
 * it to the owner. Weak pointers to alive_ let deferred callbacks, and code that follows a call to
 * the owner, detect that the list has been destroyed.
 */
#include "velmo/task_workspace/item_list_state.h"

#include <algorithm>

#include "velmo/base/error_reporting.h"
#include "velmo/task_workspace/easing.h"

namespace velmo {
namespace {

// Fallback sizes for a drag preview when the row or header has no measured rect, and the length of
// the drop animation.
constexpr double kDefaultRowExtent = 56;
constexpr double kDefaultRowWidth = 320;
constexpr double kDefaultHeaderHeight = 44;
constexpr double kDropAnimationSeconds = 0.25;

// Interpolates linearly: t of 0 gives a and t of 1 gives b.
WorkspacePoint lerp(WorkspacePoint a, WorkspacePoint b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Null when there is no hover target or when the hover is over something other than the list, such
// as the sidebar.
const ListHoverTarget* listHover(const DragSession& session) {
  return session.hoverTarget() ? std::get_if<ListHoverTarget>(&*session.hoverTarget()) : nullptr;
}

}  // namespace

// sections_ and layout_ start as shared empty objects, so later code can dereference them without
// checking for null.
ItemListState::ItemListState(ItemListViewPort& view, ItemListCallbacks callbacks, ItemListOptions options)
    : view_(view),
      callbacks_(std::move(callbacks)),
      options_(std::move(options)),
      sections_(std::make_shared<const std::vector<ItemSection>>()),
      layout_(std::make_shared<const ItemListLayout>()) {}

ItemListState::~ItemListState() {
  *alive_ = false;
  // Detaching first stops the controller from calling into this object while it is being torn
  // down.
  if (controller_) controller_->detach(this);
  dragListener_.cancel();
  // Never calls the owner: the listener is gone before the session ends.
  if (dragDrop_ && dragDrop_->isOwnedBy(owner_)) dragDrop_->cancelSession(owner_);
}

// Runs a call to the owner and reports any exception under the given message, so a failing
// callback never unwinds into view or drag controller code.
template <class F>
void ItemListState::callOwner(const char* what, F&& call) {
  try {
    call();
  } catch (...) {
    reportUnexpectedError(std::current_exception(), what);
  }
}

// ---- inputs

void ItemListState::setSections(Sections sections) {
  // A null input counts as an empty list. Changes are detected by pointer identity, so the owner
  // must pass a new vector for a rebuild to happen.
  if (!sections) sections = std::make_shared<const std::vector<ItemSection>>();
  if (sections == sections_) return;
  auto oldLayout = layout_;
  sections_ = std::move(sections);
  layout_ = std::make_shared<const ItemListLayout>(ItemListLayout::fromSections(*sections_));
  // Finished entry animations are forgotten for rows no longer entering or no longer present, so a
  // row that is added again animates again.
  std::erase_if(completedEntries_,
                [&](const std::string& id) { return !entering_.contains(id) || !layout_->containsItem(id); });
  rebuildEntries();
  // Before start() only the layout and entries follow the input; the selection is first built in
  // start().
  if (!started_) return;

  // Focus is read before the view is told of any selection change.
  const bool hadFocus = view_.listHasFocus();
  const auto before = selection_;
  selection_ = selection_.reconcile(*layout_, *oldLayout);
  // The view hears of the change at once; the owner is told after the frame through
  // reportAfterFrame.
  if (!(selection_ == before)) view_.selectionChanged(before, selection_);
  // A pending request may now resolve because the row or header it waits for has appeared.
  const bool resolved = resolvePendingRequest();
  if (!(selection_ == before)) reportAfterFrame();
  const auto& oldCursor = before.cursorItemId();
  // Refocuses only when the old cursor row vanished while the list had focus and no resolved
  // request has already placed focus itself.
  if (!resolved && oldCursor && !layout_->containsItem(*oldCursor) && hadFocus) {
    focusCursorRow(selection_.cursorItemId(), false);
  }
}

void ItemListState::setRowAnimations(std::unordered_set<std::string> entering, std::unordered_set<std::string> exiting) {
  entering_ = std::move(entering);
  exiting_ = std::move(exiting);
  std::erase_if(completedEntries_, [&](const std::string& id) { return !entering_.contains(id); });
  rebuildEntries();
}

// Moves the attachment from the old controller to the new one. A request queued on the new
// controller replaces this list's own pending request, and it is applied at once if the list has
// started.
void ItemListState::setController(ItemListController* controller) {
  if (controller == controller_) return;
  if (controller_) controller_->detach(this);
  controller_ = controller;
  if (!controller_) return;
  controller_->attach(this);
  if (auto request = controller_->takePendingRequest()) pending_ = std::move(request);
  if (started_ && resolvePendingRequest()) reportAfterFrame();
}

void ItemListState::setOptions(ItemListOptions options) {
  options_ = std::move(options);
  rebuildEntries();
}

// Runs once. The initial selection is pruned to rows that exist; a missing cursor falls back to
// the first selected row in layout order, and the anchor to the cursor. The initial section cursor
// is passed on and, when present, wins over the items.
void ItemListState::start() {
  if (started_) return;
  started_ = true;
  const auto pruned = initialSelection_.pruneToVisible(*layout_);
  auto cursor = pruned.cursorItemId();
  if (!cursor) {
    auto first = std::ranges::find_if(layout_->itemIds(), [&](const std::string& id) { return pruned.isSelected(id); });
    if (first != layout_->itemIds().end()) cursor = *first;
  }
  auto anchor = pruned.rangeAnchorItemId() ? pruned.rangeAnchorItemId() : cursor;
  selection_ = ItemListSelection(cursor, initialSelection_.cursorSectionId(), anchor, pruned.selectedItemIds());
  // Setting reportedSelection_ here means the owner is never told of the initial selection; only
  // the view is, as a change from an empty selection.
  reportedSelection_ = selection_;
  view_.selectionChanged(ItemListSelection(), selection_);
  if (resolvePendingRequest()) reportAfterFrame();
}

// Keys with a row or header prefix are looked up through the index maps, so "itemRow:42" becomes
// rowEntryIndex("42"); any other key is found by a linear scan over the entries.
std::optional<int> ItemListState::entryIndexOf(const std::string& key) const {
  constexpr std::string_view row = "itemRow:";
  constexpr std::string_view header = "sectionHeader:";
  if (key.starts_with(row)) return rowEntryIndex(key.substr(row.size()));
  if (key.starts_with(header)) return headerEntryIndex(key.substr(header.size()));
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key() == key) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> ItemListState::rowEntryIndex(const std::string& itemId) const {
  auto index = layout_->indexOfItem(itemId);
  // rowEntries_ is indexed by the item's position in layout order and is bounds-checked because it
  // is rebuilt only when entry keys change.
  if (!index || *index >= rowEntries_.size()) return std::nullopt;
  return rowEntries_[*index];
}

std::optional<int> ItemListState::headerEntryIndex(const std::string& sectionId) const {
  auto index = layout_->indexOfSection(sectionId);
  if (!index || *index >= headerEntries_.size()) return std::nullopt;
  return headerEntries_[*index];
}

const ItemSection* ItemListState::findSection(const std::string& sectionId) const {
  auto index = layout_->indexOfSection(sectionId);
  // The pointer points into sections_ and is valid only until setSections replaces it.
  return index ? &(*sections_)[*index] : nullptr;
}

// ---- row animations

RowAnimation ItemListState::rowAnimation(const std::string& itemId) const {
  // An exit animation takes priority over an entry; an entry plays only until its finish has been
  // recorded.
  if (exiting_.contains(itemId)) return RowAnimation::exit;
  if (entering_.contains(itemId) && !completedEntries_.contains(itemId)) return RowAnimation::entry;
  return RowAnimation::none;
}

void ItemListState::entryAnimationFinished(const std::string& itemId) {
  // Ignores rows that are not entering and repeated finishes, so the owner hears about each row's
  // entry at most once per entering period.
  if (!entering_.contains(itemId) || !completedEntries_.insert(itemId).second) return;
  rebuildEntries();
  callOwner("the list's owner failed on a finished entry", [&] {
    if (callbacks_.onEntryAnimationCompleted) callbacks_.onEntryAnimationCompleted(itemId);
  });
}

void ItemListState::exitAnimationFinished(const std::string& itemId) {
  callOwner("the list's owner failed on a finished exit", [&] {
    if (callbacks_.onExitAnimationCompleted) callbacks_.onExitAnimationCompleted(itemId);
  });
}

// ---- selection

void ItemListState::apply(const ItemListSelection& selection) {
  pending_.reset();
  if (selection == selection_) return;
  const auto before = selection_;
  selection_ = selection;
  reportedSelection_ = selection;
  view_.selectionChanged(before, selection_);
  callOwner("the list's owner failed on a selection", [&] {
    if (callbacks_.onSelectionChanged) callbacks_.onSelectionChanged(selection);
  });
}

void ItemListState::commit(const ItemListSelection& selection, bool reveal) {
  // An unchanged selection also skips refocusing.
  if (selection == selection_) return;
  apply(selection);
  focusCursorRow(selection.cursorItemId(), reveal);
}

// force lets selectSection announce a section even when it is already the cursor. Focus is
// requested with no row, so the list itself takes focus after the frame.
void ItemListState::selectSectionCursor(const std::string& sectionId, bool force, bool reveal) {
  auto selection = ItemListSelection::sectionCursor(sectionId);
  if (!force && selection == selection_) return;
  apply(selection);
  callOwner("the list's owner failed on a section selection", [&] {
    if (callbacks_.onSectionSelected) callbacks_.onSectionSelected(sectionId);
  });
  focusCursorRow(std::nullopt, false);
  if (reveal) {
    if (auto index = headerEntryIndex(sectionId)) view_.revealEntry(*index, true);
  }
}

// Moves that land on a header go through selectSectionCursor, so the owner hears about the section
// and the header is revealed. Stops only exist for selectable headers.
void ItemListState::commitCursorMove(const ItemListSelection& selection) {
  if (!selection.cursorSectionId()) {
    commit(selection);
  } else if (layout_->isSelectableSection(*selection.cursorSectionId())) {
    selectSectionCursor(*selection.cursorSectionId(), false, true);
  }
}

// Merges many changes into one report per frame: the callback compares the latest selection with
// the last one reported. The section callback fires only when the section cursor differs from the
// one last reported.
void ItemListState::reportAfterFrame() {
  if (reportScheduled_) return;
  reportScheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  view_.afterFrame([this, alive] {
    if (alive.expired()) return;
    reportScheduled_ = false;
    if (selection_ == reportedSelection_) return;
    const auto previous = std::exchange(reportedSelection_, selection_);
    const auto selection = selection_;
    callOwner("the list's owner failed on a selection", [&] {
      if (callbacks_.onSelectionChanged) callbacks_.onSelectionChanged(selection);
    });
    // The owner's selection callback may have destroyed this list.
    if (alive.expired()) return;
    const auto& section = selection.cursorSectionId();
    if (section && section != previous.cursorSectionId()) {
      callOwner("the list's owner failed on a section selection", [&] {
        if (callbacks_.onSectionSelected) callbacks_.onSectionSelected(*section);
      });
    }
  });
}

// Reveals the row now and again after the frame, because entries may be rebuilt or laid out again
// in between. The deferred step is skipped if the cursor has moved to another row meanwhile.
void ItemListState::focusCursorRow(const std::optional<std::string>& itemId, bool reveal) {
  if (itemId && reveal) {
    if (auto index = rowEntryIndex(*itemId)) view_.revealEntry(*index, false);
  }
  std::weak_ptr<bool> alive = alive_;
  view_.afterFrame([this, alive, itemId, reveal] {
    if (alive.expired()) return;
    if (itemId && selection_.cursorItemId() != itemId) return;
    if (itemId && reveal) {
      if (auto index = rowEntryIndex(*itemId)) view_.revealEntry(*index, false);
    }
    view_.focusList();
  });
}

// Sets selection_ directly without calling the owner; every caller schedules reportAfterFrame when
// this returns true. A single-row or section request waits until its target exists, while a
// multi-row request resolves as soon as any of its rows is present.
bool ItemListState::resolvePendingRequest() {
  if (!pending_) return false;
  const auto before = selection_;
  bool resolved = false;
  if (const auto* one = std::get_if<ItemListItemSelectionRequest>(&*pending_)) {
    if (layout_->containsItem(one->itemId)) {
      const auto id = one->itemId;
      pending_.reset();
      selection_ = ItemListSelection::replace(id);
      focusCursorRow(id, true);
      resolved = true;
    }
  } else if (const auto* many = std::get_if<ItemListItemsSelectionRequest>(&*pending_)) {
    std::vector<std::pair<std::size_t, std::string>> present;
    for (const auto& id : many->itemIds) {
      if (auto index = layout_->indexOfItem(id)) present.emplace_back(*index, id);
    }
    if (!present.empty()) {
      // Sorts by layout index so the cursor lands on the earliest row. Example: a request for [c,
      // a] at indices 2 and 0 becomes [a, c] with the cursor on a.
      std::ranges::sort(present);
      std::vector<std::string> ids;
      for (auto& [index, id] : present) ids.push_back(id);
      pending_.reset();
      selection_ = ItemListSelection(ids.front(), std::nullopt, ids.front(), ids);
      focusCursorRow(ids.front(), true);
      resolved = true;
    }
  } else if (const auto* section = std::get_if<ItemListSectionSelectionRequest>(&*pending_)) {
    if (layout_->isSelectableSection(section->sectionId)) {
      const auto id = section->sectionId;
      pending_.reset();
      selection_ = ItemListSelection::sectionCursor(id);
      focusCursorRow(std::nullopt, false);
      std::weak_ptr<bool> alive = alive_;
      // Revealing the header waits a frame and is skipped if the cursor has moved off this section
      // by then.
      view_.afterFrame([this, alive, id] {
        if (alive.expired() || selection_.cursorSectionId() != id) return;
        if (auto index = headerEntryIndex(id)) view_.revealEntry(*index, true);
      });
      resolved = true;
    }
  }
  if (resolved && !(selection_ == before)) view_.selectionChanged(before, selection_);
  return resolved;
}

void ItemListState::selectItem(const std::string& itemId) {
  // An unknown row becomes a pending request that setSections, start or setController may resolve
  // later.
  if (!layout_->containsItem(itemId)) {
    pending_ = ItemListItemSelectionRequest{itemId};
    return;
  }
  pending_.reset();
  auto selection = ItemListSelection::replace(itemId);
  // Selecting the row that is already the only selection still reveals and focuses it.
  if (selection == selection_) {
    focusCursorRow(itemId, true);
  } else {
    commit(selection, true);
  }
}

void ItemListState::selectItems(const std::vector<std::string>& itemIds) {
  std::vector<std::pair<std::size_t, std::string>> present;
  for (const auto& id : itemIds) {
    if (auto index = layout_->indexOfItem(id)) present.emplace_back(*index, id);
  }
  if (present.empty()) {
    // With no row present yet, the request keeps the ids in their given order without duplicates.
    std::vector<std::string> unique;
    for (const auto& id : itemIds) {
      if (std::ranges::find(unique, id) == unique.end()) unique.push_back(id);
    }
    pending_ = ItemListItemsSelectionRequest{std::move(unique)};
    return;
  }
  std::ranges::sort(present);
  // Pairs are equal only when both the index and the id match, so this removes repeated ids.
  // Example: [b, a, b] at indices 1, 0, 1 gives [a, b].
  present.erase(std::unique(present.begin(), present.end()), present.end());
  std::vector<std::string> ids;
  for (auto& [index, id] : present) ids.push_back(id);
  pending_.reset();
  commit(ItemListSelection(ids.front(), std::nullopt, ids.front(), ids), true);
}

void ItemListState::selectSection(const std::string& sectionId) {
  if (!layout_->isSelectableSection(sectionId)) {
    pending_ = ItemListSectionSelectionRequest{sectionId};
    return;
  }
  pending_.reset();
  // force is true so a repeated request still notifies the owner and reveals the header.
  selectSectionCursor(sectionId, true, true);
}

void ItemListState::scrollToSection(const std::string& sectionId) {
  const auto* section = findSection(sectionId);
  // Sections whose header is hidden are never scrolled to.
  if (!section || !section->showsHeader) return;
  if (auto index = headerEntryIndex(sectionId)) view_.scrollEntryToTop(*index);
}

void ItemListState::dismissInteraction(bool preserveKeyboardFocus) { clearFromOutside(preserveKeyboardFocus); }

void ItemListState::clearFromOutside(bool keepFocus) {
  // The empty selection also cancels any pending request, through apply.
  apply(ItemListSelection());
  if (keepFocus) {
    view_.focusList();
  } else {
    view_.releaseFocus();
  }
}

// ---- pointer

void ItemListState::tapRow(const std::string& itemId, KeyModifiers modifiers) {
  // Shift takes priority over Control and Meta: Shift+Control+click extends a range and does not
  // toggle.
  if (modifiers.shift) {
    commit(selection_.rangeTo(itemId, *layout_), false);
  } else if (modifiers.control || modifiers.meta) {
    commit(selection_.toggle(itemId), false);
  } else {
    commit(ItemListSelection::replace(itemId), false);
  }
}

void ItemListState::secondaryTapRow(const std::string& itemId) {
  // A secondary tap on a selected row keeps a multi-row selection so a context action can apply to
  // all of it.
  if (selection_.isSelected(itemId)) {
    focusCursorRow(itemId, false);
  } else {
    commit(ItemListSelection::replace(itemId), false);
  }
}

void ItemListState::openRow(const std::string& itemId) {
  if (!layout_->containsItem(itemId)) return;
  callOwner("the list's owner failed to open a row", [&] {
    if (callbacks_.onItemActivate) callbacks_.onItemActivate(itemId);
  });
}

void ItemListState::accessibleTapRow(const std::string& itemId) {
  std::weak_ptr<bool> alive = alive_;
  // tapRow calls the owner, which may destroy the list before the open step.
  tapRow(itemId, {});
  if (!alive.expired()) openRow(itemId);
}

void ItemListState::tapHeader(const std::string& sectionId) {
  if (!layout_->isSelectableSection(sectionId)) return;
  selectSectionCursor(sectionId, false, false);
  view_.focusList();
}

void ItemListState::tapEmptySpace() {
  // A tap on empty space that ends a drag owned by this list does not clear the selection.
  if (!ownsDrag()) clearFromOutside(true);
}

void ItemListState::tapOutside() { clearFromOutside(false); }

// ---- keyboard

bool ItemListState::navigationOwnsKeyboard() const { return view_.listHasFocus() && !view_.editableTextFocused(); }

bool ItemListState::intentEnabled(const ItemListIntent& intent) const {
  // All keyboard intents are off unless the list has focus and no editable text field does.
  if (!navigationOwnsKeyboard()) return false;
  switch (intent.kind) {
    case ItemListIntentKind::addItemAfterSelection: {
      const auto& cursor = selection_.cursorItemId();
      const auto& selected = selection_.selectedItemIds();
      // Adding a row needs exactly one selected row and the cursor on it, so that the position of
      // the new row is clear.
      return cursor && selected.size() == 1 && selected.front() == *cursor;
    }
    case ItemListIntentKind::deleteSelection:
      return options_.deleteEnabled && !selection_.selectedItemIds().empty();
    default:
      return true;
  }
}

bool ItemListState::handleKey(ItemListKey key, KeyModifiers modifiers) {
  auto intent = itemListIntentForKey(key, modifiers);
  // Returning false lets the caller pass the key on to other handlers.
  if (!intent || !intentEnabled(*intent)) return false;
  runIntent(*intent);
  return true;
}

void ItemListState::runIntent(const ItemListIntent& intent) {
  const auto& layout = *layout_;
  switch (intent.kind) {
    case ItemListIntentKind::moveCursor:
      commitCursorMove(selection_.move(intent.direction, layout));
      break;
    case ItemListIntentKind::moveSectionCursor:
      commitCursorMove(selection_.moveSection(intent.direction, layout));
      break;
    case ItemListIntentKind::moveCursorToEdge:
      commitCursorMove(selection_.moveToEdge(intent.direction, layout));
      break;
    case ItemListIntentKind::extendItemSelection:
      commit(selection_.extend(intent.direction, layout));
      break;
    case ItemListIntentKind::extendItemSelectionToEdge:
      if (!layout.itemIds().empty()) {
        commit(selection_.rangeTo(intent.direction < 0 ? layout.itemIds().front() : layout.itemIds().back(), layout));
      }
      break;
    case ItemListIntentKind::selectAllItems:
      commit(selection_.selectAll(layout));
      break;
    case ItemListIntentKind::clearItemSelection:
      commit(selection_.clearSelection());
      break;
    case ItemListIntentKind::activateCursor:
      if (const auto& section = selection_.cursorSectionId()) {
        const auto id = *section;
        callOwner("the list's owner failed to activate a section", [&] {
          if (callbacks_.onSectionActivate) callbacks_.onSectionActivate(id);
        });
      } else if (const auto& cursor = selection_.cursorItemId()) {
        // A copy is passed, because the owner's callback may change selection_ and invalidate the
        // reference.
        openRow(std::string(*cursor));
      }
      break;
    case ItemListIntentKind::addItemAfterSelection: {
      // When reached through handleKey, intentEnabled has already required a cursor row here.
      const auto id = *selection_.cursorItemId();
      callOwner("the list's owner failed to add a row", [&] {
        if (callbacks_.onAddItemAfter) callbacks_.onAddItemAfter(id);
      });
      break;
    }
    case ItemListIntentKind::openFocusedItemContextMenu: {
      const auto cursor = selection_.cursorItemId();
      if (!cursor || !layout.containsItem(*cursor)) break;
      auto index = rowEntryIndex(*cursor);
      // The menu opens only for a row whose entry is currently built and has a rect.
      if (!index || !view_.entryRect(*index)) break;
      callOwner("the list's owner failed to open a menu", [&] {
        if (callbacks_.onItemContextMenu) callbacks_.onItemContextMenu(*cursor);
      });
      break;
    }
    case ItemListIntentKind::deleteSelection: {
      // The ids are copied so the owner gets a stable vector even if its callback changes the
      // selection.
      const auto ids = selection_.selectedItemIds();
      if (ids.empty()) break;
      callOwner("the list's owner failed to delete rows", [&] {
        if (callbacks_.onDeleteSelection) callbacks_.onDeleteSelection(ids);
      });
      break;
    }
  }
}

// ---- entries

std::optional<ItemListState::DropOperation> ItemListState::itemDropOperation(const DragSession& session) const {
  // Applies only to row drags hovering over this list while dropping is enabled.
  const auto* hover = listHover(session);
  if (session.kind() != DragKind::items || !options_.dropEnabled || !hover) return std::nullopt;
  const auto* target = findSection(hover->sectionId);
  if (!target) return std::nullopt;
  std::vector<std::string> sourceSections;
  // Collects the distinct sections the dragged rows come from; ids not in this layout are skipped.
  for (const auto& id : session.itemIds()) {
    auto section = layout_->sectionIdOf(id);
    if (section && std::ranges::find(sourceSections, *section) == sourceSections.end()) {
      sourceSections.push_back(*section);
    }
  }
  // The drop counts as a move within one section only when every dragged row comes from the target
  // section.
  const bool sameSection = sourceSections.size() == 1 && sourceSections.front() == target->id;
  // In membership mode a drop only moves rows between sections, so a target that refuses or a drop
  // back into the same section produces nothing.
  if (options_.dropMode == ItemListDropMode::sectionMembership) {
    if (!target->acceptsMembershipDrop || sameSection) return std::nullopt;
    return ItemSectionMembershipDropOperation{session.itemIds(), target->id, sourceSections, hover->index,
                                              session.pointerGlobal()};
  }
  // In reorder mode a drop into another section also needs the target to accept membership;
  // computeItemReorder may still find no change.
  if (!sameSection && !target->acceptsMembershipDrop) return std::nullopt;
  auto move = computeItemReorder(hover->index, target->id, session.itemIds(), layout_->itemIds(), target->itemIds);
  if (!move) return std::nullopt;
  return *move;
}

std::optional<SectionMoveOperation> ItemListState::sectionMove(const DragSession& session) const {
  const auto* hover = listHover(session);
  if (!hover || session.itemIds().empty()) return std::nullopt;
  std::vector<std::string> sectionIds;
  sectionIds.reserve(sections_->size());
  for (const auto& section : *sections_) sectionIds.push_back(section.id);
  // In a section drag the first dragged id is the section's id.
  return computeSectionReorder(hover->index, session.itemIds().front(), sectionIds);
}

bool ItemListState::ownsDrag() const { return dragDrop_ && dragDrop_->isOwnedBy(owner_); }

std::optional<ItemListOwnedDrag> ItemListState::ownedDragView() const {
  if (!ownsDrag()) return std::nullopt;
  const auto& session = *dragDrop_->session();
  // Tree-node drags are not shown in this list.
  if (session.kind() == DragKind::treeNode) return std::nullopt;
  ItemListOwnedDrag drag;
  drag.kind = session.kind();
  drag.extent = session.extent();
  drag.dropping = dropping_;
  if (const auto* hover = listHover(session)) drag.hover = *hover;
  // Row drags use the cached set of dragged ids; section drags mark only the dragged section.
  if (session.kind() == DragKind::items) {
    drag.draggedIds = draggedIds_;
    drag.hasDrop = itemDropOperation(session).has_value();
  } else {
    if (!session.itemIds().empty()) drag.draggedIds.insert(session.itemIds().front());
    drag.hasDrop = sectionMove(session).has_value();
  }
  return drag;
}

void ItemListState::rebuildEntries() {
  const auto drag = ownedDragView();
  const auto previous = std::move(entries_);
  entries_ = buildItemListEntries(*sections_, options_.sectionSpacing, drag ? &*drag : nullptr);
  // Animation states are stamped only while some row is entering or exiting.
  if (!entering_.empty() || !exiting_.empty()) {
    for (auto& entry : entries_) {
      if (entry.kind == ItemListEntryKind::itemRow) entry.animation = rowAnimation(entry.id);
    }
  }
  // A hover change inside a section keeps every key: the positions stay.
  // Rows and headers come in the layout's order, so counting finds them.
  if (!sameEntryKeys(previous, entries_)) {
    // Sizes the maps by layout rows and sections, then fills them by counting rows and headers in
    // entry order; slots with no matching entry stay -1.
    rowEntries_.assign(layout_->itemIds().size(), -1);
    headerEntries_.assign(sections_->size(), -1);
    std::size_t row = 0, header = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const auto kind = entries_[i].kind;
      if (kind == ItemListEntryKind::itemRow && row < rowEntries_.size()) {
        rowEntries_[row++] = static_cast<int>(i);
      } else if (kind == ItemListEntryKind::sectionHeader && header < headerEntries_.size()) {
        headerEntries_[header++] = static_cast<int>(i);
      }
    }
  }
  // The view is told after every rebuild, even when no key changed.
  view_.entriesChanged();
}

// ---- drags

void ItemListState::setDragDropController(DragDropController* controller) {
  // Ends any drag owned with the old controller and clears every piece of drag state tied to it
  // before switching.
  if (controller == dragDrop_) return;
  dragListener_.cancel();
  if (dragDrop_ && dragDrop_->isOwnedBy(owner_)) dragDrop_->cancelSession(owner_);
  stopDropAnimation();
  autoScroll_.stop();
  sectionSnapshot_.reset();
  sectionGrabRect_.reset();
  dragDrop_ = controller;
  if (dragDrop_) {
    dragListener_ = dragDrop_->addListener([this](const std::optional<DragSession>&) { onControllerChanged(); });
  }
  // Brings entries and drag state into line with whatever session the new controller already has.
  onControllerChanged();
}

void ItemListState::onControllerChanged() {
  const DragSession* session = ownsDrag() ? &*dragDrop_->session() : nullptr;
  // Grab rect and snapshot belong only to section drags this list owns.
  if (!session || session->kind() != DragKind::section) {
    sectionGrabRect_.reset();
    sectionSnapshot_.reset();
  }
  if (!session) stopDropAnimation();
  if (session && session->kind() == DragKind::items) {
    // The dragged id set is rebuilt only when the session hands out a different shared list.
    if (session->sharedItemIds() != draggedList_) {
      draggedList_ = session->sharedItemIds();
      draggedIds_ = {draggedList_->begin(), draggedList_->end()};
    }
  } else {
    draggedList_.reset();
    draggedIds_.clear();
  }
  std::optional<DragKind> kind = session ? std::optional(session->kind()) : std::nullopt;
  std::optional<DragHoverTarget> hover = session ? session->hoverTarget() : std::nullopt;
  // Entries are rebuilt only when the drag kind or hover target changes, not on every pointer
  // move.
  if (kind != lastKind_ || hover != lastHover_) {
    lastKind_ = kind;
    lastHover_ = hover;
    rebuildEntries();
  }
  if (!session || session->kind() == DragKind::treeNode || session->phase() != DragPhase::dragging) {
    autoScroll_.stop();
    updateFramesWanted();
    return;
  }
  // resolveInsertion calls updateHover, which notifies listeners and so calls back into this
  // method; resolving_ stops that nested call from resolving again. The flag is reset before an
  // exception is rethrown.
  if (!resolving_) {
    resolving_ = true;
    try {
      resolveInsertion(*session);
    } catch (...) {
      resolving_ = false;
      throw;
    }
    resolving_ = false;
  }
  // Ownership is checked again because resolving may have ended the session.
  if (ownsDrag()) updateAutoScroll(*dragDrop_->session());
}

void ItemListState::resolveInsertion(const DragSession& session) {
  if (session.kind() == DragKind::section) {
    resolveSectionInsertion(session);
  } else if (session.kind() == DragKind::items && !isSidebarHover(session.hoverTarget())) {
    // A row drag over the sidebar is resolved by the sidebar, not by this list.
    resolveItemInsertion();
  }
}

// Measures only the entries the view has built, so the cost follows what is
// on screen, not the length of the list.
void ItemListState::resolveItemInsertion() {
  // builtEntries gives the first and last built entry indices; the loop treats them as inclusive
  // and clamps the last to the entry count.
  const auto built = view_.builtEntries();
  if (!built || !ownsDrag()) return;
  struct Measured {
    SectionInsertionSlot slot;
    std::vector<int> positions;
    bool hasTop = false;
  };
  std::vector<Measured> measured;
  auto slotFor = [&](const std::string& sectionId) -> Measured& {
    // Groups consecutive entries by section. A section's top is its header's top, or the middle of
    // its first measured row when the header is not built.
    if (measured.empty() || measured.back().slot.sectionId != sectionId) measured.push_back({{sectionId, 0, {}}, {}});
    return measured.back();
  };
  const int last = std::min(built->second, static_cast<int>(entries_.size()) - 1);
  for (int i = std::max(built->first, 0); i <= last; ++i) {
    const auto& entry = entries_[static_cast<std::size_t>(i)];
    if (entry.kind == ItemListEntryKind::sectionHeader) {
      if (auto rect = view_.entryRect(i)) {
        auto& m = slotFor(entry.sectionId);
        if (!m.hasTop) {
          m.slot.top = rect->top;
          m.hasTop = true;
        }
      }
    } else if (entry.kind == ItemListEntryKind::itemRow && !entry.isPlaceholder) {
      if (auto rect = view_.entryRect(i)) {
        auto& m = slotFor(entry.sectionId);
        const double middle = rect->top + rect->height / 2;
        if (!m.hasTop) {
          m.slot.top = middle;
          m.hasTop = true;
        }
        m.slot.itemMidYs.push_back(middle);
        m.positions.push_back(entry.visibleIndex);
      }
    }
  }
  std::vector<SectionInsertionSlot> slots;
  for (const auto& m : measured) slots.push_back(m.slot);
  const auto pointer = dragDrop_->session()->pointerGlobal();
  auto target = insertionTargetForY(slots, pointer.y);
  if (!target) return;
  const auto& positions = std::ranges::find_if(measured, [&](const Measured& m) {
                            return m.slot.sectionId == target->sectionId;
                          })->positions;
  // Converts the slot index, which counts measured rows, into the rows' visible index. Example:
  // measured visible indices [4, 5, 6]; slot 1 gives 5, slot 3 gives 7, and a section with no
  // measured rows gives 0.
  int position = 0;
  if (positions.empty()) {
    position = 0;
  } else if (target->index == static_cast<int>(positions.size())) {
    position = positions.back() + 1;
  } else {
    position = positions[static_cast<std::size_t>(target->index)];
  }
  dragDrop_->updateHover(owner_, target->sectionId, position);
}

void ItemListState::resolveSectionInsertion(const DragSession& session) {
  if (session.itemIds().empty()) return;
  const auto& draggedId = session.itemIds().front();
  const auto pointer = session.pointerGlobal();
  int index = 0;
  auto ownIndex = layout_->indexOfSection(draggedId);
  // While the pointer stays inside the header it was grabbed by, the hover stays at the section's
  // own index, so small movements do not reorder.
  if (sectionGrabRect_ && sectionGrabRect_->contains(pointer) && ownIndex) {
    index = static_cast<int>(*ownIndex);
  } else if (sectionSnapshot_) {
    const auto extent = view_.scrollExtent();
    // The snapshot was measured at an earlier scroll offset, so the current offset is passed along
    // to compare the pointer with it.
    index = sectionInsertionIndexForY(*sectionSnapshot_, extent ? extent->offset : 0, pointer.y);
  } else {
    return;
  }
  dragDrop_->updateHover(owner_, draggedId, index);
}

// Measures each other section's span on screen, from its header top to the bottom of its last
// built row; rows whose header is not built are skipped. Boundaries sit at each span's middle and
// are indexed by position among the sections other than the dragged one. Example: sections A, B
// dragged, C give A at 0 and C at 1, with a trailing index of 2.
void ItemListState::captureSectionSnapshot(const std::string& sectionId, int initialIndex) {
  struct Span {
    double top = 0;
    double bottom = 0;
    bool measured = false;
  };
  std::unordered_map<std::string, Span> spans;
  if (auto built = view_.builtEntries()) {
    const int last = std::min(built->second, static_cast<int>(entries_.size()) - 1);
    for (int i = std::max(built->first, 0); i <= last; ++i) {
      const auto& entry = entries_[static_cast<std::size_t>(i)];
      if (entry.sectionId == sectionId) continue;
      if (entry.kind == ItemListEntryKind::sectionHeader) {
        if (auto rect = view_.entryRect(i)) spans[entry.sectionId] = {rect->top, rect->bottom(), true};
      } else if (entry.kind == ItemListEntryKind::itemRow) {
        auto span = spans.find(entry.sectionId);
        if (span == spans.end()) continue;
        if (auto rect = view_.entryRect(i)) span->second.bottom = rect->bottom();
      }
    }
  }
  SectionInsertionSnapshot snapshot;
  int position = 0;
  for (const auto& section : *sections_) {
    if (section.id == sectionId) continue;
    auto span = spans.find(section.id);
    // Sections that cannot be reordered, or were not measured, get no boundary but still take up a
    // position.
    if (section.canReorder && span != spans.end() && span->second.measured) {
      snapshot.boundaries.push_back({(span->second.top + span->second.bottom) / 2, position});
    }
    ++position;
  }
  snapshot.trailingIndex = snapshot.boundaries.empty() ? initialIndex : snapshot.boundaries.back().index + 1;
  snapshot.initialIndex = initialIndex;
  const auto extent = view_.scrollExtent();
  snapshot.scrollOffset = extent ? extent->offset : 0;
  sectionSnapshot_ = std::move(snapshot);
}

bool ItemListState::canDragRow(const std::string& itemId) const {
  if (!options_.dragEnabled) return false;
  auto canDrag = [&](const std::string& id) {
    return layout_->containsItem(id) && (!options_.canDragItem || options_.canDragItem(id));
  };
  // A selected row drags the whole selection, so every selected row must be draggable.
  if (!selection_.isSelected(itemId)) return canDrag(itemId);
  return std::ranges::all_of(selection_.selectedItemIds(), canDrag);
}

DragSession ItemListState::createItemSession(const std::string& itemId, WorkspacePoint pointerGlobal,
                                             WorkspacePoint local) {
  // Commits first so the dragged ids are computed from a selection that includes the grabbed row.
  commit(selection_.selectForDrag(itemId), false);
  const auto sourceSectionId = layout_->sectionIdOf(itemId);
  auto dragged = draggedItemIdsForAnchor(itemId, layout_->itemIds(), selection_.selectedItemIds());
  std::optional<DragHoverTarget> hover;
  if (sourceSectionId) {
    // sectionIdOf returned an id from the current layout, so findSection finds that section here.
    hover = ListHoverTarget{*sourceSectionId, initialInsertionIndex(dragged, findSection(*sourceSectionId)->itemIds)};
  }
  const auto index = rowEntryIndex(itemId);
  const auto rect = index ? view_.entryRect(*index) : std::nullopt;
  DragSession::Fields fields;
  fields.kind = DragKind::items;
  // Without a measured rect, the preview width and extent use the default row sizes.
  fields.preview = DraggedRowsPreview{dragged, rect ? rect->width : kDefaultRowWidth};
  fields.itemIds = std::move(dragged);
  fields.pointerGlobal = pointerGlobal;
  fields.grabOffset = local;
  fields.sourceSectionId = sourceSectionId;
  fields.hoverTarget = std::move(hover);
  fields.extent = rect ? rect->height : kDefaultRowExtent;
  fields.allowsSidebarHover = options_.allowsSidebarHover;
  return DragSession(std::move(fields));
}

DragSession ItemListState::createSectionSession(const std::string& sectionId, WorkspacePoint pointerGlobal,
                                                WorkspacePoint) {
  // Tapping the header first makes it the section cursor when it is selectable.
  tapHeader(sectionId);
  const auto* section = findSection(sectionId);
  const auto headerIndex = headerEntryIndex(sectionId);
  const auto header = headerIndex ? view_.entryRect(*headerIndex) : std::nullopt;
  WorkspaceRect grab;
  if (header) {
    grab = *header;
  } else {
    grab.left = pointerGlobal.x;
    grab.top = pointerGlobal.y;
    grab.height = kDefaultHeaderHeight;
    grab.width = kDefaultRowWidth;
    if (section && !section->itemIds.empty()) {
      auto firstRow = rowEntryIndex(section->itemIds.front());
      if (auto rect = firstRow ? view_.entryRect(*firstRow) : std::nullopt) grab.width = rect->width;
    }
  }
  sectionGrabRect_ = grab;
  // An unknown section starts its hover at the end, one past the last index.
  const int index = static_cast<int>(layout_->indexOfSection(sectionId).value_or(sections_->size()));
  captureSectionSnapshot(sectionId, index);
  DragSession::Fields fields;
  fields.kind = DragKind::section;
  fields.itemIds = {sectionId};
  fields.pointerGlobal = pointerGlobal;
  // The offset from the grab rect's top-left keeps the preview in the same place relative to the
  // pointer.
  fields.grabOffset = pointerGlobal - WorkspacePoint{grab.left, grab.top};
  fields.preview = DraggedSectionPreview{section ? section->title : std::string(),
                                         section ? static_cast<int>(section->itemIds.size()) : 0};
  fields.extent = grab.height;
  fields.sourceSectionId = sectionId;
  fields.hoverTarget = ListHoverTarget{sectionId, index};
  return DragSession(std::move(fields));
}

void ItemListState::updateAutoScroll(const DragSession& session) {
  const auto rect = view_.listRect();
  const auto extent = view_.scrollExtent();
  if (!rect || !extent) {
    autoScroll_.stop();
  } else {
    autoScroll_.update(autoScrollVelocity(session.pointerGlobal().y, rect->top, rect->height), *extent);
  }
  updateFramesWanted();
}

void ItemListState::endDrag(bool cancelled) {
  if (!ownsDrag()) return;
  // The session is copied because callbacks below may replace or end it.
  const DragSession session = *dragDrop_->session();
  if (!cancelled) {
    if (session.kind() == DragKind::section) {
      // Section and row drops that produce an operation start the drop animation and leave the
      // session open; it ends in finishDrop.
      if (auto move = sectionMove(session)) {
        startDropAnimation(*move);
        return;
      }
    } else if (session.kind() == DragKind::items && isSidebarHover(session.hoverTarget())) {
      const auto& hover = std::get<SidebarHoverTarget>(*session.hoverTarget());
      if (auto operation = computeSidebarDrop(hover.accepts, hover.targetId, session.itemIds(), session.kind())) {
        std::weak_ptr<bool> alive = alive_;
        SidebarDropResult result;
        // The sidebar drop is committed at once, without animation. The owner hears of it only
        // when the commit returned a result, and the session is ended afterwards if it is still
        // owned.
        callOwner("a sidebar drop failed", [&] { result = dragDrop_->commitSidebarDrop(*operation, owner_); });
        if (result && !alive.expired()) {
          callOwner("the list's owner failed on a sidebar drop", [&] {
            if (callbacks_.onSidebarDrop) callbacks_.onSidebarDrop(*operation, result);
          });
        }
        if (!alive.expired() && ownsDrag()) dragDrop_->cancelSession(owner_);
        return;
      }
    } else if (session.kind() == DragKind::items) {
      if (auto operation = itemDropOperation(session)) {
        startDropAnimation(std::move(*operation));
        return;
      }
    }
  }
  // Cancelled drags, and drops with no valid operation, end the session here.
  dragDrop_->cancelSession(owner_);
}

void ItemListState::startDropAnimation(DropOperation operation) {
  if (!ownsDrag()) return;
  // The operation is held until the animation finishes, and dropping_ makes the rebuilt entries
  // show the drop gap.
  pendingDrop_ = std::move(operation);
  dragDrop_->beginDrop(owner_);
  dropping_ = true;
  rebuildEntries();
  std::weak_ptr<bool> alive = alive_;
  auto* controller = dragDrop_;
  view_.afterFrame([this, alive, controller] {
    // The frame callback gives up if the list is gone, the controller changed, the drag was lost
    // or the drop was already handled.
    if (alive.expired() || controller != dragDrop_ || !ownsDrag() ||
        dragDrop_->session()->phase() != DragPhase::dropping || !pendingDrop_) {
      return;
    }
    std::optional<WorkspaceRect> target;
    for (std::size_t i = 0; i < entries_.size() && !target; ++i) {
      if (entries_[i].gap.isDropTarget) {
        target = view_.gapRect(static_cast<int>(i));
        if (!target) break;
      }
    }
    if (!target) {
      // The gap is not built (scrolled away): hand the drop over at once.
      auto handed = std::move(*pendingDrop_);
      pendingDrop_.reset();
      finishDrop(std::move(handed));
      return;
    }
    const auto& session = *dragDrop_->session();
    dropFrom_ = session.pointerGlobal();
    // The preview flies to the gap's top-left plus the grab offset, so the grabbed point lands
    // where it would sit in the gap.
    dropTo_ = WorkspacePoint{target->left, target->top} + session.grabOffset();
    dropRunning_ = true;
    // The start time is taken on the first animation frame rather than now.
    dropStartedAt_.reset();
    updateFramesWanted();
  });
}

void ItemListState::frame(Seconds now) {
  std::weak_ptr<bool> alive = alive_;
  if (autoScroll_.running()) {
    if (auto extent = view_.scrollExtent()) {
      // After the view scrolls, the content has moved under the pointer, so the insertion point is
      // worked out again, under the same re-entry guard as in onControllerChanged.
      if (auto next = autoScroll_.tick(now, *extent)) {
        view_.jumpTo(*next);
        if (ownsDrag() && dragDrop_->session()->phase() == DragPhase::dragging && !resolving_) {
          resolving_ = true;
          resolveInsertion(*dragDrop_->session());
          resolving_ = false;
        }
      }
    } else {
      autoScroll_.stop();
    }
  }
  if (alive.expired()) return;
  if (dropRunning_) {
    if (!dropStartedAt_) dropStartedAt_ = now;
    // value falls from 1 to 0 over the animation: 0.1 s after the start it is 1 - 0.1/0.25 = 0.6.
    // It is eased and used to interpolate from dropTo_, at 0, toward dropFrom_, at 1.
    const double value = std::clamp(1 - (now - *dropStartedAt_).count() / kDropAnimationSeconds, 0.0, 1.0);
    if (ownsDrag() && dragDrop_->session()->phase() == DragPhase::dropping) {
      dragDrop_->updatePointer(owner_, lerp(dropTo_, dropFrom_, easeOut(value)));
    }
    if (alive.expired()) return;
    // When value reaches 0, the pending operation is taken out before finishDrop so a nested frame
    // cannot finish it twice.
    if (value <= 0) {
      dropRunning_ = false;
      auto operation = std::move(pendingDrop_);
      pendingDrop_.reset();
      if (operation && ownsDrag()) finishDrop(std::move(*operation));
    }
  }
  if (!alive.expired()) updateFramesWanted();
}

// The owner's call may throw or even destroy this list; the session ends
// either way, and a destroyed list has already ended it without a call.
void ItemListState::finishDrop(DropOperation operation) {
  if (!ownsDrag()) return;
  dropping_ = false;
  std::weak_ptr<bool> alive = alive_;
  auto* controller = dragDrop_;
  if (auto* move = std::get_if<SectionMoveOperation>(&operation)) {
    controller->cancelSession(owner_);
    if (alive.expired()) return;
    callOwner("the list's owner failed on a section move", [&] {
      if (callbacks_.onSectionMove) callbacks_.onSectionMove(*move);
    });
    return;
  }
  if (auto* move = std::get_if<ItemMoveOperation>(&operation)) {
    callOwner("the list's owner failed on a row move", [&] {
      if (callbacks_.onItemMove) callbacks_.onItemMove(*move);
    });
  } else if (auto* membership = std::get_if<ItemSectionMembershipDropOperation>(&operation)) {
    callOwner("the list's owner failed on a section change", [&] {
      if (callbacks_.onMembershipDrop) callbacks_.onMembershipDrop(*membership);
    });
  }
  if (!alive.expired() && ownsDrag()) dragDrop_->cancelSession(owner_);
}

// Clears all drop state and lets the view stop requesting frames if no auto-scroll is running.
void ItemListState::stopDropAnimation() {
  dropRunning_ = false;
  pendingDrop_.reset();
  dropping_ = false;
  updateFramesWanted();
}

// Frames are requested only while auto-scrolling or animating a drop.
void ItemListState::updateFramesWanted() { view_.setFramesWanted(autoScroll_.running() || dropRunning_); }

}  // namespace velmo
