#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "velmo/base/scheduler.h"
#include "velmo/data/account/account_session.h"

namespace velmo {

// What sign-in needs of the account open on this device: opening a signed-in
// user's data, closing it, and the sign-in-required mark. Answers arrive on
// the application thread.
class AuthAccountPort {
 public:
  virtual ~AuthAccountPort() = default;
  virtual void open(const std::string& userId, bool isAnonymous, AccountOpenOptions options,
                    std::function<void(AccountOutcome<AccountOpenResult>)> done) = 0;
  // Closes the named account; nothing happens when another one is open by then.
  virtual void close(const std::string& userId, bool clearData, Completion done) = 0;
  virtual void requireSignIn(Completion done) = 0;
  virtual void requireSignInFor(const std::string& userId, Completion done) = 0;
  virtual void resumeSignedIn(bool isAnonymous, Completion done) = 0;
  virtual void resumeClaimedTransfers(Completion done) = 0;
  // One round of the changes waiting for upload, bounded in time; before a
  // sign-out clears them.
  virtual void uploadPending(std::chrono::milliseconds limit, Completion done) = 0;
  // The open account's id and whether its session ended.
  virtual std::optional<std::string> openAccountId() const = 0;
  virtual bool signInRequiredOnDevice() const = 0;
};

// The port over the account session, which must outlive it. `uploadRound`
// (the sync engine's connect-and-upload, e.g. AccountRuntime::syncNow) runs
// before a sign-out clears the data and counts as done after `limit` on the
// scheduler; without it nothing is uploaded first.
std::unique_ptr<AuthAccountPort> makeAccountSessionPort(std::shared_ptr<AccountSession> session,
                                                        std::function<void(Completion)> uploadRound = {},
                                                        Scheduler* scheduler = nullptr);

}  // namespace velmo
