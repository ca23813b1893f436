#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/base/scheduler.h"

namespace velmo {

// The header a list flashes after scrolling to it on request (Upcoming's
// map, the Logbook's look-back map): one at a time; a newer flash replaces
// the older and clears 1,600 ms after itself.
class SectionFlash {
 public:
  static constexpr std::chrono::milliseconds kDuration{1600};

  SectionFlash(Scheduler& scheduler, std::function<void()> changed);
  ~SectionFlash();
  SectionFlash(const SectionFlash&) = delete;
  SectionFlash& operator=(const SectionFlash&) = delete;

  void flash(std::string sectionId);
  const std::optional<std::string>& current() const { return current_; }

 private:
  Scheduler& scheduler_;
  std::function<void()> changed_;
  std::optional<std::string> current_;
  Scheduler::TimerId timer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
