#pragma once

#include <cstdint>
#include <string>

#include "velmo/base/instant.h"

namespace velmo {

// Sort keys drawn from the clock: microseconds since 1970 as decimal text,
// strictly increasing for one sequence even when the clock stands still or
// goes back. Each repository instance keeps its own sequence.
class ClockSortKeys {
 public:
  std::string next(Instant now) {
    const std::int64_t micros = now.time_since_epoch().count();
    last_ = last_ >= micros ? last_ + 1 : micros;
    return std::to_string(last_);
  }

 private:
  std::int64_t last_ = 0;
};

}  // namespace velmo
