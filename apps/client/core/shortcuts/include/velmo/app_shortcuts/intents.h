#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmo/tasks/models/sidebar.h"

namespace velmo {

// Every command a key or a menu item can raise.
enum class IntentType {
  // Creation and navigation: the root scope answers them.
  newTask,
  newProject,
  newSmartList,
  newArea,
  newProjectSection,
  openSystemList,  // the base of the eight below; never raised itself
  openInbox,
  openToday,
  openTomorrow,
  openUpcoming,
  openDeadlines,
  openAnytime,
  openSomeday,
  openLogbook,
  openSmartList,
  openAttachments,
  openRecentlyDeleted,
  openSettings,
  toggleSidebar,
  toggleCalendarPanel,
  globalSearch,
  openTagManagerDialog,
  importFromThings,
  sendFeedback,
  // Development builds only.
  seedDebugProject,
  seedDebugAreas,
  seedDebugInbox,
  seedDebugCustomerScenario,
  seedDebugMockupScenario,
  seedDebugSmartListScenario,
  seedDebugUpcomingScenario,
  clearAllDebugData,
  // Editing: the page that owns the command answers them.
  completeSelectedTasks,
  cancelSelectedTasks,
  duplicateSelectedTasks,
  moveSelectedTasks,
  shiftTaskWhenShortcut,
  shiftTaskDeadlineShortcut,
  applyTaskWhenShortcut,
  openTaskMovePicker,
  openTaskWhenPicker,
  openTaskDeadlinePicker,
  pasteTasks,
  deleteSelection,
  openFocusedItemContextMenu,
  openTaskTagsPicker,
  toggleTagShortcut,
  filterTagShortcut,
  completeProject,
  cancelProject,
  saveAndContinueTaskEditor,
  newChecklist,
  addAttachment,
  openTaskEditorField,
  // The text-editing undo and redo: a focused text field's own, else the app's.
  undoText,
  redoText,
};

struct SyncDetail {
  std::string label;
  std::string value;
  bool operator==(const SyncDetail&) const = default;
};

// An immutable command value. Fields a type does not use stay empty.
// Built-in lists: none is the Inbox, as elsewhere in the app.
struct Intent {
  IntentType type;
  std::optional<SystemTaskListId> list;       // the open-list family
  std::string id;                             // a smart list's id, a tag's id
  int amount = 0;                             // days, a move's direction
  bool toEdge = false;                        // a move to the first or last place
  std::string choice;                         // a When preset, an editor field
  std::optional<std::vector<SyncDetail>> syncDetails;

  static Intent of(IntentType type) { return Intent{type}; }
  static Intent openList(std::optional<SystemTaskListId> list);
  static Intent openSmartList(std::string smartListId);

  // The family an action table answers: every member of the open-list family is openSystemList.
  IntentType actionType() const;

  // Members of the open-list family are equal when they name the same list;
  // smart lists and tags by id; feedback by its sync details; the rest by type.
  bool operator==(const Intent& other) const;
};

// "NewTaskIntent", "OpenSystemListIntent".
std::string typeName(IntentType type);
// "NewTaskIntent()", "OpenSystemListIntent(today)", "OpenSmartListIntent(id)".
std::string toString(const Intent& intent);
// The type's name without "Intent", first letter lower-cased: "newTask".
std::string commandName(const Intent& intent);
std::string commandNameOf(std::string typeName);
// The type whose command name this is ("newTask"); none for an unknown name.
std::optional<IntentType> intentTypeNamed(std::string_view commandName);

// The route of a built-in list: "/inbox", "/today", ...
std::string systemListPath(std::optional<SystemTaskListId> list);

}  // namespace velmo
