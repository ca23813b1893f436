/*
 * Keeps the window's toast list as an immutable shared vector. Every change copies the current
 * list, edits the copy and swaps in a new pointer that is published to watchers. A list a watcher
 * already holds never changes under it.
 */
#include "velmo/app_toasts/app_toasts.h"

#include <algorithm>

namespace velmo {

AppToasts::AppToasts() : toasts_(std::make_shared<const std::vector<AppToast>>()) {}

void AppToasts::show(AppToast toast) {
  std::vector<AppToast> next = *toasts_;
  // A toast whose id is already shown takes that toast's place and position; a new id goes to the
  // end.
  const auto same = std::ranges::find(next, toast.id, &AppToast::id);
  if (same == next.end()) {
    next.push_back(std::move(toast));
  } else {
    *same = std::move(toast);
  }
  replace(std::move(next));
}

void AppToasts::dismiss(std::string_view id) {
  // Returns before copying when no toast has the id, so no new list is published.
  if (std::ranges::find(*toasts_, id, &AppToast::id) == toasts_->end()) return;
  std::vector<AppToast> next;
  std::ranges::copy_if(*toasts_, std::back_inserter(next), [id](const AppToast& t) { return t.id != id; });
  replace(std::move(next));
}

void AppToasts::dismissTitled(std::string_view title) {
  const auto shown = std::ranges::find(*toasts_, kWriteErrorId, &AppToast::id);
  if (shown != toasts_->end() && shown->title == title) dismiss(kWriteErrorId);
}

const AppToast* AppToasts::find(std::string_view id) const {
  const auto shown = std::ranges::find(*toasts_, id, &AppToast::id);
  return shown == toasts_->end() ? nullptr : &*shown;
}

void AppToasts::replace(std::vector<AppToast> next) {
  toasts_ = std::make_shared<const std::vector<AppToast>>(std::move(next));
  changes_.publish(toasts_);
}

}  // namespace velmo
