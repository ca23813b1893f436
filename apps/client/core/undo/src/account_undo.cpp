/*
 * Keeps one undo command set per open account. It follows the session state and, whenever the open
 * account changes, disposes of the current commands and their history, builds fresh ones over the
 * same storage, feedback and selection requests, and emits the new set to listeners.
 */
#include "velmo/app_undo/account_undo.h"

#include <utility>

namespace velmo {

AccountUndo::AccountUndo(UndoStorage& storage, WorkspaceFeedback feedback,
                         std::shared_ptr<TaskListSelectionRequests> selectionRequests)
    : storage_(storage), feedback_(std::move(feedback)), selectionRequests_(std::move(selectionRequests)) {
  commands_ = UndoCommands::create(AppUndoHistory::create(), storage_, feedback_, selectionRequests_);
}

AccountUndo::~AccountUndo() {
  session_.cancel();
  commands_->dispose();
  commands_->history()->dispose();
}

void AccountUndo::follow(const Observable<AccountSessionState>& changes, AccountSessionState current) {
  state_ = std::move(current);
  session_ = changes.subscribe([this](const AccountSessionState& state) { onSessionState(state); });
}

void AccountUndo::onSessionState(const AccountSessionState& state) {
  const auto before = openAccountId(state_);
  const auto after = openAccountId(state);
  state_ = state;
  // Only the same open account on both sides keeps the history; opening, closing or switching an
  // account clears it, and so does a change where either side has no account.
  if (before && after && *before == *after) return;
  reset();
}

void AccountUndo::reset() {
  commands_->dispose();
  commands_->history()->dispose();
  commands_ = UndoCommands::create(AppUndoHistory::create(), storage_, feedback_, selectionRequests_);
  changes_.emit(commands_);
}

}  // namespace velmo
