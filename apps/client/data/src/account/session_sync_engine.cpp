/*
 * Adapts a SyncEngine to the SessionSyncEngine interface. connect and pendingChangeCount pass
 * straight through. exclusive wraps each engine turn in an EngineTurn, so the account's action
 * sees only disconnect and clearLocalData on that turn.
 */
#include "velmo/data/account/session_sync_engine.h"

#include <utility>

#include "velmo/sync_engine/sync_engine.h"

namespace velmo {
namespace {

class EngineTurn final : public SyncEngineTurnControl {
 public:
  explicit EngineTurn(SyncEngineTurn& turn) : turn_(turn) {}
  void disconnect(Completion done) override { turn_.disconnect(std::move(done)); }
  void clearLocalData(Completion done) override { turn_.clearLocalData(std::move(done)); }

 private:
  // Held by reference; valid only while the engine's turn lasts.
  SyncEngineTurn& turn_;
};

class EngineForSession final : public SessionSyncEngine {
 public:
  explicit EngineForSession(std::shared_ptr<SyncEngine> engine) : engine_(std::move(engine)) {}

  void connect(Completion done) override { engine_->connect(std::move(done)); }

  void exclusive(TurnAction action, Completion done) override {
    engine_->exclusive(
        [action = std::move(action)](SyncEngineTurn& turn, Callback<Outcome<void>> finished) {
          // The turn lives until `finished` is called, and so does its adapter.
          auto adapted = std::make_shared<EngineTurn>(turn);
          // The completion captures adapted, keeping the adapter alive until the action reports,
          // and hands the AccountOutcome on as the turn's Outcome.
          action(*adapted, [adapted, finished = std::move(finished)](AccountOutcome<void> result) {
            finished(std::move(result));
          });
        },
        std::move(done));
  }

  void pendingChangeCount(std::function<void(AccountOutcome<std::int64_t>)> done) override {
    engine_->pendingChangeCount(std::move(done));
  }

 private:
  std::shared_ptr<SyncEngine> engine_;
};

}  // namespace

std::shared_ptr<SessionSyncEngine> sessionSyncEngine(std::shared_ptr<SyncEngine> engine) {
  return std::make_shared<EngineForSession>(std::move(engine));
}

}  // namespace velmo
