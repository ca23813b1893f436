#pragma once

#include <functional>
#include <vector>

namespace velmo {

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
