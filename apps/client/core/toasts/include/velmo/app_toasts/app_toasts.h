#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/base/latest_value_publisher.h"

namespace velmo {

enum class AppToastTone { info, success, warning, error };

struct AppToastAction {
  std::string label;
  std::function<void()> callback;
};

struct AppToast {
  std::string id;  // "workspace.write-error": showing the same id replaces the toast in place
  AppToastTone tone = AppToastTone::info;
  std::string title;
  std::optional<std::string> message;
  std::optional<AppToastAction> action;
  // None: the toast stays until it is dismissed.
  std::optional<std::chrono::milliseconds> duration;
};

// How long a passing toast shows.
inline constexpr std::chrono::milliseconds kToastDuration{5000};

using AppToastList = std::shared_ptr<const std::vector<AppToast>>;

// The window's toasts, oldest first: the one list the shell shows and every
// feature shows through. Each change makes a new list; watchers compare
// lists by pointer. Application thread only.
class AppToasts {
 public:
  static constexpr std::string_view kWriteErrorId = "workspace.write-error";

  AppToasts();
  virtual ~AppToasts() = default;

  virtual void show(AppToast toast);
  // Removes every shown toast with that id; nothing when none is shown.
  virtual void dismiss(std::string_view id);
  // Removes the write-error toast when it shows exactly this title.
  void dismissTitled(std::string_view title);

  const AppToastList& toasts() const { return toasts_; }
  Observable<AppToastList> changes() const { return changes_.observable(); }
  // The shown toast with that id, or none.
  const AppToast* find(std::string_view id) const;

 private:
  void replace(std::vector<AppToast> next);

  AppToastList toasts_;
  LatestValuePublisher<AppToastList> changes_;
};

}  // namespace velmo
