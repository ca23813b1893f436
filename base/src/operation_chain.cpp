#include "velmo/base/operation_chain.h"

#include <utility>

#include "velmo/base/error_reporting.h"

namespace velmo {

void OperationChain::run(Operation operation) {
  state_->waiting.push_back(std::move(operation));
  if (!state_->running) runNext(state_);
}

void OperationChain::runNext(const std::shared_ptr<State>& state) {
  if (state->waiting.empty()) return;
  state->running = true;
  Operation operation = std::move(state->waiting.front());
  state->waiting.pop_front();
  auto called = std::make_shared<bool>(false);
  std::function<void()> finished = [weak = std::weak_ptr<State>(state), called] {
    if (std::exchange(*called, true)) return;  // an operation finishes once
    if (auto alive = weak.lock()) {
      alive->running = false;
      runNext(alive);
    }
  };
  try {
    operation(finished);
  } catch (...) {
    // Its caller cannot hear of it; the operations queued behind it still run.
    reportUnexpectedError(std::current_exception(), "OperationChain operation");
    finished();
  }
}

}  // namespace velmo
