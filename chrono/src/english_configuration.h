#pragma once

#include <memory>

#include "engine.h"

namespace velmo::chrono_detail {

struct ENDefaultConfiguration {
  Configuration createConfiguration() const;
  Configuration createCasualConfiguration() const;
};

// The one casual English instance, built at first use and shared.
std::shared_ptr<const ChronoInstance> casual();

}  // namespace velmo::chrono_detail
