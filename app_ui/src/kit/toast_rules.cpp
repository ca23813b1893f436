/*
 * Tracks which toasts are on screen. Only the last kVisibleToasts ids are shown, existing slots
 * not among them are marked leaving until finishToastExit removes them, and the rest are counted
 * as hidden. Slots persist in their order across reconciles. ToastCountdown keeps a remaining
 * duration that only runs between resume and pause.
 */
#include "velmo/app_ui/kit/toast_rules.h"

#include <algorithm>

namespace velmo::kit {

void reconcileToastSlots(ToastColumnState& state, const std::vector<std::string>& toastIds) {
  const std::size_t shown = std::min(toastIds.size(), kVisibleToasts);
  // The visible ids are the last shown entries of the list, copied so that matched ones can be
  // crossed off.
  std::vector<std::string> visible(toastIds.end() - static_cast<std::ptrdiff_t>(shown), toastIds.end());
  state.hiddenCount = toastIds.size() - shown;
  // Each matched id is erased from visible, so only new ids are appended below. A leaving slot
  // whose id is shown again is revived in place.
  for (ToastSlot& slot : state.slots) {
    const auto found = std::find(visible.begin(), visible.end(), slot.id);
    if (found != visible.end()) {
      visible.erase(found);
      slot.leaving = false;
    } else {
      slot.leaving = true;
    }
  }
  for (std::string& id : visible) state.slots.push_back({std::move(id), false});
}

bool finishToastExit(ToastColumnState& state, const std::string& id) {
  const auto found =
      std::find_if(state.slots.begin(), state.slots.end(), [&](const ToastSlot& s) { return s.id == id && s.leaving; });
  if (found != state.slots.end()) state.slots.erase(found);
  return state.slots.empty();
}

std::string hiddenToastsLabel(std::size_t hiddenCount) {
  return hiddenCount == 0 ? std::string() : "+" + std::to_string(hiddenCount) + " more";
}

std::optional<ToastCountdown::Duration> ToastCountdown::restart(std::optional<Duration> duration, bool paused,
                                                               Instant now) {
  cancel();
  // A missing duration counts as zero, so resume will not start the countdown.
  remaining_ = duration.value_or(Duration{0});
  if (paused) return std::nullopt;
  return resume(now);
}

std::optional<ToastCountdown::Duration> ToastCountdown::resume(Instant now) {
  // This returns nullopt when nothing remains or the countdown is already running. Otherwise it
  // returns the time to wait.
  if (remaining_ <= Duration{0} || runningSince_) return std::nullopt;
  runningSince_ = now;
  return remaining_;
}

void ToastCountdown::pause(Instant now) {
  if (!runningSince_) return;
  // The elapsed time is subtracted, and the result may reach zero or less, after which resume
  // refuses to start.
  remaining_ -= std::chrono::duration_cast<Duration>(now - *runningSince_);
  runningSince_.reset();
}

}  // namespace velmo::kit
