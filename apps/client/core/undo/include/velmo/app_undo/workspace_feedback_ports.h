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

enum class WorkspaceToastTone { info, error };

struct WorkspaceToastAction {
  std::string label;
  std::function<void()> run;
};

struct WorkspaceToast {
  std::string id;  // a toast replaces a shown toast with the same id
  WorkspaceToastTone tone = WorkspaceToastTone::info;
  std::string title;
  std::optional<std::string> message;
  std::optional<WorkspaceToastAction> action;
  std::optional<std::chrono::milliseconds> duration;  // none: shown until dismissed or replaced
};

inline constexpr std::chrono::milliseconds kToastDuration{5000};

class WorkspaceToasts {
 public:
  virtual ~WorkspaceToasts() = default;
  virtual void show(WorkspaceToast toast) = 0;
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

class WorkspaceDiagnostics {
 public:
  virtual ~WorkspaceDiagnostics() = default;
  // Never throws: its own failures stay inside.
  virtual void breadcrumb(const std::string& category, const std::string& message, const BreadcrumbData& data) = 0;
  // Reports an error a write met, unless it is an expected failure.
  virtual void reportCaughtError(std::exception_ptr error, const std::string& reason) = 0;
};

// Feedback that goes nowhere, for work without a window (benchmarks, tools).
class DiscardedToasts final : public WorkspaceToasts {
 public:
  void show(WorkspaceToast) override {}
  void dismiss(const std::string&) override {}
};

class DiscardedDiagnostics final : public WorkspaceDiagnostics {
 public:
  void breadcrumb(const std::string&, const std::string&, const BreadcrumbData&) override {}
  void reportCaughtError(std::exception_ptr, const std::string&) override {}
};

}  // namespace velmo
