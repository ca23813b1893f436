/*
 * Turns sections of item ids into the flat run of entries an item list draws, and plans how to
 * turn one run of entries into another. During an items drag, the hovered section's rows and
 * footer carry an open insertion gap, and one of them marks where the drop lands. During a section
 * drag, every undragged section is preceded by its own insertion gap and spacer, with a trailing
 * pair at the end. planEntryEdits compares entry keys and produces removals, insertions and moves
 * that leave the longest run of entries already in order untouched.
 */
#include "velmo/task_workspace/item_list_entries.h"

#include <algorithm>
#include <unordered_map>

namespace velmo {
namespace {

// The name forms the first half of key(). A section's header and footer share the section id, so
// this is what gives them different keys.
const char* kindName(ItemListEntryKind kind) {
  switch (kind) {
    case ItemListEntryKind::sectionSeparator: return "sectionSeparator";
    case ItemListEntryKind::sectionHeader: return "sectionHeader";
    case ItemListEntryKind::itemRow: return "itemRow";
    case ItemListEntryKind::sectionFooter: return "sectionFooter";
    case ItemListEntryKind::sectionInsertionGap: return "sectionInsertionGap";
    case ItemListEntryKind::sectionInsertionSpacer: return "sectionInsertionSpacer";
    case ItemListEntryKind::trailingSectionInsertionSpacer: return "trailingSectionInsertionSpacer";
    case ItemListEntryKind::trailingSectionInsertionGap: return "trailingSectionInsertionGap";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

ItemListEntry makeEntry(ItemListEntryKind kind, std::string id, std::string sectionId) {
  ItemListEntry entry;
  entry.kind = kind;
  entry.id = std::move(id);
  entry.sectionId = std::move(sectionId);
  return entry;
}

ItemListEntry separator(ItemListEntryKind kind, const std::string& id, double height, bool visible,
                        bool animateCollapse) {
  // A separator's section is its own id.
  auto entry = makeEntry(kind, id, id);
  entry.height = height;
  entry.visible = visible;
  entry.animateCollapse = animateCollapse;
  return entry;
}

void appendItemSection(std::vector<ItemListEntry>& entries, const ItemSection& section,
                       const ItemListOwnedDrag* drag) {
  entries.push_back(makeEntry(ItemListEntryKind::sectionHeader, section.id, section.id));
  const bool itemsDrag = drag && drag->kind == DragKind::items;
  // Gaps open only in the hovered section, and only during an items drag that has a drop.
  const bool droppable = itemsDrag && drag->hasDrop && drag->hover && drag->hover->sectionId == section.id;
  InsertionGap closed;
  // Every row and the footer of a droppable section get the open gap, so they all reserve the
  // dragged extent. Only one of them is made active.
  InsertionGap open = closed;
  if (droppable) {
    open.height = drag->extent;
    open.showsPlaceholder = true;
  }
  bool activated = false;
  int notDragged = 0;
  for (const auto& itemId : section.itemIds) {
    auto row = makeEntry(ItemListEntryKind::itemRow, itemId, section.id);
    const bool dragged = itemsDrag && drag->draggedIds.contains(itemId);
    row.isPlaceholder = dragged;
    row.gap = droppable ? open : closed;
    // The hover index counts undragged rows only. The gap goes on the first row reached once that
    // many undragged rows lie before it, which can be a dragged placeholder. Example: with rows a,
    // b, c, b dragged and index 1, notDragged is 1 at b, so b's gap is active, directly before c.
    if (droppable && !activated && notDragged == drag->hover->index) {
      row.gap.active = true;
      row.gap.isDropTarget = drag->dropping;
      activated = true;
    }
    // visibleIndex numbers undragged rows only. Dragged rows keep their place as placeholders
    // without one.
    if (!dragged) row.visibleIndex = notDragged++;
    entries.push_back(std::move(row));
  }
  auto footer = makeEntry(ItemListEntryKind::sectionFooter, section.id, section.id);
  footer.gap = droppable ? open : closed;
  // An index equal to the number of undragged rows lands on the footer. A larger index activates
  // nothing.
  if (droppable && !activated && drag->hover->index == notDragged) {
    footer.gap.active = true;
    footer.gap.isDropTarget = drag->dropping;
  }
  entries.push_back(std::move(footer));
}

// A dragged section stays in place, marked, with no gaps of its own.
void appendDraggedSection(std::vector<ItemListEntry>& entries, const ItemSection& section) {
  auto header = makeEntry(ItemListEntryKind::sectionHeader, section.id, section.id);
  header.inDraggedSection = true;
  entries.push_back(header);
  for (const auto& itemId : section.itemIds) {
    auto row = makeEntry(ItemListEntryKind::itemRow, itemId, section.id);
    row.inDraggedSection = true;
    entries.push_back(std::move(row));
  }
  auto footer = makeEntry(ItemListEntryKind::sectionFooter, section.id, section.id);
  footer.inDraggedSection = true;
  entries.push_back(std::move(footer));
}

std::vector<ItemListEntry> buildSectionDragEntries(const std::vector<ItemSection>& sections, double sectionSpacing,
                                                   const ItemListOwnedDrag& drag) {
  std::vector<ItemListEntry> entries;
  // With no hover, -1 matches no section, so no gap opens.
  const int hoverIndex = drag.hover ? drag.hover->index : -1;
  auto gap = [&](ItemListEntryKind kind, const std::string& id, bool active) {
    auto entry = makeEntry(kind, id, id);
    entry.gap = {drag.extent, active, false, true, kSectionInsertionPlaceholderKey, active && drag.dropping};
    return entry;
  };
  bool activated = false;
  int others = 0;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const auto& section = sections[i];
    // Separators stand between all sections, whether dragged or not.
    if (i > 0) entries.push_back(separator(ItemListEntryKind::sectionSeparator, section.id, sectionSpacing, true, true));
    if (drag.draggedIds.contains(section.id)) {
      appendDraggedSection(entries, section);
      continue;
    }
    // The hover index counts undragged sections only, and just the first match opens.
    const bool active = drag.hasDrop && !activated && others == hoverIndex;
    activated = activated || active;
    entries.push_back(gap(ItemListEntryKind::sectionInsertionGap, section.id, active));
    // The spacer shows only next to the active gap.
    entries.push_back(separator(ItemListEntryKind::sectionInsertionSpacer, section.id, sectionSpacing, active, false));
    // Items get no drag state while a section is dragged.
    appendItemSection(entries, section, nullptr);
    ++others;
  }
  // Hovering past the last undragged section opens the trailing pair, whose entries have an empty
  // id.
  const bool trailing = drag.hasDrop && !activated && hoverIndex == others;
  entries.push_back(separator(ItemListEntryKind::trailingSectionInsertionSpacer, "", sectionSpacing, trailing, false));
  entries.push_back(gap(ItemListEntryKind::trailingSectionInsertionGap, "", trailing));
  return entries;
}

}  // namespace

// A key is the kind name, a colon and the id, so an item row's key is "itemRow:" followed by its
// id.
std::string ItemListEntry::key() const { return std::string(kindName(kind)) + ":" + id; }

std::vector<ItemListEntry> buildItemListEntries(const std::vector<ItemSection>& sections, double sectionSpacing,
                                                const ItemListOwnedDrag* drag) {
  // A section drag gets its own layout. An items drag, or no drag, goes through appendItemSection.
  if (drag && drag->kind == DragKind::section) return buildSectionDragEntries(sections, sectionSpacing, *drag);
  std::vector<ItemListEntry> entries;
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i > 0) {
      entries.push_back(
          separator(ItemListEntryKind::sectionSeparator, sections[i].id, sectionSpacing, true, true));
    }
    appendItemSection(entries, sections[i], drag);
  }
  return entries;
}

namespace {

// Indexes (into `positions`) of one longest strictly increasing run.
std::vector<std::size_t> longestIncreasingRun(const std::vector<std::size_t>& positions) {
  // tails[k] holds the index of the smallest tail among increasing runs of length k+1, and
  // lower_bound keeps the run strictly increasing. Example: for positions 2, 0, 1, 3, tails ends
  // as indexes 1, 2, 3, and the run covers positions 0, 1, 3.
  std::vector<std::size_t> tails;     // index into positions of the run's tail, per length
  std::vector<long> previous(positions.size(), -1);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    auto it = std::lower_bound(tails.begin(), tails.end(), positions[i],
                               [&](std::size_t tail, std::size_t value) { return positions[tail] < value; });
    if (it != tails.begin()) previous[i] = static_cast<long>(*(it - 1));
    if (it == tails.end()) {
      tails.push_back(i);
    } else {
      *it = i;
    }
  }
  std::vector<std::size_t> run;
  // Follows the previous links back from the tail of the longest run, then reverses them into
  // order. An empty input gives an empty run.
  for (long i = tails.empty() ? -1 : static_cast<long>(tails.back()); i >= 0; i = previous[static_cast<std::size_t>(i)]) {
    run.push_back(static_cast<std::size_t>(i));
  }
  std::ranges::reverse(run);
  return run;
}

}  // namespace

std::vector<EntryEdit> planEntryEdits(const std::vector<std::string>& oldKeys, const std::vector<std::string>& newKeys) {
  std::vector<EntryEdit> edits;
  // Equal key lists need no edits.
  if (oldKeys == newKeys) return edits;
  std::unordered_map<std::string, std::size_t> newIndex;
  newIndex.reserve(newKeys.size());
  // emplace keeps the first position of a key that appears twice.
  for (std::size_t i = 0; i < newKeys.size(); ++i) newIndex.emplace(newKeys[i], i);

  // Removes, from the back so indexes stay valid, in runs.
  std::vector<std::string> working;
  working.reserve(oldKeys.size());
  for (std::size_t i = oldKeys.size(); i-- > 0;) {
    if (newIndex.contains(oldKeys[i])) continue;
    // Going backwards, a removed index just before the last removal extends that run downward.
    // Example: old a, b, c, d and new a, d give one removal from 1 with count 2.
    if (!edits.empty() && edits.back().from == static_cast<int>(i) + 1) {
      edits.back().from = static_cast<int>(i);
      ++edits.back().count;
    } else {
      edits.push_back({EntryEdit::Kind::remove, static_cast<int>(i), 0, 1});
    }
  }
  // working now mirrors the list after the removals: the kept keys in their old order.
  for (const auto& key : oldKeys) {
    if (newIndex.contains(key)) working.push_back(key);
  }

  // Kept entries in their longest run of unchanged order stay where they are.
  std::vector<std::size_t> positions;
  positions.reserve(working.size());
  for (const auto& key : working) positions.push_back(newIndex.at(key));
  std::unordered_set<std::string> stable;
  // Kept entries whose new positions already increase stay put. Every other entry is moved or
  // inserted.
  for (auto i : longestIncreasingRun(positions)) stable.insert(working[i]);
  std::unordered_set<std::string> kept(working.begin(), working.end());

  // Every other entry goes right after its predecessor in the new order.
  for (std::size_t i = 0; i < newKeys.size(); ++i) {
    const auto& key = newKeys[i];
    if (stable.contains(key)) continue;
    int target = 0;
    if (i > 0) {
      // Keys are visited in new order, so the predecessor is already in working, at its final
      // place relative to the entries before it.
      auto predecessor = std::ranges::find(working, newKeys[i - 1]);
      target = static_cast<int>(predecessor - working.begin()) + 1;
    }
    if (!kept.contains(key)) {
      working.insert(working.begin() + target, key);
      // An insertion right after the previous insertion extends it, so consecutive new entries
      // become one edit. An insert's from records its index in the new order.
      if (!edits.empty() && edits.back().kind == EntryEdit::Kind::insert &&
          edits.back().to + edits.back().count == target) {
        ++edits.back().count;
      } else {
        edits.push_back({EntryEdit::Kind::insert, static_cast<int>(i), target, 1});
      }
      continue;
    }
    // Example: for old a, b, c and new c, a, b, a and b are stable, and c moves from 2 to 0 in one
    // edit.
    const int from = static_cast<int>(std::ranges::find(working, key) - working.begin());
    if (from < target) --target;  // the element leaves a hole before its new place
    if (from == target) continue;
    working.erase(working.begin() + from);
    working.insert(working.begin() + target, key);
    edits.push_back({EntryEdit::Kind::move, from, target, 1});
  }
  return edits;
}

bool sameEntryKeys(const std::vector<ItemListEntry>& a, const std::vector<ItemListEntry>& b) {
  // Compares what key() compares without building strings. Lists of different length are never
  // equal.
  return std::ranges::equal(a, b, [](const ItemListEntry& x, const ItemListEntry& y) {
    return x.kind == y.kind && x.id == y.id;
  });
}

// 1 gives "1 task", while 0 and 2 give "0 tasks" and "2 tasks".
std::string sectionTaskCountText(int count) { return std::to_string(count) + (count == 1 ? " task" : " tasks"); }

}  // namespace velmo
