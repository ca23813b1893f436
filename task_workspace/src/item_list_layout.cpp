/*
 * Flattens a list of sections into the lookup structures that selection and navigation use. The
 * flat order of item ids, and the order of keyboard stops (selectable headers and rows
 * interleaved), both follow section order and then item order inside each section. Maps from item
 * id and section id give constant-time access to an item's flat index, its section and its stop
 * index. OrderedItemIds keeps a list of ids in first-seen order with a set for membership tests.
 */
#include "velmo/task_workspace/item_list_selection.h"

namespace velmo {

// Builds stops with each selectable header placed just before its rows. Example: section A with a
// selectable header and items x and y, then section B without one and item z, gives stops [A, x,
// y, z] and itemIds [x, y, z], and x gets slot {index 0, section 0, stop 1}.
ItemListLayout::ItemListLayout(std::vector<SectionRecord> sections) : sections_(std::move(sections)) {
  std::size_t rows = 0;
  for (const auto& section : sections_) rows += section.itemIds.size();
  // The reserves use the counted rows plus one possible header per section, so the loop below does
  // not reallocate.
  items_.reserve(rows);
  itemIds_.reserve(rows);
  stops_.reserve(rows + sections_.size());
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const auto& section = sections_[s];
    sectionIndex_.emplace(section.id, s);
    if (section.hasSelectableHeader) {
      selectableSectionIds_.insert(section.id);
      sectionStopIndex_.emplace(section.id, stops_.size());
      stops_.push_back({section.id, true});
    }
    for (const auto& itemId : section.itemIds) {
      items_.emplace(itemId, ItemSlot{itemIds_.size(), s, stops_.size()});
      itemIds_.push_back(itemId);
      stops_.push_back({itemId, false});
    }
  }
}

ItemListLayout ItemListLayout::fromSections(const std::vector<ItemSection>& sections) {
  std::vector<SectionRecord> records;
  records.reserve(sections.size());
  for (const auto& section : sections) {
    // A header becomes a keyboard stop only when it is both shown and selectable; a hidden header
    // is never a stop, even in a selectable section.
    records.push_back({section.showsHeader && section.isSelectable, section.id, section.itemIds});
  }
  return ItemListLayout(std::move(records));
}

std::optional<std::size_t> ItemListLayout::indexOfItem(const std::string& itemId) const {
  auto it = items_.find(itemId);
  if (it == items_.end()) return std::nullopt;
  return it->second.index;
}

std::optional<std::size_t> ItemListLayout::indexOfSection(const std::string& sectionId) const {
  auto it = sectionIndex_.find(sectionId);
  if (it == sectionIndex_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> ItemListLayout::sectionIdOf(const std::string& itemId) const {
  auto it = items_.find(itemId);
  if (it == items_.end()) return std::nullopt;
  return sections_[it->second.section].id;
}

// Returns -1 rather than an optional, so callers can use it directly as a stop position that is
// "before the first stop".
int ItemListLayout::indexOfStop(const ItemListStop& stop) const {
  if (stop.isSection) {
    auto it = sectionStopIndex_.find(stop.id);
    return it == sectionStopIndex_.end() ? -1 : static_cast<int>(it->second);
  }
  auto it = items_.find(stop.id);
  return it == items_.end() ? -1 : static_cast<int>(it->second.stop);
}

// Finds the closest id in survivors by looking forward from the item first and only then backward,
// optionally keeping to one section. Example: itemIds [a, b, c, d], item b and survivors {a, d}
// give d. The item itself is never returned, and an item not in this layout gives nullopt.
std::optional<std::string> ItemListLayout::nearestSurvivor(const std::string& itemId,
                                                           const std::unordered_set<std::string>& survivors,
                                                           const std::optional<std::string>& withinSectionId) const {
  auto position = indexOfItem(itemId);
  if (!position) return std::nullopt;
  auto qualifies = [&](std::size_t i) {
    const auto& id = itemIds_[i];
    if (!survivors.contains(id)) return false;
    return !withinSectionId || sections_[items_.at(id).section].id == *withinSectionId;
  };
  for (std::size_t i = *position + 1; i < itemIds_.size(); ++i) {
    if (qualifies(i)) return itemIds_[i];
  }
  // Counts down from position-1 to 0; testing i-- > 0 stops the unsigned index before it wraps
  // below zero.
  for (std::size_t i = *position; i-- > 0;) {
    if (qualifies(i)) return itemIds_[i];
  }
  return std::nullopt;
}

// Keeps only the first occurrence of each id, so [a, b, a] becomes [a, b] with a set for
// contains().
OrderedItemIds::OrderedItemIds(const std::vector<std::string>& ids) {
  ids_.reserve(ids.size());
  for (const auto& id : ids) {
    if (index_.insert(id).second) ids_.push_back(id);
  }
}

}  // namespace velmo
