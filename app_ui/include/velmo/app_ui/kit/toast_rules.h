#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The toast column's slots and one card's countdown.

namespace velmo::kit {

inline constexpr std::size_t kVisibleToasts = 4;

// One slot of the column: the toast id it shows and whether it is leaving.
struct ToastSlot {
  std::string id;
  bool leaving = false;
  friend bool operator==(const ToastSlot&, const ToastSlot&) = default;
};

struct ToastColumnState {
  std::vector<ToastSlot> slots;
  std::size_t hiddenCount = 0;
};

// Reconciles the toast list (ids in list order) into the slots: the newest
// four are shown; kept slots keep their order, gone ones start leaving, new
// ones are appended at the bottom.
void reconcileToastSlots(ToastColumnState& state, const std::vector<std::string>& toastIds);

// An exit animation ended: removes the leaving slot with that id (a slot
// brought back meanwhile stays). True when the column is now empty.
bool finishToastExit(ToastColumnState& state, const std::string& id);

// The "+N more" line, empty when nothing is hidden.
std::string hiddenToastsLabel(std::size_t hiddenCount);

// One card's countdown. Times are read from the caller (a monotonic clock);
// the caller arms a one-shot timer for what `resume` answers.
class ToastCountdown {
 public:
  using Duration = std::chrono::milliseconds;
  using Instant = std::chrono::steady_clock::time_point;

  // Full duration again; runs unless paused. Answers the timer to arm.
  std::optional<Duration> restart(std::optional<Duration> duration, bool paused, Instant now);
  // Answers the timer to arm, or none (nothing left, or already running).
  std::optional<Duration> resume(Instant now);
  // Keeps what is left; the caller cancels its timer.
  void pause(Instant now);
  void cancel() { runningSince_.reset(); }
  bool running() const { return runningSince_.has_value(); }
  Duration remaining() const { return remaining_; }

 private:
  Duration remaining_{0};
  std::optional<Instant> runningSince_;
};

}  // namespace velmo::kit
