/*
 * CommandAction's setters emit their change signal only when the value really changes. The
 * attached scope keeps the actions QML assigns, in list order, and answers lookups by intent name.
 */
#include "velmo/app_commands_quick/command_scope.h"

namespace velmo {

void CommandAction::setIntent(const QString& intent) {
  if (intent_ == intent) return;
  intent_ = intent;
  Q_EMIT intentChanged();
}

void CommandAction::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Q_EMIT enabledChanged();
}

QQmlListProperty<CommandAction> CommandScopeAttached::actions() { return {this, &actions_}; }

// The first enabled action in list order wins. A disabled action with the same intent is passed
// over in favour of a later enabled one.
CommandAction* CommandScopeAttached::enabledActionFor(const QString& intent) const {
  for (auto* action : actions_) {
    if (action->intent() == intent && action->enabled()) return action;
  }
  return nullptr;
}

}  // namespace velmo
