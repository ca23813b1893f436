#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/smart_list.h"
#include "velmo/tasks/repositories/sidebar_placement_repository.h"

namespace velmo {

// The built-in lists (task_list_shared's config names them). Declared here
// only, so that this header mixes with the undo service's headers, whose
// selection request shares a name with the list pane's.
enum class SystemList;

// The branch index of a built-in list (0 Inbox ... 7 Logbook): the router's
// workspace branch of the same list.
int systemListIndex(SystemList list);
std::optional<SystemList> systemListAt(int index);
std::string systemListTitle(SystemList list);
// The list's name as its location and drop target use it ("today").
std::string systemListName(SystemList list);
// Its Lucide glyph name.
std::string systemListGlyph(SystemList list);

// The placement key of a built-in list; none for the Inbox, which is never placed.
std::optional<SystemTaskListSidebarKey> sidebarPlacementKeyFor(SystemList list);

SidebarGroup sidebarGroupOf(const SidebarItemKey& key);

// One show, hide or move of a sidebar item.
struct SidebarPlacementRequest {
  int index = 0;
  SidebarItemKey key;
  SidebarRegion region = SidebarRegion::shown;
  bool operator==(const SidebarPlacementRequest&) const = default;
};

// The user's arrangement of the sidebar's lists, built from the stored
// placements, the defaults and the current smart lists. Never changes once built.
struct SidebarLayout {
  std::vector<SystemList> shownSystemLists;
  std::vector<SystemList> hiddenSystemLists;
  std::vector<SmartList> shownSmartLists;
  std::vector<SmartList> hiddenSmartLists;

  std::vector<SidebarItemKey> orderedKeys(SidebarGroup group) const;
  bool isShown(const SidebarItemKey& key) const;
  int shownCount(SidebarGroup group) const;
  // Two or more smart lists, shown and hidden counted together.
  bool hasSmartListsMore() const { return shownSmartLists.size() + hiddenSmartLists.size() >= 2; }
  // The layout with the request applied; a request for a smart list that is
  // gone changes nothing.
  SidebarLayout place(const SidebarPlacementRequest& request) const;
  // Same lists in the same places (smart lists compared by id).
  bool sameArrangement(const SidebarLayout& other) const;
};

SidebarLayout buildSidebarLayout(const std::vector<SidebarPlacement>& stored, const std::vector<SmartList>& smartLists);

// A shown item becomes the first hidden one; a hidden item the last shown one.
SidebarPlacementRequest sidebarLayoutToggle(const SidebarLayout& layout, const SidebarItemKey& key);
// Both indexes count in the group's shown items followed by its hidden ones;
// `to` is the index the item has after the move. None when nothing moves.
std::optional<SidebarPlacementRequest> sidebarLayoutMove(const SidebarLayout& layout, int from, SidebarGroup group,
                                                         int to);

}  // namespace velmo
