#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "velmo/task_list_shared/config/task_list_config.h"
#include "velmo/task_list_shared/models/task_list/task_list_pane_state.h"
#include "velmo/tasks/models/sidebar.h"

namespace velmo {

// What every screen needs to show and reach a built-in list. The icons are
// code points of the list glyph font: `icon` the outlined form (page heading,
// search result), `sidebarIcon` the filled one (sidebar row, hidden lists).
// `glyph` is the name of the same glyph in the app's icon catalog, which
// draws it while that font does not ship.
struct SystemListInfo {
  SystemList list;
  std::optional<SystemTaskListId> id;  // none for the Inbox
  std::string_view title;
  std::string_view path;
  char32_t icon;
  char32_t sidebarIcon;
  std::string_view glyph;
  SystemTaskListIconTone tone;
};

// The eight lists in their fixed order: inbox, today, tomorrow, upcoming,
// deadlines, anytime, someday, logbook.
const std::array<SystemListInfo, 8>& systemListCatalogue();
const SystemListInfo& systemListInfo(SystemList list);

// The first list whose path equals `path` exactly (no trimming, no trailing
// slash, case-sensitive); none otherwise.
std::optional<SystemList> systemListFromPath(std::string_view path);
// By name, never by position: the identifiers have an order of their own.
SystemList systemListOf(SystemTaskListId id);

CreatableTaskListSource systemListSource(SystemList list);
SystemTaskListHeadingPresentation systemListHeading(SystemList list);

// "SystemList.today".
std::string toString(SystemList list);

}  // namespace velmo
