#pragma once

#include <exception>
#include <functional>
#include <string_view>

namespace velmo {

// Where errors go that no caller can receive: a subscriber that throws from
// its callback, work posted to another thread that fails. The default prints
// them to standard error under "velmo.error"; the app routes them to its error
// reporting, tests collect them.
using ErrorReporter = std::function<void(std::exception_ptr error, std::string_view context)>;

void reportUnexpectedError(std::exception_ptr error, std::string_view context);

// Installs the reporter (an empty one restores the default) and returns the
// one it replaces. Safe from any thread.
ErrorReporter setErrorReporter(ErrorReporter reporter);

// Installs a reporter for its lifetime and restores the earlier one after.
class ScopedErrorReporter {
 public:
  explicit ScopedErrorReporter(ErrorReporter reporter) : previous_(setErrorReporter(std::move(reporter))) {}
  ~ScopedErrorReporter() { setErrorReporter(std::move(previous_)); }
  ScopedErrorReporter(const ScopedErrorReporter&) = delete;
  ScopedErrorReporter& operator=(const ScopedErrorReporter&) = delete;

 private:
  ErrorReporter previous_;
};

}  // namespace velmo
