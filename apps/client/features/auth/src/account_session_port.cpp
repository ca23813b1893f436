/*
 * Adapts an AccountSession to the AuthAccountPort interface that the auth controller calls. Almost
 * every method forwards straight to the session. uploadPending is the exception: it races an
 * upload round against a scheduler timer, so its caller never waits longer than the given limit.
 * Instances come only from makeAccountSessionPort, which hands back ownership.
 */
#include <utility>

#include "velmo/auth/auth_account.h"

namespace velmo {
namespace {

class AccountSessionPort final : public AuthAccountPort {
 public:
  AccountSessionPort(std::shared_ptr<AccountSession> session, std::function<void(Completion)> uploadRound,
                     Scheduler* scheduler)
      : session_(std::move(session)), uploadRound_(std::move(uploadRound)), scheduler_(scheduler) {}

  void open(const std::string& userId, bool isAnonymous, AccountOpenOptions options,
            std::function<void(AccountOutcome<AccountOpenResult>)> done) override {
    session_->open(userId, isAnonymous, options, std::move(done));
  }
  void close(const std::string& userId, bool clearData, Completion done) override {
    // The session takes clearData before userId, the reverse of the port's order.
    session_->close(clearData, userId, std::move(done));
  }
  void requireSignIn(Completion done) override { session_->requireSignIn(std::move(done)); }
  void requireSignInFor(const std::string& userId, Completion done) override {
    session_->requireSignInFor(userId, std::move(done));
  }
  void resumeSignedIn(bool isAnonymous, Completion done) override {
    session_->resumeSignedIn(isAnonymous, std::move(done));
  }
  void resumeClaimedTransfers(Completion done) override { session_->resumeClaimedTransfers(std::move(done)); }
  // Whichever comes first answers: the round's end or the time limit.
  void uploadPending(std::chrono::milliseconds limit, Completion done) override {
    // With no upload round or no scheduler there is nothing to wait for, so done runs at once with
    // success.
    if (!uploadRound_ || !scheduler_) return done({});
    struct Pending {
      Completion done;
      Scheduler::TimerId timer = 0;
    };
    // Shared so the timer and the round both reach the same done. Whichever runs first takes it
    // with exchange, and the other finds it empty.
    auto pending = std::make_shared<Pending>(Pending{std::move(done)});
    Scheduler* scheduler = scheduler_;
    // On timeout, done gets success even though the round has not ended.
    pending->timer = scheduler->postAfter(limit, [pending] {
      if (auto first = std::exchange(pending->done, nullptr)) first({});
    });
    // The round's outcome is ignored and done always gets success. The timer is cancelled only
    // when the round finishes first.
    uploadRound_([pending, scheduler](AccountOutcome<void>) {
      auto first = std::exchange(pending->done, nullptr);
      if (!first) return;
      scheduler->cancel(pending->timer);
      first({});
    });
  }
  std::optional<std::string> openAccountId() const override { return velmo::openAccountId(session_->state()); }
  // True only when an account is open and that open account is marked as needing sign-in.
  bool signInRequiredOnDevice() const override {
    const auto* open = std::get_if<AccountOpen>(&session_->state());
    return open && open->signInRequired;
  }

 private:
  std::shared_ptr<AccountSession> session_;
  std::function<void(Completion)> uploadRound_;
  Scheduler* scheduler_;
};

}  // namespace

std::unique_ptr<AuthAccountPort> makeAccountSessionPort(std::shared_ptr<AccountSession> session,
                                                        std::function<void(Completion)> uploadRound,
                                                        Scheduler* scheduler) {
  return std::make_unique<AccountSessionPort>(std::move(session), std::move(uploadRound), scheduler);
}

}  // namespace velmo
