#pragma once

#include <memory>

#include "velmo/app_undo/undo_commands.h"
#include "velmo/base/observable.h"
#include "velmo/data/account/account_session.h"

namespace velmo {

// One undo history per open account. Every open, switch, close and sign-out
// empties it: the old history is disposed (its runs end without touching a
// stack) and a new service over a new history takes its place. Only a change
// that leaves the same account open keeps it.
class AccountUndo {
 public:
  AccountUndo(UndoStorage& storage, WorkspaceFeedback feedback,
              std::shared_ptr<TaskListSelectionRequests> selectionRequests);
  ~AccountUndo();
  AccountUndo(const AccountUndo&) = delete;
  AccountUndo& operator=(const AccountUndo&) = delete;

  // Follows the session's state from now on.
  void follow(const Observable<AccountSessionState>& changes, AccountSessionState current);
  void onSessionState(const AccountSessionState& state);

  const std::shared_ptr<UndoCommands>& commands() const { return commands_; }
  // A new service after every reset.
  Observable<std::shared_ptr<UndoCommands>> commandsChanges() const { return changes_.observable(); }

 private:
  void reset();

  UndoStorage& storage_;
  WorkspaceFeedback feedback_;
  std::shared_ptr<TaskListSelectionRequests> selectionRequests_;
  AccountSessionState state_ = AccountSignedOut{};
  std::shared_ptr<UndoCommands> commands_;
  Subject<std::shared_ptr<UndoCommands>> changes_;
  Subscription session_;
};

}  // namespace velmo
