#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_shortcuts/app_keybinding_registry.h"
#include "velmo/app_undo/workspace_feedback_ports.h"

namespace velmo {

struct CommandHandler;

// Where a command is raised from.
struct CommandContext {
  bool inTextField = false;  // the focused item sits in an editable text field
  // The text field's own handler for the same command, when it has one.
  const CommandHandler* overridden = nullptr;
};

// One entry of an action table: runs a command and says whether it can run now.
struct CommandHandler {
  std::function<void(const Intent&, const CommandContext&)> invoke;
  std::function<bool(const Intent&, const CommandContext&)> isEnabled;  // empty: always enabled

  bool enabled(const Intent& intent, const CommandContext& context) const {
    return !isEnabled || isEnabled(intent, context);
  }
};

// Actions by the family of intent they answer.
using ActionTable = std::map<IntentType, CommandHandler>;

// The pages' generic action: leaves the breadcrumb "command: <name>" in the
// category "action", then runs. Disabled, it is never invoked by a key.
CommandHandler commandAction(std::function<void(const Intent&)> onInvoke,
                             std::function<bool(const Intent&)> enabledWhen, std::shared_ptr<WorkspaceDiagnostics> diagnostics);

// The text-editing undo or redo for the whole window: in a text field the
// field's own undo answers (or nothing, when it has none); elsewhere the
// app's undo. Always consumes its key.
CommandHandler undoHistoryAction(std::function<void()> run, std::function<bool()> canRun);

// What the app frame does for each app-wide command.
struct RootShortcutCallbacks {
  std::function<void(std::optional<SystemTaskListId>)> onOpenSystemList;  // none: the Inbox
  std::function<void(const std::string&)> onOpenSmartList;
  std::function<void()> onOpenRecentlyDeleted;
  std::function<void()> onOpenAttachments;
  std::function<void()> onGlobalSearch;
  std::function<void()> onOpenSettings;
  std::function<void()> onToggleSidebar;
  std::function<void()> onToggleCalendarPanel;  // empty: the command does not exist
  std::function<void()> onNewTask;
  std::function<void()> onNewProject;
  std::function<void()> onNewSmartList;
  std::function<void()> onNewArea;
  std::function<void()> onNewProjectSection;  // empty: the command does not exist
  std::function<void()> onOpenTagManager;
  std::function<void()> onImportFromThings;
  // The seeding commands and clear-all, by intent; bound in debug builds only.
  std::map<IntentType, std::function<void()>> debugCommands;
  std::function<void()> onUndo;
  std::function<void()> onRedo;
  std::function<bool()> canUndo;
  std::function<bool()> canRedo;
};

// Whether this build offers development commands.
constexpr bool debugCommandsBuilt() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

// The seven seeding intents and clear-all.
const std::vector<IntentType>& debugIntentTypes();

// The root scope's actions; the additional ones replace those of their type.
// A release build binds no development command, whatever the callbacks hold.
ActionTable rootActionTable(const RootShortcutCallbacks& callbacks, const ActionTable& additional = {},
                            bool withDebugCommands = debugCommandsBuilt());

// One scope between the focused item and the window: its keys and actions.
struct CommandTables {
  const Keybindings* keys = nullptr;
  const ActionTable* actions = nullptr;
};

// Scopes are listed innermost first (the focused item's own, then its parents').
// The intent of the nearest key table that maps the keys.
std::optional<Intent> intentForKeys(const std::vector<CommandTables>& scopes, const KeyCombination& keys);
// The nearest action for the intent's family that is enabled now.
const CommandHandler* nearestEnabledAction(const std::vector<CommandTables>& scopes, const Intent& intent,
                                           const CommandContext& context);
// Runs the keys' command; false (the key passes on) when no enabled action answers it.
bool dispatchKeys(const std::vector<CommandTables>& scopes, const KeyCombination& keys, const CommandContext& context);

}  // namespace velmo
