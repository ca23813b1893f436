/*
 * Describes the eight built-in lists from one table indexed by their enum value and turns stored
 * sidebar placements into a SidebarLayout. buildSidebarLayout lays stored placements over the
 * defaults and the current smart lists; place applies one show, hide or move to a copy;
 * sidebarLayoutToggle and sidebarLayoutMove turn a user gesture into the request that place
 * applies.
 */
#include "velmo/sidebar/sidebar_layout.h"

#include "velmo/task_list_shared/config/task_list_config.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace velmo {
namespace {

struct SystemListInfo {
  SystemList list;
  const char* name;
  const char* title;
  const char* glyph;
};

// Rows follow the enum's order: infoOf and systemListAt index this table by the enum value, so row
// i must describe the list whose value is i.
constexpr std::array<SystemListInfo, 8> kSystemLists{{
    {SystemList::inbox, "inbox", "Inbox", "inbox"},
    {SystemList::today, "today", "Today", "star"},
    {SystemList::tomorrow, "tomorrow", "Tomorrow", "sunrise"},
    {SystemList::upcoming, "upcoming", "Upcoming", "calendar-days"},
    {SystemList::deadlines, "deadlines", "Deadlines", "flag"},
    {SystemList::anytime, "anytime", "Anytime", "layers"},
    {SystemList::someday, "someday", "Someday", "archive"},
    {SystemList::logbook, "logbook", "Logbook", "book-check"},
}};

const SystemListInfo& infoOf(SystemList list) { return kSystemLists[static_cast<std::size_t>(systemListIndex(list))]; }

// No Inbox case: placement keys never name the Inbox, so lists built from keys never include it.
// Values outside the listed ids fall to Today.
SystemList systemListOf(SystemTaskListId id) {
  switch (id) {
    case SystemTaskListId::today: return SystemList::today;
    case SystemTaskListId::tomorrow: return SystemList::tomorrow;
    case SystemTaskListId::upcoming: return SystemList::upcoming;
    case SystemTaskListId::anytime: return SystemList::anytime;
    case SystemTaskListId::someday: return SystemList::someday;
    case SystemTaskListId::deadlines: return SystemList::deadlines;
    case SystemTaskListId::logbook: return SystemList::logbook;
  }
  return SystemList::today;
}

template <class T>
void eraseFrom(std::vector<T>& items, const T& item) {
  std::erase(items, item);
}

template <class T>
void insertClamped(std::vector<T>& items, int index, T item) {
  // An out-of-range index is clamped: index 9 in a three-item vector appends at 3, and -1 inserts
  // at 0.
  const auto at = std::clamp(index, 0, static_cast<int>(items.size()));
  items.insert(items.begin() + at, std::move(item));
}

std::vector<std::string> idsOf(const std::vector<SmartList>& lists) {
  std::vector<std::string> ids;
  for (const auto& list : lists) ids.push_back(list.id);
  return ids;
}

}  // namespace

int systemListIndex(SystemList list) { return static_cast<int>(list); }

std::optional<SystemList> systemListAt(int index) {
  if (index < 0 || index >= static_cast<int>(kSystemLists.size())) return std::nullopt;
  return kSystemLists[static_cast<std::size_t>(index)].list;
}

std::string systemListTitle(SystemList list) { return infoOf(list).title; }
std::string systemListName(SystemList list) { return infoOf(list).name; }
std::string systemListGlyph(SystemList list) { return infoOf(list).glyph; }

std::optional<SystemTaskListSidebarKey> sidebarPlacementKeyFor(SystemList list) {
  switch (list) {
    case SystemList::inbox: return std::nullopt;
    case SystemList::today: return SystemTaskListSidebarKey{SystemTaskListId::today};
    case SystemList::tomorrow: return SystemTaskListSidebarKey{SystemTaskListId::tomorrow};
    case SystemList::upcoming: return SystemTaskListSidebarKey{SystemTaskListId::upcoming};
    case SystemList::deadlines: return SystemTaskListSidebarKey{SystemTaskListId::deadlines};
    case SystemList::anytime: return SystemTaskListSidebarKey{SystemTaskListId::anytime};
    case SystemList::someday: return SystemTaskListSidebarKey{SystemTaskListId::someday};
    case SystemList::logbook: return SystemTaskListSidebarKey{SystemTaskListId::logbook};
  }
  return std::nullopt;
}

SidebarGroup sidebarGroupOf(const SidebarItemKey& key) {
  return std::holds_alternative<SmartListSidebarKey>(key) ? SidebarGroup::smartLists : SidebarGroup::systemTaskLists;
}

std::vector<SidebarItemKey> SidebarLayout::orderedKeys(SidebarGroup group) const {
  std::vector<SidebarItemKey> keys;
  if (group == SidebarGroup::smartLists) {
    // Shown items first, then hidden, which is the index space sidebarLayoutMove counts in.
    for (const auto* lists : {&shownSmartLists, &hiddenSmartLists})
      for (const auto& list : *lists) keys.emplace_back(SmartListSidebarKey{list.id});
    return keys;
  }
  for (const auto* lists : {&shownSystemLists, &hiddenSystemLists})
    for (const auto list : *lists) keys.emplace_back(*sidebarPlacementKeyFor(list));
  return keys;
}

bool SidebarLayout::isShown(const SidebarItemKey& key) const {
  if (const auto* smart = std::get_if<SmartListSidebarKey>(&key))
    return std::ranges::any_of(shownSmartLists, [&](const SmartList& l) { return l.id == smart->smartListId; });
  const auto list = systemListOf(std::get<SystemTaskListSidebarKey>(key).listId);
  return std::ranges::find(shownSystemLists, list) != shownSystemLists.end();
}

int SidebarLayout::shownCount(SidebarGroup group) const {
  return static_cast<int>(group == SidebarGroup::smartLists ? shownSmartLists.size() : shownSystemLists.size());
}

SidebarLayout SidebarLayout::place(const SidebarPlacementRequest& request) const {
  SidebarLayout next = *this;
  // The index counts within the target region after the item has left both regions: with shown
  // [Today, Upcoming, Anytime], placing Today shown at 2 gives [Upcoming, Anytime, Today].
  const bool shown = request.region == SidebarRegion::shown;
  if (const auto* system = std::get_if<SystemTaskListSidebarKey>(&request.key)) {
    const auto list = systemListOf(system->listId);
    eraseFrom(next.shownSystemLists, list);
    eraseFrom(next.hiddenSystemLists, list);
    // A built-in list that was in neither region is inserted all the same.
    insertClamped(shown ? next.shownSystemLists : next.hiddenSystemLists, request.index, list);
    return next;
  }
  const auto& id = std::get<SmartListSidebarKey>(request.key).smartListId;
  std::optional<SmartList> found;
  for (auto* lists : {&next.shownSmartLists, &next.hiddenSmartLists}) {
    const auto it = std::ranges::find_if(*lists, [&](const SmartList& l) { return l.id == id; });
    if (it == lists->end()) continue;
    found = *it;
    lists->erase(it);
  }
  if (!found) return *this;
  insertClamped(shown ? next.shownSmartLists : next.hiddenSmartLists, request.index, std::move(*found));
  return next;
}

bool SidebarLayout::sameArrangement(const SidebarLayout& other) const {
  // Smart lists compare by id alone, so a renamed list still counts as the same arrangement.
  return shownSystemLists == other.shownSystemLists && hiddenSystemLists == other.hiddenSystemLists &&
         idsOf(shownSmartLists) == idsOf(other.shownSmartLists) &&
         idsOf(hiddenSmartLists) == idsOf(other.hiddenSmartLists);
}

SidebarLayout buildSidebarLayout(const std::vector<SidebarPlacement>& stored, const std::vector<SmartList>& smartLists) {
  SidebarLayout layout;
  // Stored placements go first and the defaults fill in after them; met keeps only the first
  // placement of each built-in list, so a list the store lacks takes its default region, at the
  // end of it.
  std::set<SystemTaskListId> met;
  const auto placeSystem = [&](const SidebarPlacement& placement) {
    const auto* key = std::get_if<SystemTaskListSidebarKey>(&placement.key);
    if (!key || !met.insert(key->listId).second) return;
    auto& into = placement.region == SidebarRegion::shown ? layout.shownSystemLists : layout.hiddenSystemLists;
    into.push_back(systemListOf(key->listId));
  };
  for (const auto& placement : stored) placeSystem(placement);
  for (const auto& placement : defaultSidebarPlacements()) placeSystem(placement);

  // Smart lists keep the source's order unless a placement says otherwise.
  std::vector<std::optional<SmartList>> unplaced(smartLists.begin(), smartLists.end());
  std::map<std::string, std::size_t> indexById;
  for (std::size_t i = 0; i < smartLists.size(); ++i) indexById.emplace(smartLists[i].id, i);
  for (const auto& placement : stored) {
    const auto* key = std::get_if<SmartListSidebarKey>(&placement.key);
    if (!key) continue;
    const auto found = indexById.find(key->smartListId);
    if (found == indexById.end() || !unplaced[found->second]) continue;
    auto& into = placement.region == SidebarRegion::shown ? layout.shownSmartLists : layout.hiddenSmartLists;
    into.push_back(std::move(*unplaced[found->second]));
    unplaced[found->second].reset();
  }
  // Lists no placement mentions are shown, after the placed ones.
  for (auto& list : unplaced)
    if (list) layout.shownSmartLists.push_back(std::move(*list));
  return layout;
}

SidebarPlacementRequest sidebarLayoutToggle(const SidebarLayout& layout, const SidebarItemKey& key) {
  // Hiding inserts at index 0 of the hidden region; showing inserts at the shown count, which
  // place clamps to append after the current shown items.
  if (layout.isShown(key)) return {0, key, SidebarRegion::hidden};
  return {layout.shownCount(sidebarGroupOf(key)), key, SidebarRegion::shown};
}

std::optional<SidebarPlacementRequest> sidebarLayoutMove(const SidebarLayout& layout, int from, SidebarGroup group,
                                                         int to) {
  const auto keys = layout.orderedKeys(group);
  const int count = static_cast<int>(keys.size());
  // Equal or out-of-range indexes give none.
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return std::nullopt;
  const int shown = layout.shownCount(group);
  const bool wasShown = from < shown;
  // othersShown is the shown count without the moved item. With 3 shown and 2 hidden: 0→2 stays
  // shown at 2; 1→3 becomes hidden at 1; 4→3 becomes hidden at 0; 3→2 becomes shown at 2.
  const int othersShown = wasShown ? shown - 1 : shown;
  const auto& key = keys[static_cast<std::size_t>(from)];
  // At to == othersShown a shown item stays last shown and a hidden item becomes first hidden;
  // either way it ends at overall index to.
  if (to < othersShown || (to == othersShown && wasShown)) return SidebarPlacementRequest{to, key, SidebarRegion::shown};
  return SidebarPlacementRequest{to - othersShown, key, SidebarRegion::hidden};
}

}  // namespace velmo
