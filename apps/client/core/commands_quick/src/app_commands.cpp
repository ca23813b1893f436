/*
 * Turns keys, command names and smart-list ids into intents and runs them against the focused
 * item. A page's CommandAction, found by walking up from the focus, wins; otherwise the root
 * action table installed by setRoot answers. An editable text field in the focus chain changes the
 * command context, and for text undo and redo it brings in the field's own undo. handleKey
 * converts a Qt key into a KeyCombination, looks it up in the root keybindings and then runs the
 * intent the same way run does. canRun follows the same steps but never invokes anything.
 */
#include "velmo/app_commands_quick/app_commands.h"

#include <QQmlEngine>

#include "velmo/app_commands_quick/command_scope.h"
#include <QQuickWindow>

namespace velmo {

namespace {

// Returns the first editable TextInput or TextEdit among the item and its parents. A read-only
// field is passed over, so a focus inside read-only text can still find an editable ancestor. A
// null item gives null.
QQuickItem* editableTextFieldAt(QQuickItem* item) {
  for (; item; item = item->parentItem()) {
    const bool text = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
    if (text && !item->property("readOnly").toBool()) return item;
  }
  return nullptr;
}

// Checks each ancestor of the focus for a CommandScope attached object; the false argument means
// none is created. The first scope that holds an enabled action with the intent's command name
// wins, so an inner scope shadows an outer one. A null focus gives null.
CommandAction* nearestPageAction(const Intent& intent, QQuickItem* focus) {
  const QString name = QString::fromStdString(commandName(intent));
  for (QQuickItem* item = focus; item; item = item->parentItem()) {
    auto* scope = qobject_cast<CommandScopeAttached*>(qmlAttachedPropertiesObject<CommandScope>(item, false));
    // An item with no scope lets the search go on to its parent, and so does a scope with no
    // enabled match.
    if (!scope) continue;
    if (auto* action = scope->enabledActionFor(name)) return action;
  }
  return nullptr;
}

}  // namespace

AppCommands::AppCommands(QObject* parent) : QObject(parent) {}

// Recomputes the root keybindings from the new registry and platform. It then bumps revision_ and
// emits changed, so QML bindings that read the commands are evaluated again.
void AppCommands::setRoot(AppKeybindingRegistry registry, Platform platform, ActionTable actions) {
  registry_ = registry;
  platform_ = platform;
  keys_ = rootKeybindings(registry_, platform_);
  actions_ = std::move(actions);
  ++revision_;
  Q_EMIT changed();
}

// Digits and letters become their character, so Key_5 gives "5". Four other keys get names, and
// any other key gives nothing, which makes handleKey return false. Example: Key_1 with
// ControlModifier gives key "1" with control set and the other three modifiers clear.
std::optional<KeyCombination> keyCombinationFor(int key, Qt::KeyboardModifiers modifiers) {
  KeyCombination keys;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    keys.key = std::string(1, static_cast<char>('0' + (key - Qt::Key_0)));
  } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    keys.key = std::string(1, static_cast<char>('A' + (key - Qt::Key_A)));
  } else if (key == Qt::Key_Comma) {
    keys.key = "Comma";
  } else if (key == Qt::Key_Backslash) {
    keys.key = "Backslash";
  } else if (key == Qt::Key_Backspace) {
    keys.key = "Backspace";
  } else if (key == Qt::Key_Delete) {
    keys.key = "Delete";
  } else {
    return std::nullopt;
  }
  keys.control = modifiers.testFlag(Qt::ControlModifier);
  keys.shift = modifiers.testFlag(Qt::ShiftModifier);
  keys.alt = modifiers.testFlag(Qt::AltModifier);
  keys.meta = modifiers.testFlag(Qt::MetaModifier);
  return keys;
}

// An unknown name gives nothing. An openList intent made from its type alone would lose its list.
// So each candidate list, including none, is tried, and the openList intent whose type matches is
// returned with its list.
std::optional<Intent> intentNamed(const QString& name) {
  const auto type = intentTypeNamed(name.toStdString());
  if (!type) return std::nullopt;
  Intent intent = Intent::of(*type);
  // The open-list family carries its list.
  for (auto list : {std::optional<SystemTaskListId>{}, std::optional(SystemTaskListId::today),
                    std::optional(SystemTaskListId::tomorrow), std::optional(SystemTaskListId::upcoming),
                    std::optional(SystemTaskListId::deadlines), std::optional(SystemTaskListId::anytime),
                    std::optional(SystemTaskListId::someday), std::optional(SystemTaskListId::logbook)}) {
    if (Intent::openList(list).type == *type) return Intent::openList(list);
  }
  return intent;
}

FocusSnapshot focusSnapshotOf(QQuickItem* target) {
  FocusSnapshot focus;
  if (!target || !target->window()) return FocusSnapshot{true, true, false};  // gone: leave the focus alone
  QQuickItem* focused = target->window()->activeFocusItem();
  focus.hasPrimaryFocus = focused != nullptr;
  focus.primaryCanFocus = focused && focused->isVisible() && focused->isEnabled();
  // The focus counts as above the target when it is the target itself or one of its ancestors,
  // such as the window's content item holding the focus while the target is its child.
  focus.primaryIsAboveCommandTarget = focused && (focused == target || focused->isAncestorOf(target));
  return focus;
}

bool AppCommands::commandTargetShouldTakeFocus(QQuickItem* target) {
  return target && ::velmo::commandTargetShouldTakeFocus(focusSnapshotOf(target));
}

bool AppCommands::isInTextField(QQuickItem* item) { return editableTextFieldAt(item) != nullptr; }

// Outside an editable field this gives the default context. Inside one, the context marks the
// field as focused. For undoText and redoText it also fills fieldHandler and points the context at
// it. The caller owns fieldHandler and must keep it alive while the context is used.
CommandContext AppCommands::contextFor(const Intent& intent, QQuickItem* focus, CommandHandler& fieldHandler) const {
  QQuickItem* field = editableTextFieldAt(focus);
  if (!field) return {};
  const bool undo = intent.type == IntentType::undoText;
  const bool redo = intent.type == IntentType::redoText;
  if (!undo && !redo) return CommandContext{true, nullptr};
  // The field's own undo of its typing stands in for the app's.
  QPointer<QQuickItem> target(field);
  // The field is held by a QPointer. If the field is destroyed before the handler runs, the
  // handler does nothing and reports that it cannot run.
  fieldHandler = CommandHandler{
      [target, undo](const Intent&, const CommandContext&) {
        if (target) QMetaObject::invokeMethod(target, undo ? "undo" : "redo");
      },
      [target, undo](const Intent&, const CommandContext&) {
        return target && target->property(undo ? "canUndo" : "canRedo").toBool();
      }};
  return CommandContext{true, &fieldHandler};
}

// Does the same search as runIntent without running anything: page actions first, then the root
// action table with the field context.
bool AppCommands::canRunIntent(const Intent& intent, QQuickItem* focus) const {
  if (nearestPageAction(intent, focus)) return true;
  CommandHandler fieldHandler;
  const auto context = contextFor(intent, focus, fieldHandler);
  return nearestEnabledAction({CommandTables{nullptr, &actions_}}, intent, context) != nullptr;
}

bool AppCommands::runIntent(const Intent& intent, QQuickItem* focus) {
  if (auto* action = nearestPageAction(intent, focus)) {
    Q_EMIT action->triggered();
    return true;
  }
  CommandHandler fieldHandler;
  const auto context = contextFor(intent, focus, fieldHandler);
  // Only the action table is searched here; the keybinding slot is null. Keys come in through
  // handleKey instead.
  const auto* handler = nearestEnabledAction({CommandTables{nullptr, &actions_}}, intent, context);
  if (!handler) return false;
  handler->invoke(intent, context);
  return true;
}

// Returns false when the key maps to no combination or to no root keybinding, so the key event can
// go on to other handlers. A bound key whose intent nothing can run also returns false.
bool AppCommands::handleKey(int key, int modifiers, QQuickItem* focus) {
  const auto keys = keyCombinationFor(key, Qt::KeyboardModifiers(modifiers));
  if (!keys) return false;
  const auto intent = intentForKeys({CommandTables{&keys_, nullptr}}, *keys);
  return intent && runIntent(*intent, focus);
}

bool AppCommands::canRun(const QString& name, QQuickItem* focus) const {
  const auto intent = intentNamed(name);
  return intent && canRunIntent(*intent, focus);
}

bool AppCommands::run(const QString& name, QQuickItem* focus) {
  const auto intent = intentNamed(name);
  return intent && runIntent(*intent, focus);
}

// Smart lists are addressed by id, not by a command name, so intentNamed is not used here.
bool AppCommands::openSmartList(const QString& smartListId, QQuickItem* focus) {
  return runIntent(Intent::openSmartList(smartListId.toStdString()), focus);
}

// Gives empty text for an unknown name or for an intent that has no shortcut on the current
// platform.
QString AppCommands::shortcutText(const QString& name) const {
  const auto intent = intentNamed(name);
  if (!intent) return {};
  const auto keys = registry_.findShortcutForIntent(*intent, platform_);
  return keys ? QString::fromStdString(keys->text()) : QString();
}

}  // namespace velmo
