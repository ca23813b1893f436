#include <utility>

#include "velmo/auth/auth_account.h"

namespace velmo {
namespace {

class AccountSessionPort final : public AuthAccountPort {
 public:
  explicit AccountSessionPort(std::shared_ptr<AccountSession> session) : session_(std::move(session)) {}

  void open(const std::string& userId, bool isAnonymous, AccountOpenOptions options,
            std::function<void(AccountOutcome<AccountOpenResult>)> done) override {
    session_->open(userId, isAnonymous, options, std::move(done));
  }
  void close(const std::string& userId, bool clearData, Completion done) override {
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
  void uploadPending(std::chrono::milliseconds, Completion done) override { done({}); }
  std::optional<std::string> openAccountId() const override { return velmo::openAccountId(session_->state()); }
  bool signInRequiredOnDevice() const override {
    const auto* open = std::get_if<AccountOpen>(&session_->state());
    return open && open->signInRequired;
  }

 private:
  std::shared_ptr<AccountSession> session_;
};

}  // namespace

std::unique_ptr<AuthAccountPort> makeAccountSessionPort(std::shared_ptr<AccountSession> session) {
  return std::make_unique<AccountSessionPort>(std::move(session));
}

}  // namespace velmo
