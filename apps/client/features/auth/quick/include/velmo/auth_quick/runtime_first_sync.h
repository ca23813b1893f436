#pragma once

#include "velmo/auth_quick/first_sync_model.h"
#include "velmo/data/account/account_runtime.h"

namespace velmo {

// The account runtime's first sync as the first-sync page reads it; the
// runtime must outlive it. Start-up hands it to AuthFeature once the runtime
// runs, with the account port
//   makeAccountSessionPort(runtime.session(),
//                          [&runtime](Completion done) { runtime.syncNow(std::move(done)); }, &scheduler)
class RuntimeFirstSync final : public FirstSyncSource {
 public:
  explicit RuntimeFirstSync(AccountRuntime& runtime) : runtime_(runtime) {}
  FirstSyncState state() const override { return runtime_.firstSync(); }
  Observable<FirstSyncState> changes() const override { return runtime_.firstSyncChanges(); }
  void continueOffline() override { runtime_.continueOffline(); }
  // The engine's failures are its own (the page's state shows them).
  void retry(std::function<void()> done) override {
    runtime_.syncNow([done = std::move(done)](Outcome<void>) {
      if (done) done();
    });
  }

 private:
  AccountRuntime& runtime_;
};

}  // namespace velmo
