/*
 * Immutable value type for a list's cursor, range anchor and set of selected item ids, with
 * operations that return a new selection for each keyboard or pointer action. The cursor is either
 * an item or a section header, never both: a section cursor carries no anchor or selected items.
 * Methods that move through the list take an ItemListLayout and work on its stop order (headers
 * and rows) or its item order (rows only). reconcile and pruneToVisible carry a selection over to
 * a changed layout.
 */
#include "velmo/task_workspace/item_list_selection.h"

#include <algorithm>

namespace velmo {
namespace {

// Clamps into [0, size-1]; every caller checks for an empty list first, because a size of 0 would
// make the upper bound -1.
int clampIndex(long value, std::size_t size) {
  return static_cast<int>(std::clamp<long>(value, 0, static_cast<long>(size) - 1));
}

}  // namespace

// One shared empty set, so cleared selections point at the same object and operator== can finish
// on its pointer check.
const std::shared_ptr<const OrderedItemIds>& ItemListSelection::emptySet() {
  static const auto empty = std::make_shared<const OrderedItemIds>();
  return empty;
}

ItemListSelection::ItemListSelection(std::optional<std::string> cursorItemId, std::optional<std::string> cursorSectionId,
                                     std::optional<std::string> rangeAnchorItemId,
                                     const std::vector<std::string>& selectedItemIds) {
  // A section cursor wins over everything else: the item cursor, anchor and selected ids passed in
  // are all dropped.
  if (cursorSectionId) {
    cursorSectionId_ = std::move(cursorSectionId);
    return;
  }
  cursorItemId_ = std::move(cursorItemId);
  rangeAnchorItemId_ = std::move(rangeAnchorItemId);
  if (!selectedItemIds.empty()) selected_ = std::make_shared<const OrderedItemIds>(selectedItemIds);
}

ItemListSelection ItemListSelection::sectionCursor(std::string sectionId) {
  return ItemListSelection(std::nullopt, std::move(sectionId), std::nullopt, {});
}

// Compares selected ids as sets, so [a, b] and [b, a] are equal. Because OrderedItemIds removes
// duplicates, equal sizes plus every id of a being in b means the sets are identical.
bool operator==(const ItemListSelection& a, const ItemListSelection& b) {
  if (a.cursorItemId_ != b.cursorItemId_ || a.cursorSectionId_ != b.cursorSectionId_ ||
      a.rangeAnchorItemId_ != b.rangeAnchorItemId_ || a.selected_->size() != b.selected_->size()) {
    return false;
  }
  if (a.selected_ == b.selected_) return true;
  return std::ranges::all_of(a.selected_->ids(), [&](const std::string& id) { return b.selected_->contains(id); });
}

int ItemListSelection::indexOfCursor(const ItemListLayout& layout) const {
  if (cursorSectionId_) return layout.indexOfStop({*cursorSectionId_, true});
  if (cursorItemId_) return layout.indexOfStop({*cursorItemId_, false});
  return -1;
}

// A single selected row, with the cursor and anchor both on it.
ItemListSelection ItemListSelection::replace(const std::string& itemId) {
  return ItemListSelection(itemId, std::nullopt, itemId, {itemId});
}

ItemListSelection ItemListSelection::clearSelection() const {
  ItemListSelection copy = *this;
  copy.selected_ = emptySet();
  return copy;
}

// Adds or removes the row while keeping the order of the others. The cursor and anchor move to the
// toggled row even when it was just deselected.
ItemListSelection ItemListSelection::toggle(const std::string& itemId) const {
  std::vector<std::string> selected;
  if (isSelected(itemId)) {
    for (const auto& id : selectedItemIds()) {
      if (id != itemId) selected.push_back(id);
    }
  } else {
    selected = selectedItemIds();
    selected.push_back(itemId);
  }
  return ItemListSelection(itemId, std::nullopt, itemId, selected);
}

// Pressing on a row that is already selected keeps the whole selection, so the drag carries every
// selected row; only the cursor and anchor move to the pressed row.
ItemListSelection ItemListSelection::selectForDrag(const std::string& itemId) const {
  if (!isSelected(itemId)) return replace(itemId);
  ItemListSelection copy = *this;
  copy.cursorSectionId_.reset();
  copy.cursorItemId_ = itemId;
  copy.rangeAnchorItemId_ = itemId;
  return copy;
}

// Returns the inclusive run between the two ids in layout order, whichever one comes first.
// Example: ids [a, b, c, d], anchor d and item b give [b, c, d]. If either id is missing from the
// layout, only the item is returned.
std::vector<std::string> rangeItemIds(const std::string& anchor, const std::string& itemId,
                                      const ItemListLayout& layout) {
  auto from = layout.indexOfItem(anchor);
  auto to = layout.indexOfItem(itemId);
  if (!from || !to) return {itemId};
  const auto& ids = layout.itemIds();
  auto [low, high] = std::minmax(*from, *to);
  return {ids.begin() + static_cast<long>(low), ids.begin() + static_cast<long>(high) + 1};
}

ItemListSelection ItemListSelection::rangeTo(const std::string& itemId, const ItemListLayout& layout) const {
  // The anchor falls back from the stored anchor to the cursor and then to the item itself.
  // Because the stored anchor is kept, repeated shift-clicks all pivot around the same row.
  const std::string anchor = rangeAnchorItemId_.value_or(cursorItemId_.value_or(itemId));
  return ItemListSelection(itemId, std::nullopt, anchor, rangeItemIds(anchor, itemId, layout));
}

ItemListSelection ItemListSelection::selectAll(const ItemListLayout& layout) const {
  const auto& ids = layout.itemIds();
  if (ids.empty()) return clearSelection();
  // A cursor that is no longer in the layout is moved to the first row. The anchor is kept as
  // stored and falls back to the first row only when there is none.
  auto cursor = cursorItemId_ && layout.containsItem(*cursorItemId_) ? *cursorItemId_ : ids.front();
  auto anchor = rangeAnchorItemId_.value_or(ids.front());
  return ItemListSelection(cursor, std::nullopt, anchor, ids);
}

ItemListSelection ItemListSelection::select(const ItemListStop& stop) {
  return stop.isSection ? sectionCursor(stop.id) : replace(stop.id);
}

ItemListSelection ItemListSelection::move(int delta, const ItemListLayout& layout) const {
  const auto& stops = layout.stops();
  if (stops.empty() || delta == 0) return *this;
  int base = indexOfCursor(layout);
  // With no cursor, moving forward starts from -1 so that +1 lands on stop 0, and moving back
  // starts from 0, which also clamps to stop 0. Example: with 4 stops and the cursor on stop 3, +1
  // clamps to 3 and stays on the last stop.
  if (base < 0) base = delta > 0 ? -1 : 0;
  return select(stops[static_cast<std::size_t>(clampIndex(long{base} + delta, stops.size()))]);
}

ItemListSelection ItemListSelection::moveToEdge(int delta, const ItemListLayout& layout) const {
  const auto& stops = layout.stops();
  if (stops.empty()) return *this;
  // Any delta that is not negative, including 0, goes to the last stop.
  return select(delta < 0 ? stops.front() : stops.back());
}

ItemListSelection ItemListSelection::moveSection(int delta, const ItemListLayout& layout) const {
  const auto& stops = layout.stops();
  auto isSectionStop = [](const ItemListStop& stop) { return stop.isSection; };
  if (delta == 0 || std::ranges::none_of(stops, isSectionStop)) return *this;
  const int cursor = indexOfCursor(layout);
  if (cursor < 0) {
    // The none_of check above guarantees that both searches find a header. With no cursor, moving
    // up picks the last header and moving down picks the first.
    if (delta < 1) return select(*std::ranges::find_if(stops.rbegin(), stops.rend(), isSectionStop));
    return select(*std::ranges::find_if(stops, isSectionStop));
  }
  const int step = delta > 0 ? 1 : -1;
  // Walks stop by stop, skipping rows, to the next header in the chosen direction; if there is
  // none, the selection is returned unchanged.
  for (int i = cursor + step; i >= 0 && i < static_cast<int>(stops.size()); i += step) {
    if (stops[static_cast<std::size_t>(i)].isSection) return select(stops[static_cast<std::size_t>(i)]);
  }
  return *this;
}

ItemListSelection ItemListSelection::extend(int delta, const ItemListLayout& layout) const {
  const auto& ids = layout.itemIds();
  if (ids.empty() || delta == 0) return *this;
  // The usual case extends a range from the anchor to the neighbouring row in item order, so
  // headers are skipped. Example: cursor on item index 2, delta -1, gives rangeTo(ids[1]).
  if (cursorItemId_) {
    if (auto position = layout.indexOfItem(*cursorItemId_)) {
      const auto target = clampIndex(static_cast<long>(*position) + delta, ids.size());
      return rangeTo(ids[static_cast<std::size_t>(target)], layout);
    }
  }
  // Reached when the cursor is a header or an unknown id. From a header the walk selects the
  // nearest row in the given direction as a single selection: down gives the section's first row,
  // up gives the last row of the section before.
  const int cursor = indexOfCursor(layout);
  if (cursor < 0) return replace(ids.front());
  const auto& stops = layout.stops();
  const int step = delta > 0 ? 1 : -1;
  for (int i = cursor + step; i >= 0 && i < static_cast<int>(stops.size()); i += step) {
    if (!stops[static_cast<std::size_t>(i)].isSection) return replace(stops[static_cast<std::size_t>(i)].id);
  }
  return *this;
}

ItemListSelection ItemListSelection::reconcile(const ItemListLayout& newLayout, const ItemListLayout& oldLayout) const {
  // A section cursor survives only while its header is still a selectable stop; otherwise the
  // selection empties.
  if (cursorSectionId_) {
    return newLayout.isSelectableSection(*cursorSectionId_) ? *this : ItemListSelection();
  }
  std::vector<std::string> kept;
  for (const auto& id : selectedItemIds()) {
    if (newLayout.containsItem(id)) kept.push_back(id);
  }
  if (cursorItemId_ && !newLayout.containsItem(*cursorItemId_)) {
    // If the cursor row vanished but some selected rows remain, the cursor goes to the earliest of
    // them in the new order, and the anchor is kept if it still exists.
    if (!kept.empty()) {
      // The first kept row in the new layout's order takes the cursor.
      const auto first = *std::ranges::min_element(
          kept, {}, [&](const std::string& id) { return *newLayout.indexOfItem(id); });
      auto anchor = rangeAnchorItemId_ && newLayout.containsItem(*rangeAnchorItemId_) ? *rangeAnchorItemId_ : first;
      return ItemListSelection(first, std::nullopt, anchor, kept);
    }
    const bool cursorWasSelected = isSelected(*cursorItemId_);
    const auto oldSection = oldLayout.sectionIdOf(*cursorItemId_);
    const std::unordered_set<std::string> survivors(newLayout.itemIds().begin(), newLayout.itemIds().end());
    // With nothing selected left, the cursor moves to the nearest row that remains, searched in
    // the old order and first within its old section. Example: old [a, b | c], new [a | c], cursor
    // b: c lies in another section, so a is chosen.
    auto survivor = oldLayout.nearestSurvivor(*cursorItemId_, survivors, oldSection);
    if (!survivor) {
      // A selected cursor with no surviving neighbour in its section falls back to that section's
      // header when the header is still selectable, before any search across sections.
      if (cursorWasSelected && oldSection && newLayout.isSelectableSection(*oldSection)) {
        return sectionCursor(*oldSection);
      }
      survivor = oldLayout.nearestSurvivor(*cursorItemId_, survivors);
      if (!survivor) return ItemListSelection();
    }
    // A selected cursor passes its selection to the survivor; an unselected one moves the cursor
    // alone and leaves the selection empty.
    if (cursorWasSelected) return replace(*survivor);
    return ItemListSelection(*survivor, std::nullopt, *survivor, {});
  }
  // Reached when the cursor still exists or there is none; rows that no longer exist are dropped
  // and the anchor falls back to the cursor.
  auto anchor = rangeAnchorItemId_ && newLayout.containsItem(*rangeAnchorItemId_) ? rangeAnchorItemId_ : cursorItemId_;
  return ItemListSelection(cursorItemId_, std::nullopt, anchor, kept);
}

// Drops ids not in the layout and always drops any section cursor. An anchor that has gone falls
// back to the cursor.
ItemListSelection ItemListSelection::pruneToVisible(const ItemListLayout& layout) const {
  auto visible = [&](const std::optional<std::string>& id) { return id && layout.containsItem(*id); };
  auto cursor = visible(cursorItemId_) ? cursorItemId_ : std::nullopt;
  auto anchor = visible(rangeAnchorItemId_) ? rangeAnchorItemId_ : cursor;
  std::vector<std::string> selected;
  for (const auto& id : selectedItemIds()) {
    if (layout.containsItem(id)) selected.push_back(id);
  }
  return ItemListSelection(cursor, std::nullopt, anchor, selected);
}

}  // namespace velmo
