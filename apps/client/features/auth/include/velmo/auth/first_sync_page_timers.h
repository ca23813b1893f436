#pragma once

#include <functional>

#include "velmo/base/scheduler.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

// The first-sync page's two clocks: it shows nothing for its first 400 ms,
// and a download without progress for 15 s counts as stalled until progress
// or another phase comes in. `changed` runs after either flag changes.
class FirstSyncPageTimers {
 public:
  static constexpr Scheduler::Duration kReveal{400};
  static constexpr Scheduler::Duration kStall{15'000};

  FirstSyncPageTimers(Scheduler& scheduler, std::function<void()> changed);
  ~FirstSyncPageTimers();
  FirstSyncPageTimers(const FirstSyncPageTimers&) = delete;
  FirstSyncPageTimers& operator=(const FirstSyncPageTimers&) = delete;

  bool revealed() const { return revealed_; }
  bool stalled() const { return stalled_; }
  void watch(const FirstSyncState& state);

 private:
  Scheduler& scheduler_;
  std::function<void()> changed_;
  Scheduler::TimerId revealTimer_ = 0;
  Scheduler::TimerId stallTimer_ = 0;
  bool stallCounting_ = false;
  bool revealed_ = false;
  bool stalled_ = false;
};

// The percentage text of a known fraction: held within 0 to 1, rounded down.
std::string firstSyncPercentText(double fraction);

}  // namespace velmo
