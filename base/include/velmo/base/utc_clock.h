#pragma once

#include <functional>

#include "velmo/base/instant.h"

namespace velmo {

// Returns the current time in UTC. Every service takes one, so tests fix time.
using UtcClock = std::function<Instant()>;

UtcClock systemUtcClock();

// A clock that stands where a test puts it.
class ManualUtcClock {
 public:
  explicit ManualUtcClock(Instant start) : now_(start) {}

  Instant now() const { return now_; }
  void set(Instant instant) { now_ = instant; }
  void advance(std::chrono::microseconds by) { now_ += by; }

  // A clock function that reads this object; it must outlive the function.
  UtcClock asClock() const {
    return [this] { return now_; };
  }

 private:
  Instant now_;
};

}  // namespace velmo
