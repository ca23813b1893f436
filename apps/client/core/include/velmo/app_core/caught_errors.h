#pragma once

#include <exception>
#include <functional>
#include <string>

namespace velmo {

// A failure that a feature caught and reports instead of passing on: what
// happened and, optionally, a reason naming where ("desktop-window-channel/setSize").
struct CaughtError {
  std::string message;
  std::string reason;
  friend bool operator==(const CaughtError&, const CaughtError&) = default;
};

// Reports a caught failure. Until error reporting is configured this prints it
// under the name "velmo.error" on standard error.
void reportCaughtError(const CaughtError& error);

// The exception's own message ("unknown exception" for one that is not a
// std::exception, "no exception" for none).
std::string exceptionMessage(std::exception_ptr error);

// Replaces where reports go (tests collect them); an empty sink restores printing.
void setCaughtErrorSink(std::function<void(const CaughtError&)> sink);

}  // namespace velmo
