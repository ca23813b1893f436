/*
 * Sends unexpected errors to one process-wide reporter that setErrorReporter installs under a
 * mutex. When no reporter is installed, or the reporter throws, the context and the exception's
 * message are printed to stderr instead.
 */
#include "velmo/base/error_reporting.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace velmo {
namespace {

std::mutex& reporterMutex() {
  static std::mutex mutex;
  return mutex;
}

ErrorReporter& installedReporter() {
  static ErrorReporter reporter;
  return reporter;
}

std::string describe(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
  return "no exception";
}

}  // namespace

void reportUnexpectedError(std::exception_ptr error, std::string_view context) {
  // The reporter is copied out under the lock and called without it, so a reporter may report
  // again or call setErrorReporter without deadlocking.
  ErrorReporter reporter;
  {
    const std::lock_guard lock(reporterMutex());
    reporter = installedReporter();
  }
  if (reporter) {
    try {
      reporter(error, context);
      return;
    } catch (...) {
      // A failing reporter falls back to the log below.
    }
  }
  std::fprintf(stderr, "velmo.error: %.*s: %s\n", static_cast<int>(context.size()), context.data(),
               describe(error).c_str());
}

ErrorReporter setErrorReporter(ErrorReporter reporter) {
  const std::lock_guard lock(reporterMutex());
  return std::exchange(installedReporter(), std::move(reporter));
}

}  // namespace velmo
