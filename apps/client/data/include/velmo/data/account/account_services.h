#pragma once

#include <cstdint>
#include <exception>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "velmo/base/observable.h"
#include "velmo/data/local_data_storage.h"
#include "velmo/tasks/repositories/repository_clocks.h"

namespace velmo {

// What the account session drives while an account is open, as narrow
// interfaces: the sync engine, the attachment transfers, the reminders and
// the small jobs of the other features. Start-up connects the real services.
// Every call and every callback belongs to the application thread.

// A value or the error that ended the work (the same type as the backend's Outcome).
template <class T>
using AccountOutcome = std::expected<T, std::exception_ptr>;
// Told once when asynchronous work has finished, with its failure if any.
using Completion = std::function<void(AccountOutcome<void>)>;

// What an exclusive engine turn offers.
class SyncEngineTurnControl {
 public:
  virtual ~SyncEngineTurnControl() = default;
  virtual void disconnect(Completion done) = 0;
  // Disconnects and empties every synced table and the upload queue.
  virtual void clearLocalData(Completion done) = 0;
};

// The sync engine as the session uses it.
class SessionSyncEngine {
 public:
  using TurnAction = std::function<void(SyncEngineTurnControl& turn, Completion done)>;

  virtual ~SessionSyncEngine() = default;
  virtual void connect(Completion done) = 0;
  // Runs the action on the engine's own chain, never beside a connect; the
  // turn stays valid until the action's completion is called.
  virtual void exclusive(TurnAction action, Completion done) = 0;
  // The number of changes waiting for upload.
  virtual void pendingChangeCount(std::function<void(AccountOutcome<std::int64_t>)> done) = 0;
};

// The open account's attachment transfer controller.
class AccountTransfers {
 public:
  virtual ~AccountTransfers() = default;
  virtual void start() = 0;
  virtual void resumeInterruptedTransfers(Completion done) = 0;
  // Retries the transfers refused while the account was unclaimed.
  virtual void resumeClaimed(Completion done) = 0;
  virtual void cancelAll(Completion done) = 0;
};

// Transfers with nothing to move: the open account's controller until the
// attachments feature gives its own, and the tests' stand-in.
class NoAccountTransfers final : public AccountTransfers {
 public:
  void start() override {}
  void resumeInterruptedTransfers(Completion done) override { done({}); }
  void resumeClaimed(Completion done) override { done({}); }
  void cancelAll(Completion done) override { done({}); }
};

// A running reminder reconciler.
class AccountReminders {
 public:
  virtual ~AccountReminders() = default;
  virtual void stop(Completion done) = 0;
};

struct AccountServices {
  std::shared_ptr<SessionSyncEngine> syncEngine;
  // The clocks of the open account's repositories; called on the storage
  // thread. None: the system's clocks.
  RepositoryClocks clocks;

  // A new transfer controller for the open account; may throw.
  std::function<std::shared_ptr<AccountTransfers>()> makeTransfers;
  // Starts a reminder reconciler and hands it over.
  std::function<void(std::function<void(AccountOutcome<std::shared_ptr<AccountReminders>>)>)> startReminders;
  // Purges the expired Recently Deleted groups of the open account.
  std::function<void(Completion)> purgeRecentlyDeleted;
  // Creates the missing default tags of the open account.
  std::function<void(Completion)> writeDefaultTags;
  // Whether the first download is complete: the current answer at once, then every later one.
  std::function<Observable<bool>()> firstSyncCompletes;
  // Lets the account go on without its first download.
  std::function<void()> continueOffline;
  // Nothing refused is left to show once the data is cleared.
  std::function<void()> clearRefusedChange;
  // Aborts the open account's HTTP requests in flight, so closing never
  // waits on a stalled connection.
  std::function<void()> cancelRequests;
  // The managed attachments directory; one subdirectory per account.
  std::filesystem::path attachmentsDirectory;

  // Where failures of guarded steps go.
  std::function<void(std::exception_ptr error, std::string_view reason)> reportError;
};

}  // namespace velmo
