#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmo {

// What the undo service and the write feedback need of the app's toasts,
// diagnostics and error reporting. The app shell implements these over its
// own toast list and reporter; tests record what they are given.

enum class AppToastTone { info, error };

struct AppToastAction {
  std::string label;
  std::function<void()> run;
};

struct AppToast {
  std::string id;  // a toast replaces a shown toast with the same id
  AppToastTone tone = AppToastTone::info;
  std::string title;
  std::optional<std::string> message;
  std::optional<AppToastAction> action;
  std::optional<std::chrono::milliseconds> duration;  // none: shown until dismissed or replaced
};

inline constexpr std::chrono::milliseconds kToastDuration{5000};

class AppToasts {
 public:
  virtual ~AppToasts() = default;
  virtual void show(AppToast toast) = 0;
  // Removes every shown toast with that id; nothing when none is shown.
  virtual void dismiss(const std::string& id) = 0;
};

// A breadcrumb's data: a key to a text or to a list of texts.
struct BreadcrumbValue {
  std::optional<std::string> text;
  std::vector<std::string> list;
  bool operator==(const BreadcrumbValue&) const = default;
};
using BreadcrumbData = std::map<std::string, BreadcrumbValue>;

class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  // Never throws: its own failures stay inside.
  virtual void breadcrumb(const std::string& category, const std::string& message, const BreadcrumbData& data) = 0;
  // Reports an error a write met, unless it is an expected failure.
  virtual void reportCaughtError(std::exception_ptr error, const std::string& reason) = 0;
};

// Feedback that goes nowhere, for work without a window (benchmarks, tools).
class DiscardedToasts final : public AppToasts {
 public:
  void show(AppToast) override {}
  void dismiss(const std::string&) override {}
};

class DiscardedDiagnostics final : public Diagnostics {
 public:
  void breadcrumb(const std::string&, const std::string&, const BreadcrumbData&) override {}
  void reportCaughtError(std::exception_ptr, const std::string&) override {}
};

}  // namespace velmo
