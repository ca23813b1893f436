#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmo {

// One section of an item list, its rows given by id.
struct ItemSection {
  std::string id;
  std::string title;
  std::vector<std::string> itemIds;
  bool showsHeader = true;
  bool canReorder = false;
  bool acceptsMembershipDrop = false;
  bool isSelectable = false;
  friend bool operator==(const ItemSection&, const ItemSection&) = default;
};

// A place the keyboard cursor can rest on: a selectable header or a row.
struct ItemListStop {
  std::string id;
  bool isSection = false;
  friend bool operator==(const ItemListStop&, const ItemListStop&) = default;
};

// The navigation order of a list, with the indexes every lookup goes
// through: built once per sections value, never searched row by row.
class ItemListLayout {
 public:
  struct SectionRecord {
    bool hasSelectableHeader = false;
    std::string id;
    std::vector<std::string> itemIds;
  };

  ItemListLayout() = default;
  explicit ItemListLayout(std::vector<SectionRecord> sections);
  static ItemListLayout fromSections(const std::vector<ItemSection>& sections);

  const std::vector<std::string>& itemIds() const { return itemIds_; }
  const std::vector<ItemListStop>& stops() const { return stops_; }
  const std::vector<SectionRecord>& sections() const { return sections_; }

  bool containsItem(const std::string& itemId) const { return items_.contains(itemId); }
  bool isSelectableSection(const std::string& sectionId) const { return selectableSectionIds_.contains(sectionId); }
  // Position of the row among all rows, or none.
  std::optional<std::size_t> indexOfItem(const std::string& itemId) const;
  // Position of the section among the sections, or none.
  std::optional<std::size_t> indexOfSection(const std::string& sectionId) const;
  std::optional<std::string> sectionIdOf(const std::string& itemId) const;
  // -1 when the stop is not in the layout.
  int indexOfStop(const ItemListStop& stop) const;

  // The row nearest to `itemId` that is among `survivors`: those after it
  // first, nearest first, then those before it.
  std::optional<std::string> nearestSurvivor(const std::string& itemId,
                                             const std::unordered_set<std::string>& survivors,
                                             const std::optional<std::string>& withinSectionId = std::nullopt) const;

 private:
  std::vector<SectionRecord> sections_;
  std::vector<std::string> itemIds_;
  std::vector<ItemListStop> stops_;
  std::unordered_set<std::string> selectableSectionIds_;
  // One lookup per row: its position, its section's and its stop's.
  struct ItemSlot {
    std::size_t index;
    std::size_t section;
    std::size_t stop;
  };
  std::unordered_map<std::string, ItemSlot> items_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;
  std::unordered_map<std::string, std::size_t> sectionStopIndex_;
};

// Row ids in the order they were added, with constant-time membership.
class OrderedItemIds {
 public:
  OrderedItemIds() = default;
  explicit OrderedItemIds(const std::vector<std::string>& ids);
  bool contains(const std::string& id) const { return index_.contains(id); }
  const std::vector<std::string>& ids() const { return ids_; }
  std::size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }

 private:
  std::vector<std::string> ids_;
  std::unordered_set<std::string> index_;
};

// The cursor, range anchor and selected rows of a list. A section cursor
// stands alone: with it there is no cursor row, anchor or selected row.
class ItemListSelection {
 public:
  ItemListSelection() = default;
  ItemListSelection(std::optional<std::string> cursorItemId, std::optional<std::string> cursorSectionId,
                    std::optional<std::string> rangeAnchorItemId, const std::vector<std::string>& selectedItemIds);
  static ItemListSelection sectionCursor(std::string sectionId);

  const std::optional<std::string>& cursorItemId() const { return cursorItemId_; }
  const std::optional<std::string>& cursorSectionId() const { return cursorSectionId_; }
  const std::optional<std::string>& rangeAnchorItemId() const { return rangeAnchorItemId_; }
  const std::vector<std::string>& selectedItemIds() const { return selected_->ids(); }
  bool isSelected(const std::string& id) const { return selected_->contains(id); }
  bool isCursor(const std::string& id) const { return cursorItemId_ == id; }
  bool isEmpty() const { return !cursorItemId_ && !cursorSectionId_ && !rangeAnchorItemId_ && selected_->empty(); }

  // Equal when cursor, section cursor and anchor are equal and the selected
  // ids are the same set.
  friend bool operator==(const ItemListSelection& a, const ItemListSelection& b);

  static ItemListSelection replace(const std::string& itemId);
  ItemListSelection clearSelection() const;
  ItemListSelection toggle(const std::string& itemId) const;
  ItemListSelection selectForDrag(const std::string& itemId) const;
  ItemListSelection rangeTo(const std::string& itemId, const ItemListLayout& layout) const;
  ItemListSelection selectAll(const ItemListLayout& layout) const;
  ItemListSelection move(int delta, const ItemListLayout& layout) const;
  ItemListSelection moveToEdge(int delta, const ItemListLayout& layout) const;
  ItemListSelection moveSection(int delta, const ItemListLayout& layout) const;
  ItemListSelection extend(int delta, const ItemListLayout& layout) const;

  // Keeps the user's place when the sections change.
  ItemListSelection reconcile(const ItemListLayout& newLayout, const ItemListLayout& oldLayout) const;
  // Keeps only what is on the page; drops a section cursor.
  ItemListSelection pruneToVisible(const ItemListLayout& layout) const;

  int indexOfCursor(const ItemListLayout& layout) const;

 private:
  static ItemListSelection select(const ItemListStop& stop);

  std::optional<std::string> cursorItemId_;
  std::optional<std::string> cursorSectionId_;
  std::optional<std::string> rangeAnchorItemId_;
  std::shared_ptr<const OrderedItemIds> selected_ = emptySet();

  static const std::shared_ptr<const OrderedItemIds>& emptySet();
};

// Every id from the lower to the higher position of the two, in list order;
// `itemId` alone when either is not in the list.
std::vector<std::string> rangeItemIds(const std::string& anchor, const std::string& itemId,
                                      const ItemListLayout& layout);

}  // namespace velmo
