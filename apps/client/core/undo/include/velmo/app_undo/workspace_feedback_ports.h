#pragma once

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_toasts/app_toasts.h"

namespace velmo {

// What the undo service and the write feedback need of the app's
// diagnostics and error reporting; they show their toasts through the app's
// one toast list (AppToasts). The app shell implements the port over its
// diagnostics and reporter; tests record what they are given.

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

// Diagnostics that go nowhere, for work without a window (benchmarks, tools).
class DiscardedDiagnostics final : public WorkspaceDiagnostics {
 public:
  void breadcrumb(const std::string&, const std::string&, const BreadcrumbData&) override {}
  void reportCaughtError(std::exception_ptr, const std::string&) override {}
};

}  // namespace velmo
