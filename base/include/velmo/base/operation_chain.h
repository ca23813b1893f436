#pragma once

#include <deque>
#include <functional>
#include <memory>

namespace velmo {

// Runs asynchronous operations strictly one after another: each starts when
// the one before has called its `finished`, whatever its outcome. A second
// call of `finished`, or one after the chain is gone, does nothing. An
// operation that throws is reported as an unexpected error and counts as
// finished.
class OperationChain {
 public:
  using Operation = std::function<void(std::function<void()> finished)>;

  void run(Operation operation);

 private:
  struct State {
    std::deque<Operation> waiting;
    bool running = false;
  };
  static void runNext(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace velmo
