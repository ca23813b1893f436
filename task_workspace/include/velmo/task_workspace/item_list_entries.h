#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "velmo/task_workspace/drag_session.h"
#include "velmo/task_workspace/item_list_selection.h"

namespace velmo {

enum class ItemListEntryKind {
  sectionSeparator,
  sectionHeader,
  itemRow,
  sectionFooter,
  sectionInsertionGap,
  sectionInsertionSpacer,
  trailingSectionInsertionSpacer,
  trailingSectionInsertionGap,
};

inline constexpr const char* kSectionInsertionPlaceholderKey = "ItemList.sectionInsertionPlaceholder";

// The animation a row plays: growing in once, or fading out.
enum class RowAnimation { none, entry, exit };

// A place where a drop would land. Closed gaps have no height.
struct InsertionGap {
  double height = 0;
  bool active = false;
  bool animateCollapse = true;
  bool showsPlaceholder = false;
  std::string placeholderKey;
  bool isDropTarget = false;  // the open gap while the drop animates into it
  friend bool operator==(const InsertionGap&, const InsertionGap&) = default;
};

// One child of the list. Item insertion gaps live with the row below them
// (and the trailing one with the footer), so a list of n rows has about n
// entries, not 2n. A dragged row stays an entry marked as a placeholder: it
// keeps its state while it shows nothing.
struct ItemListEntry {
  ItemListEntryKind kind = ItemListEntryKind::itemRow;
  std::string id;
  std::string sectionId;
  bool inDraggedSection = false;
  bool isPlaceholder = false;
  RowAnimation animation = RowAnimation::none;
  // Rows: the position among the section's rows that are not dragged.
  int visibleIndex = -1;
  InsertionGap gap;
  // Separators and spacers: their height and whether they are open.
  double height = 0;
  bool visible = true;
  bool animateCollapse = true;

  // Unique in a list: the kind's name, ":" and the id.
  std::string key() const;
  friend bool operator==(const ItemListEntry&, const ItemListEntry&) = default;
};

// What the entries need to know of a drag this list owns.
struct ItemListOwnedDrag {
  DragKind kind = DragKind::items;
  std::unordered_set<std::string> draggedIds;
  std::optional<ListHoverTarget> hover;
  double extent = 0;
  bool hasDrop = false;  // an item drop operation, or a section move, exists
  bool dropping = false;
};

std::vector<ItemListEntry> buildItemListEntries(const std::vector<ItemSection>& sections, double sectionSpacing,
                                                const ItemListOwnedDrag* drag);

// Whether both sequences have the same keys in the same order.
bool sameEntryKeys(const std::vector<ItemListEntry>& a, const std::vector<ItemListEntry>& b);

// The smallest edits that turn one key sequence into another: removes
// (from the back), then moves and inserts in the new order. Entries that
// keep their relative order (the longest such run) never move.
struct EntryEdit {
  enum class Kind { remove, insert, move };
  Kind kind;
  // remove: first index; move: the element's index before the move;
  // insert: where the inserted keys stand in the new sequence.
  int from = 0;
  int to = 0;     // insert: first index; move: its index after the move
  int count = 1;  // remove and insert
  friend bool operator==(const EntryEdit&, const EntryEdit&) = default;
};

std::vector<EntryEdit> planEntryEdits(const std::vector<std::string>& oldKeys, const std::vector<std::string>& newKeys);

// "1 task", "0 tasks".
std::string sectionTaskCountText(int count);

}  // namespace velmo
