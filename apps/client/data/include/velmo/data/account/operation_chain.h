#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace velmo {

// Runs asynchronous operations strictly one after another: each starts when
// the one before has called its `finished`, whatever its outcome.
class OperationChain {
 public:
  using Operation = std::function<void(std::function<void()> finished)>;

  void append(Operation operation);

 private:
  struct State {
    std::deque<Operation> waiting;
    bool running = false;
  };
  static void runNext(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Asynchronous work that others can wait for, before or after it finished.
class PendingCompletion {
 public:
  void finish();
  void whenFinished(std::function<void()> waiter);

 private:
  bool finished_ = false;
  std::vector<std::function<void()>> waiters_;
};

}  // namespace velmo
