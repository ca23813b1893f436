#pragma once

#include <memory>

#include "velmo/backend/unexpected_error_reporter.h"
#include "velmo/base/error_reporting.h"

namespace velmo {

// Error reporting for one run, from start-up until the application stops:
// the errors nobody can receive (a stream subscriber that throws, posted work
// that fails) and the failures features catch and report go to one sink of
// the backend's error reporting; `sink()` is the one to give the backend
// (BackendOptions::reporter), so that every report takes the same road.
class AppErrorReporting {
 public:
  explicit AppErrorReporting(std::shared_ptr<ErrorReportSink> sink);
  ~AppErrorReporting();
  AppErrorReporting(const AppErrorReporting&) = delete;
  AppErrorReporting& operator=(const AppErrorReporting&) = delete;

  const std::shared_ptr<ErrorReportSink>& sink() const { return sink_; }

 private:
  std::shared_ptr<ErrorReportSink> sink_;
  ScopedErrorReporter unexpectedErrors_;
};

}  // namespace velmo
