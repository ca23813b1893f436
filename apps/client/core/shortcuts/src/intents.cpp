/*
 * Defines intent values: how open-list intents are built, when two intents are equal, and their
 * names for logs and commands. Every system-list intent has its own type, but all of them share
 * openSystemList as their action type. Equality, toString and dispatch all go by that action type.
 * kTypeNames, indexed by an IntentType's numeric value, gives the display names. commandNameOf
 * derives a lower-camel command name from a display name, and intentTypeNamed maps a command name
 * back to its type.
 */
#include "velmo/app_shortcuts/intents.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

namespace velmo {

namespace {

// An empty list stands for the inbox.
struct OpenListMember {
  IntentType type;
  std::optional<SystemTaskListId> list;
};

// openList returns the first member whose list matches, so each list must appear at most once.
constexpr std::array<OpenListMember, 8> kOpenListFamily{{
    {IntentType::openInbox, std::nullopt},
    {IntentType::openToday, SystemTaskListId::today},
    {IntentType::openTomorrow, SystemTaskListId::tomorrow},
    {IntentType::openUpcoming, SystemTaskListId::upcoming},
    {IntentType::openDeadlines, SystemTaskListId::deadlines},
    {IntentType::openAnytime, SystemTaskListId::anytime},
    {IntentType::openSomeday, SystemTaskListId::someday},
    {IntentType::openLogbook, SystemTaskListId::logbook},
}};

bool inOpenListFamily(IntentType type) {
  if (type == IntentType::openSystemList) return true;
  for (const auto& member : kOpenListFamily) {
    if (member.type == type) return true;
  }
  return false;
}

// typeName indexes this array by the enum's numeric value, so names must follow IntentType's
// order. at() throws std::out_of_range for a value past the 56 entries.
constexpr std::array<const char*, 56> kTypeNames{{
    "NewTaskIntent",
    "NewProjectIntent",
    "NewSmartListIntent",
    "NewAreaIntent",
    "NewProjectSectionIntent",
    "OpenSystemListIntent",
    "OpenInboxIntent",
    "OpenTodayIntent",
    "OpenTomorrowIntent",
    "OpenUpcomingIntent",
    "OpenDeadlinesIntent",
    "OpenAnytimeIntent",
    "OpenSomedayIntent",
    "OpenLogbookIntent",
    "OpenSmartListIntent",
    "OpenAttachmentsIntent",
    "OpenRecentlyDeletedIntent",
    "OpenSettingsIntent",
    "ToggleSidebarIntent",
    "ToggleCalendarPanelIntent",
    "GlobalSearchIntent",
    "OpenTagManagerDialogIntent",
    "ImportFromThingsIntent",
    "SendFeedbackIntent",
    "SeedDebugProjectIntent",
    "SeedDebugAreasIntent",
    "SeedDebugInboxIntent",
    "SeedDebugCustomerScenarioIntent",
    "SeedDebugMockupScenarioIntent",
    "SeedDebugSmartListScenarioIntent",
    "SeedDebugUpcomingScenarioIntent",
    "ClearAllDebugDataIntent",
    "CompleteSelectedTasksIntent",
    "CancelSelectedTasksIntent",
    "DuplicateSelectedTasksIntent",
    "MoveSelectedTasksIntent",
    "ShiftTaskWhenShortcutIntent",
    "ShiftTaskDeadlineShortcutIntent",
    "ApplyTaskWhenShortcutIntent",
    "OpenTaskMovePickerIntent",
    "OpenTaskWhenPickerIntent",
    "OpenTaskDeadlinePickerIntent",
    "PasteTasksIntent",
    "DeleteSelectionIntent",
    "OpenFocusedItemContextMenuIntent",
    "OpenTaskTagsPickerIntent",
    "ToggleTagShortcutIntent",
    "FilterTagShortcutIntent",
    "CompleteProjectIntent",
    "CancelProjectIntent",
    "SaveAndContinueTaskEditorIntent",
    "NewChecklistIntent",
    "AddAttachmentIntent",
    "OpenTaskEditorFieldIntent",
    "UndoTextIntent",
    "RedoTextIntent",
}};

// No list reads as the inbox; any other list uses its storage value.
std::string listName(std::optional<SystemTaskListId> list) {
  return list ? std::string(storageValue(*list)) : "inbox";
}

}  // namespace

// For example, openList(today) gives type openToday with list today. A list outside the family
// falls back to the generic openSystemList type.
Intent Intent::openList(std::optional<SystemTaskListId> list) {
  for (const auto& member : kOpenListFamily) {
    if (member.list == list) return Intent{.type = member.type, .list = list};
  }
  return Intent{.type = IntentType::openSystemList, .list = list};
}

Intent Intent::openSmartList(std::string smartListId) {
  return Intent{.type = IntentType::openSmartList, .id = std::move(smartListId)};
}

// Collapses all open-list types onto openSystemList, which lets one handler and one equality rule
// serve them all.
IntentType Intent::actionType() const { return inOpenListFamily(type) ? IntentType::openSystemList : type; }

// Type alone does not decide equality. openToday with list today equals openSystemList with list
// today. sendFeedback compares only syncDetails, where no details and an empty vector differ.
// Other intents compare type and the amount, toEdge and choice payloads.
bool Intent::operator==(const Intent& other) const {
  if (actionType() != other.actionType()) return false;
  switch (actionType()) {
    case IntentType::openSystemList:
      return list == other.list;
    case IntentType::openSmartList:
    case IntentType::toggleTagShortcut:
    case IntentType::filterTagShortcut:
      return id == other.id;
    case IntentType::sendFeedback:
      return syncDetails == other.syncDetails;
    default:
      return type == other.type && amount == other.amount && toEdge == other.toEdge && choice == other.choice;
  }
}

std::string typeName(IntentType type) { return kTypeNames.at(static_cast<std::size_t>(type)); }

// Open-list intents all print as OpenSystemListIntent, whatever their own type. For example,
// openList(today) prints "OpenSystemListIntent(today)".
std::string toString(const Intent& intent) {
  switch (intent.actionType()) {
    case IntentType::openSystemList:
      return "OpenSystemListIntent(" + listName(intent.list) + ")";
    case IntentType::openSmartList:
    case IntentType::toggleTagShortcut:
    case IntentType::filterTagShortcut:
      return typeName(intent.type) + "(" + intent.id + ")";
    default:
      return typeName(intent.type) + "()";
  }
}

// For example, "NewTaskIntent" becomes "newTask" and a bare "Intent" becomes empty. The unsigned
// char cast keeps tolower defined for bytes above 127.
std::string commandNameOf(std::string name) {
  constexpr std::string_view suffix = "Intent";
  if (name.ends_with(suffix)) name.erase(name.size() - suffix.size());
  if (!name.empty()) name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

std::string commandName(const Intent& intent) { return commandNameOf(typeName(intent.type)); }

// A linear scan that recomputes each command name. Unknown names give nullopt.
std::optional<IntentType> intentTypeNamed(std::string_view name) {
  for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
    if (commandNameOf(kTypeNames[i]) == name) return static_cast<IntentType>(i);
  }
  return std::nullopt;
}

// For example, no list gives "/inbox" and logbook gives "/logbook".
std::string systemListPath(std::optional<SystemTaskListId> list) { return "/" + listName(list); }

}  // namespace velmo
