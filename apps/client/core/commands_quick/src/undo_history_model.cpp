/*
 * Keeps a copy of the undo history state of the account's current UndoCommands and emits
 * stateChanged when that copy or inTextField changes. follow subscribes to replacements of the
 * commands. Each attach subscribes to the new history and publishes its state at once.
 */
#include "velmo/app_commands_quick/undo_history_model.h"

#include "velmo/app_undo/undo_labels.h"

namespace velmo {

UndoHistoryModel::UndoHistoryModel(QObject* parent) : QObject(parent) {}

void UndoHistoryModel::follow(AccountUndo& undo) {
  // Calling follow again replaces the earlier services_ subscription.
  services_ = undo.commandsChanges().subscribe([this](const std::shared_ptr<UndoCommands>& c) { attach(c); });
  attach(undo.commands());
}

void UndoHistoryModel::attach(std::shared_ptr<UndoCommands> commands) {
  commands_ = std::move(commands);
  // Assigning history_ drops the subscription to the previous commands' history, so the old
  // history no longer reaches the model.
  history_ = commands_->history()->stateChanges().subscribe([this](const UndoHistoryState& s) { publish(s); });
  publish(commands_->state());
}

void UndoHistoryModel::publish(const UndoHistoryState& state) {
  // An equal state emits nothing, so recording one action and then entering a text field gives
  // exactly two signals.
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged();
}

QString UndoHistoryModel::undoTitle() const {
  return QString::fromStdString(UndoMenuTitles::undo(state_, inTextField_));
}

QString UndoHistoryModel::redoTitle() const {
  return QString::fromStdString(UndoMenuTitles::redo(state_, inTextField_));
}

void UndoHistoryModel::setInTextField(bool inTextField) {
  if (inTextField_ == inTextField) return;
  inTextField_ = inTextField;
  Q_EMIT stateChanged();
}

void UndoHistoryModel::undo() {
  // Before follow, commands_ is null and undo and redo do nothing.
  if (commands_) commands_->undo();
}

void UndoHistoryModel::redo() {
  if (commands_) commands_->redo();
}

}  // namespace velmo
