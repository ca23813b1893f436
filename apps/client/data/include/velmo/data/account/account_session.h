#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "velmo/base/observable.h"
#include "velmo/data/account/account_services.h"
#include "velmo/base/operation_chain.h"
#include "velmo/data/account/pending_completion.h"

namespace velmo {

class LocalDatabase;

struct AccountSignedOut {
  bool operator==(const AccountSignedOut&) const = default;
};
// An open is checking or removing local data.
struct AccountOpening {
  bool operator==(const AccountOpening&) const = default;
};
struct AccountOpen {
  std::string accountId;
  // The account's backend session has ended: the data stays open, sync and
  // transfers wait until the user signs in again.
  bool signInRequired = false;
  bool operator==(const AccountOpen&) const = default;
};
struct AccountClosing {
  bool operator==(const AccountClosing&) const = default;
};
using AccountSessionState = std::variant<AccountSignedOut, AccountOpening, AccountOpen, AccountClosing>;

// The open account's id, none in any other state.
std::optional<std::string> openAccountId(const AccountSessionState& state);

enum class AccountOpenResult {
  opened,
  // Nothing changed: the user must agree that local data may go, then open
  // again with `confirmed`.
  needsConfirmation,
  // Removing the previous data failed; the session is signed out.
  failed,
};

struct AccountOpenOptions {
  bool confirmed = false;          // the user agreed that local data may be discarded
  bool newAccount = false;         // created in this run: nothing to download first
  bool replacesUnclaimed = false;  // the account signed in before is an unclaimed anonymous one
};

// The ids of the accounts that own rows in the local tables.
std::set<std::string> localDataAccountIds(LocalDatabase& database);

// The one owner of an account's local data and of the services that run
// while it is open. Operations run strictly one after another, in call
// order, and answer in that order; a failed one reaches only its caller.
// Application thread only: every database job goes through the storage
// facade, which must outlive the session. While an account is open the data
// core holds the repositories of its scope: they are built before the state
// becomes AccountOpen and dropped before it becomes AccountSignedOut.
class AccountSession : public std::enable_shared_from_this<AccountSession> {
 public:
  static std::shared_ptr<AccountSession> create(AccountServices services, LocalDataStorage& storage);
  ~AccountSession();
  AccountSession(const AccountSession&) = delete;
  AccountSession& operator=(const AccountSession&) = delete;

  const AccountSessionState& state() const { return state_; }
  // Every change of state, as it happens.
  Observable<AccountSessionState> stateChanges() const { return changes_.observable(); }

  // Opens the account's data, deciding first whether the rows already there
  // stay, go, or may only go once the user confirms.
  void open(std::string accountId, bool isAnonymous, AccountOpenOptions options,
            std::function<void(AccountOutcome<AccountOpenResult>)> done = {});
  // Closes the open account, removing its local data when asked.
  void close(bool clearData, Completion done = {});
  // The same for the named account only: when its turn comes and another
  // account is open, nothing happens (a superseded opening closes itself).
  void close(bool clearData, std::optional<std::string> onlyAccount, Completion done);
  // The open account's backend session ended: sync and transfers stop.
  void requireSignIn(Completion done = {});
  // Not queued: forwards to requireSignIn for the open account, else makes
  // the account's next open start with sign-in required.
  void requireSignInFor(const std::string& accountId, Completion done = {});
  void resumeSignedIn(bool isAnonymous, Completion done = {});
  // The open anonymous account was claimed: its transfers may begin.
  void resumeClaimedTransfers(Completion done = {});

  // Stops what runs for the account without waiting; the engine and the
  // database belong to others and stay as they are (the repositories of an
  // open account stay in the core until the next open or close).
  void dispose();

 private:
  enum class Ownership { needsConfirmation, clear, keep };

  AccountSession(AccountServices services, LocalDataStorage& storage);

  template <class T>
  void serialize(std::function<void(std::function<void(AccountOutcome<T>)>)> action,
                 std::function<void(AccountOutcome<T>)> done);
  template <class T>
  void onStorage(std::function<T(LocalDataCore&)> job, std::function<void(AccountOutcome<T>)> done);

  void setState(AccountSessionState state);
  bool isOpenFor(const std::string& accountId) const;

  void runOpen(const std::string& accountId, bool isAnonymous, AccountOpenOptions options,
               std::function<void(AccountOutcome<AccountOpenResult>)> done);
  void openChecked(const std::string& accountId, bool isAnonymous, AccountOpenOptions options, Ownership ownership,
                   std::function<void(AccountOutcome<AccountOpenResult>)> done);
  void markOpen(const std::string& accountId, bool isAnonymous, AccountOpenOptions options,
                std::function<void(AccountOutcome<AccountOpenResult>)> done);
  void decideOwnership(const std::string& accountId, AccountOpenOptions options, std::function<void(Ownership)> done);
  void holdsOtherAccountData(const std::string& accountId, std::function<void(AccountOutcome<bool>)> done);
  void wouldDiscardUnsyncedChanges(const std::string& accountId, std::function<void(bool)> done);
  void turnStep(SyncEngineTurnControl& turn, bool clearData, std::optional<std::string> accountId, Completion done);
  void removeAccountData(std::optional<std::string> accountId, Completion done);
  void closeOpen(bool clearData, const std::string& accountId, Completion done);

  void startResources(const std::string& accountId, bool newAccount, bool isAnonymous, Completion done);
  void guard(std::function<void(Completion)> step, Completion next);
  void startTransfers(Completion done);
  void pauseTransfers(Completion done);
  void startReminders(Completion done);
  void startDefaultTags(const std::string& accountId, bool newAccount);
  void writeDefaultTags(const std::string& accountId);

  AccountServices services_;
  LocalDataStorage& storage_;
  AccountSessionState state_ = AccountSignedOut{};
  Subject<AccountSessionState> changes_;
  OperationChain operations_;
  std::shared_ptr<AccountTransfers> transfers_;
  std::shared_ptr<AccountReminders> reminders_;
  Subscription firstSyncSubscription_;
  bool defaultTagsWritten_ = false;
  std::shared_ptr<PendingCompletion> defaultTagsWrite_;
  std::optional<std::string> signInRequiredFor_;
  bool disposed_ = false;
};

}  // namespace velmo
