#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace velmo {

// Runs work later on the application thread: posted work, timers and results
// that worker threads hand back. The app uses the event loop's implementation,
// tests a ManualScheduler.
class Scheduler {
 public:
  using Work = std::function<void()>;
  using Duration = std::chrono::milliseconds;

  // Identifies delayed work so it can be cancelled; 0 is never used.
  using TimerId = std::uint64_t;

  virtual ~Scheduler() = default;

  // Runs the work soon, after the work posted before it. A scheduler handed
  // to a service with worker threads (the HTTP client) must accept this call
  // from any thread; the other calls belong to the application thread.
  virtual void post(Work work) = 0;

  // Runs the work once the delay has passed.
  virtual TimerId postAfter(Duration delay, Work work) = 0;

  // Drops delayed work that has not run yet; unknown or finished ids are ignored.
  virtual void cancel(TimerId id) = 0;
};

}  // namespace velmo
