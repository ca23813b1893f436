/*
 * Pure helpers for drag-and-drop reordering of items and sections, with no shared state between
 * calls. The drag starts by choosing the dragged ids and a starting insertion index. A pointer y
 * is then mapped to a section and index, either from per-row midpoints or from boundaries recorded
 * when the drag began. The final index is turned into a move operation, or into nothing when the
 * resulting order would equal the current one.
 */
#include "velmo/task_workspace/item_reorder.h"

#include <algorithm>
#include <unordered_set>

namespace velmo {
namespace {

std::unordered_set<std::string> setOf(const std::vector<std::string>& ids) { return {ids.begin(), ids.end()}; }

// Limits the index to 0..size inclusive; size means append at the end.
int clampedIndex(int index, std::size_t size) { return std::clamp(index, 0, static_cast<int>(size)); }

}  // namespace

std::vector<std::string> draggedItemIdsForAnchor(const std::string& anchorId, const std::vector<std::string>& itemIds,
                                                 const std::vector<std::string>& selectedIds) {
  const auto selected = setOf(selectedIds);
  // An anchor outside the selection drags alone; otherwise every selected id is dragged, in
  // itemIds order rather than selection order.
  if (!selected.contains(anchorId)) return {anchorId};
  std::vector<std::string> dragged;
  for (const auto& id : itemIds) {
    if (selected.contains(id)) dragged.push_back(id);
  }
  return dragged;
}

int initialInsertionIndex(const std::vector<std::string>& draggedIds, const std::vector<std::string>& sectionItemIds) {
  const auto dragged = setOf(draggedIds);
  for (std::size_t i = 0; i < sectionItemIds.size(); ++i) {
    // The first dragged item's position in the section; the section size if none of them is there.
    if (dragged.contains(sectionItemIds[i])) return static_cast<int>(i);
  }
  return static_cast<int>(sectionItemIds.size());
}

std::optional<ListInsertionTarget> insertionTargetForY(const std::vector<SectionInsertionSlot>& slots, double y) {
  if (slots.empty()) return std::nullopt;
  const SectionInsertionSlot* chosen = &slots.front();
  for (const auto& slot : slots) {
    // Relies on slots being sorted by top: picks the last slot starting at or above y, or the
    // first slot when y is above all of them.
    if (slot.top > y) break;
    chosen = &slot;
  }
  // A pointer exactly on a row's middle counts as below it.
  const auto below = std::ranges::find_if(chosen->itemMidYs, [y](double middle) { return middle > y; });
  // The index is the count of midpoints at or above y; midpoints 10, 30, 50 with y = 30 give 2.
  return ListInsertionTarget{chosen->sectionId, static_cast<int>(below - chosen->itemMidYs.begin())};
}

int sectionInsertionIndexForY(const SectionInsertionSnapshot& snapshot, double scrollOffset, double y) {
  if (snapshot.boundaries.empty()) return snapshot.initialIndex;
  // Boundaries were measured at the start; they move up as the list scrolls down.
  const double shift = scrollOffset - snapshot.scrollOffset;
  for (const auto& boundary : snapshot.boundaries) {
    // A boundary recorded at y = 100 with scroll 0 sits at 60 once scrolled to 40, so a pointer at
    // 70 is past it.
    if (boundary.y - shift > y) return boundary.index;
  }
  return snapshot.trailingIndex;
}

std::optional<ItemMoveOperation> computeItemReorder(int insertionIndex, const std::string& sectionId,
                                                    const std::vector<std::string>& draggedIds,
                                                    const std::vector<std::string>& itemIds,
                                                    const std::vector<std::string>& sectionItemIds) {
  const auto dragged = setOf(draggedIds);
  std::vector<std::string> moved;
  for (const auto& id : itemIds) {
    if (dragged.contains(id)) moved.push_back(id);
  }
  // Dragged ids that are absent from itemIds produce no move.
  if (moved.empty()) return std::nullopt;
  const auto movedSet = setOf(moved);
  std::vector<std::string> rest;
  for (const auto& id : sectionItemIds) {
    if (!movedSet.contains(id)) rest.push_back(id);
  }
  // The index counts positions in the section once the moved items are taken out: section a, b, c
  // moving b to 2 gives rest a, c, then a, c, b.
  const int index = clampedIndex(insertionIndex, rest.size());
  std::vector<std::string> result(rest.begin(), rest.begin() + index);
  result.insert(result.end(), moved.begin(), moved.end());
  result.insert(result.end(), rest.begin() + index, rest.end());
  // A move that leaves the order unchanged produces no operation.
  if (result == sectionItemIds) return std::nullopt;
  return ItemMoveOperation{std::move(moved), sectionId, index};
}

std::optional<SectionMoveOperation> computeSectionReorder(int insertionIndex, const std::string& sectionId,
                                                          const std::vector<std::string>& sectionIds) {
  // A section id that is not in the list produces no move.
  if (std::ranges::find(sectionIds, sectionId) == sectionIds.end()) return std::nullopt;
  std::vector<std::string> rest;
  for (const auto& id : sectionIds) {
    if (id != sectionId) rest.push_back(id);
  }
  const int index = clampedIndex(insertionIndex, rest.size());
  std::vector<std::string> result(rest.begin(), rest.begin() + index);
  result.push_back(sectionId);
  result.insert(result.end(), rest.begin() + index, rest.end());
  if (result == sectionIds) return std::nullopt;
  return SectionMoveOperation{sectionId, index};
}

}  // namespace velmo
