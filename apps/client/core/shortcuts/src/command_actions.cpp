/*
 * Builds tables of command handlers keyed by intent type and routes a pressed key combination
 * through a stack of scopes, nearest first. Each CommandHandler pairs a run function with an
 * enabled test. dispatchKeys first asks intentForKeys for the first scope whose key table binds
 * the combination. It then asks nearestEnabledAction for the first scope whose action for that
 * intent's action type is enabled, and runs it. A false return means the key was not consumed and
 * can be passed on. rootActionTable assembles the app frame's table from callbacks, and undo and
 * redo defer to a text field's own handler while one has focus.
 */
#include "velmo/app_shortcuts/command_actions.h"

#include <utility>

namespace velmo {

namespace {

using enum IntentType;

// Ignores intent and context and passes an empty enabled test. The dispatch tests show such
// handlers answer keys.
CommandHandler always(std::function<void()> run) {
  return CommandHandler{[run = std::move(run)](const Intent&, const CommandContext&) { run(); }, {}};
}

}  // namespace

CommandHandler commandAction(std::function<void(const Intent&)> onInvoke,
                             std::function<bool(const Intent&)> enabledWhen, std::shared_ptr<WorkspaceDiagnostics> diagnostics) {
  return CommandHandler{
      [onInvoke = std::move(onInvoke), diagnostics = std::move(diagnostics)](const Intent& intent,
                                                                            const CommandContext&) {
        // Records a breadcrumb before running, only when diagnostics were given; for a new task
        // the message is "command: newTask".
        if (diagnostics) diagnostics->breadcrumb("action", "command: " + commandName(intent), {});
        onInvoke(intent);
      },
      [enabledWhen = std::move(enabledWhen)](const Intent& intent, const CommandContext&) {
        return enabledWhen(intent);
      }};
}

CommandHandler undoHistoryAction(std::function<void()> run, std::function<bool()> canRun) {
  return CommandHandler{
      [run = std::move(run)](const Intent& intent, const CommandContext& context) {
        // Outside a text field the app's own history runs. Inside one, only the field's handler
        // runs, and if there is none, nothing happens.
        if (!context.inTextField) return run();
        // The field's handler gets a default context, not this one, so it never sees inTextField
        // or itself as overridden.
        if (context.overridden) context.overridden->invoke(intent, CommandContext{});
      },
      [canRun = std::move(canRun)](const Intent& intent, const CommandContext& context) {
        // Outside a field, a missing canRun means disabled. Inside a field, undo is enabled only
        // when the field has an enabled handler of its own, so otherwise the key passes on.
        if (!context.inTextField) return canRun ? canRun() : false;
        return context.overridden != nullptr && context.overridden->enabled(intent, CommandContext{});
      }};
}

// Built once on first use. The order here is the order tests and callers iterate.
const std::vector<IntentType>& debugIntentTypes() {
  static const std::vector<IntentType> types = {
      seedDebugProject,           seedDebugAreas,          seedDebugInbox,           seedDebugCustomerScenario,
      seedDebugMockupScenario,    seedDebugSmartListScenario, seedDebugUpcomingScenario, clearAllDebugData,
  };
  return types;
}

ActionTable rootActionTable(const RootShortcutCallbacks& c, const ActionTable& additional, bool withDebugCommands) {
  ActionTable table;
  // One entry serves the whole open-list family, because lookups use actionType and all of those
  // types map to openSystemList. The handler receives intent.list.
  table[openSystemList] = CommandHandler{
      [open = c.onOpenSystemList](const Intent& intent, const CommandContext&) { open(intent.list); }, {}};
  table[openSmartList] = CommandHandler{
      [open = c.onOpenSmartList](const Intent& intent, const CommandContext&) { open(intent.id); }, {}};
  const std::vector<std::pair<IntentType, std::function<void()>>> plain = {
      {openRecentlyDeleted, c.onOpenRecentlyDeleted},
      {openAttachments, c.onOpenAttachments},
      {globalSearch, c.onGlobalSearch},
      {openSettings, c.onOpenSettings},
      {toggleSidebar, c.onToggleSidebar},
      {toggleCalendarPanel, c.onToggleCalendarPanel},
      {newTask, c.onNewTask},
      {newProject, c.onNewProject},
      {newSmartList, c.onNewSmartList},
      {newArea, c.onNewArea},
      {newProjectSection, c.onNewProjectSection},
      {openTagManagerDialog, c.onOpenTagManager},
      {importFromThings, c.onImportFromThings},
  };
  for (const auto& [type, run] : plain) {
    if (run) table[type] = always(run);  // an absent callback: the command does not exist
  }
  // Debug commands enter the table only when asked for, and only those with a callback.
  if (withDebugCommands) {
    for (const auto& [type, run] : c.debugCommands) {
      if (run) table[type] = always(run);
    }
  }
  // Undo and redo are always present. Whether they run is decided by their enabled tests.
  table[undoText] = undoHistoryAction(c.onUndo, c.canUndo);
  table[redoText] = undoHistoryAction(c.onRedo, c.canRedo);
  // Extra handlers go in last, so they replace any entry built above for the same type.
  for (const auto& [type, handler] : additional) table[type] = handler;
  return table;
}

// The first scope that binds the keys decides the intent, even if that intent's action later turns
// out to be disabled. Scopes without a key table are skipped.
std::optional<Intent> intentForKeys(const std::vector<CommandTables>& scopes, const KeyCombination& keys) {
  for (const auto& scope : scopes) {
    if (!scope.keys) continue;
    for (const auto& [bound, intent] : *scope.keys) {
      if (bound == keys) return intent;
    }
  }
  return std::nullopt;
}

const CommandHandler* nearestEnabledAction(const std::vector<CommandTables>& scopes, const Intent& intent,
                                           const CommandContext& context) {
  for (const auto& scope : scopes) {
    if (!scope.actions) continue;
    // Looked up by actionType, so openToday and the other open-list types find the openSystemList
    // handler. A disabled action lets an outer scope answer instead.
    const auto found = scope.actions->find(intent.actionType());
    if (found != scope.actions->end() && found->second.enabled(intent, context)) return &found->second;
  }
  return nullptr;
}

bool dispatchKeys(const std::vector<CommandTables>& scopes, const KeyCombination& keys, const CommandContext& context) {
  const auto intent = intentForKeys(scopes, keys);
  if (!intent) return false;
  const auto* action = nearestEnabledAction(scopes, *intent, context);
  // Both unbound keys and a binding with no enabled action return false, so the caller can pass
  // the key on.
  if (!action) return false;
  action->invoke(*intent, context);
  return true;
}

}  // namespace velmo
