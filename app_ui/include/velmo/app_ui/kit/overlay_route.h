#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// What a caller waits on after opening an overlay as a route (a context menu
// at a point, a floating panel): the route settles once, with the value the
// user picked or with nothing when the overlay was dismissed. Later attempts
// to settle it change nothing, so a pick and the dismissal that follows it
// cannot both reach the caller.

namespace velmo::kit {

template <class Value>
class OverlayRoute {
 public:
  using Result = std::optional<Value>;
  using Waiter = std::function<void(const Result&)>;

  bool isSettled() const { return settled_; }
  const Result& result() const { return result_; }

  // True when this call settled the route.
  bool complete(Value value) { return settle(Result(std::move(value))); }
  bool dismiss() { return settle(std::nullopt); }

  // Runs `waiter` with the result once settled: at once when it already is.
  void whenSettled(Waiter waiter) {
    if (settled_) {
      waiter(result_);
      return;
    }
    waiters_.push_back(std::move(waiter));
  }

 private:
  bool settle(Result result) {
    if (settled_) return false;
    settled_ = true;
    result_ = std::move(result);
    // A waiter may add another waiter; that one runs at once (settled_ is set).
    auto waiters = std::exchange(waiters_, {});
    for (auto& waiter : waiters) waiter(result_);
    return true;
  }

  bool settled_ = false;
  Result result_;
  std::vector<Waiter> waiters_;
};

}  // namespace velmo::kit
