#pragma once

#include <optional>
#include <string>

#include "velmo/auth/auth_account.h"
#include "velmo/auth_quick/first_sync_model.h"

namespace velmo {

// Until the account session runs in start-up, sign-in opens accounts through
// this: it remembers which account is open and whether its session ended,
// and has no local data to keep, clear or upload. Replace it with
// makeAccountSessionPort over the program's AccountSession.
class InterimAccountPort final : public AuthAccountPort {
 public:
  void open(const std::string& userId, bool, AccountOpenOptions,
            std::function<void(AccountOutcome<AccountOpenResult>)> done) override {
    if (open_ != userId) signInRequired_ = signInRequiredNext_ == userId;
    open_ = userId;
    done(AccountOpenResult::opened);
  }
  void close(const std::string& userId, bool, Completion done) override {
    if (open_ == userId) open_.reset(), signInRequired_ = false;
    done({});
  }
  void requireSignIn(Completion done) override {
    signInRequired_ = open_.has_value();
    done({});
  }
  void requireSignInFor(const std::string& userId, Completion done) override {
    if (open_ == userId) return requireSignIn(std::move(done));
    signInRequiredNext_ = userId;
    done({});
  }
  void resumeSignedIn(bool, Completion done) override {
    signInRequired_ = false;
    done({});
  }
  void resumeClaimedTransfers(Completion done) override { done({}); }
  void uploadPending(std::chrono::milliseconds, Completion done) override { done({}); }
  std::optional<std::string> openAccountId() const override { return open_; }
  bool signInRequiredOnDevice() const override { return open_ && signInRequired_; }

 private:
  std::optional<std::string> open_;
  std::optional<std::string> signInRequiredNext_;
  bool signInRequired_ = false;
};

// No sync engine runs yet: replication is unavailable, so the first sync
// counts as complete.
class UnavailableFirstSync final : public FirstSyncSource {
 public:
  FirstSyncState state() const override { return {FirstSyncPhase::complete, std::nullopt}; }
  Observable<FirstSyncState> changes() const override { return unchanging_.observable(); }
  void continueOffline() override {}
  void retry(std::function<void()> done) override { done(); }

 private:
  Subject<FirstSyncState> unchanging_;
};

}  // namespace velmo
