#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// One report to the error-reporting service: a reason, tags for grouping and
// a message. Texts are scrubbed before they are stored or sent.
struct ErrorReport {
  std::string reason;
  std::map<std::string, std::string> tags;
  std::string message;

  bool operator==(const ErrorReport&) const = default;
};

// Where the backend adapters send what the user should never lose silently
// (a refused change batch, an ignored sign-in link).
class ErrorReportSink {
 public:
  virtual ~ErrorReportSink() = default;
  virtual void report(ErrorReport report) = 0;
};

// Keeps every report; tests read them back, and start-up may forward them.
class RecordingErrorReporter final : public ErrorReportSink {
 public:
  void report(ErrorReport report) override;
  std::vector<ErrorReport> reports() const;

 private:
  mutable std::mutex mutex_;
  std::vector<ErrorReport> reports_;
};

// Writes each report as one line to standard error under "velmo.error".
class LogErrorReporter final : public ErrorReportSink {
 public:
  void report(ErrorReport report) override;
};

// A line for the debug log. The default writes to standard error.
using BackendLog = std::function<void(std::string_view line)>;
BackendLog standardErrorLog();

// The text with every e-mail address, bearer credential and token-like word
// (a JSON web token, or a run of 32 or more letters, digits, "-" and "_")
// replaced by a placeholder, and the user name of a home directory hidden.
std::string scrubSensitiveText(std::string_view text);

}  // namespace velmo
