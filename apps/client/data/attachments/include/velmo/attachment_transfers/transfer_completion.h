#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "velmo/data/account/account_services.h"

namespace velmo {

// The end of one piece of transfer work, awaited by any number of callers:
// every waiter hears the same outcome once, also one who waits after it came.
// Application thread only.
class TransferCompletion {
 public:
  TransferCompletion() : state_(std::make_shared<State>()) {}

  static TransferCompletion done() {
    TransferCompletion completion;
    completion.complete({});
    return completion;
  }
  static TransferCompletion failed(std::exception_ptr error) {
    TransferCompletion completion;
    completion.complete(std::unexpected(std::move(error)));
    return completion;
  }

  // The first outcome counts; later ones are dropped.
  void complete(AccountOutcome<void> outcome) const {
    if (state_->outcome) return;
    state_->outcome = std::move(outcome);
    auto waiters = std::exchange(state_->waiters, {});
    for (auto& waiter : waiters) waiter(*state_->outcome);
  }

  void then(Completion waiter) const {
    if (state_->outcome) return waiter(*state_->outcome);
    state_->waiters.push_back(std::move(waiter));
  }

  bool finished() const { return state_->outcome.has_value(); }
  bool sameAs(const TransferCompletion& other) const { return state_ == other.state_; }
  // Names this completion without keeping it alive: a waiter that compares
  // against its own completion holds this, not the completion (which would
  // then own itself until it finished).
  const void* identity() const { return state_.get(); }

 private:
  struct State {
    std::optional<AccountOutcome<void>> outcome;
    std::vector<Completion> waiters;
  };
  std::shared_ptr<State> state_;
};

}  // namespace velmo
