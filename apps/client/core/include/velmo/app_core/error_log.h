#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/backend/error_reporter.h"
#include "velmo/base/scheduler.h"

namespace velmo {

// "$XDG_STATE_HOME/velmo/errors.log" (or "~/.local/state/velmo/errors.log");
// none without either variable.
std::optional<std::filesystem::path> defaultErrorLogPath();

// The local error log: appends lines to a file only the user may read (0600)
// in a folder only the user may enter (0700). When a line would take the file
// past its cap, the file moves to "errors.log.1" (replacing the older one)
// and a new one starts. Failures to write are printed once and otherwise
// ignored: the log never fails the code that reports.
class ErrorLogFile {
 public:
  static constexpr std::uintmax_t kDefaultCap = 1024 * 1024;

  explicit ErrorLogFile(std::filesystem::path path, std::uintmax_t cap = kDefaultCap);
  void append(std::string_view line);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::uintmax_t cap_;
  bool failurePrinted_ = false;
};

// Reports go out scrubbed, as one line to standard error and one to the
// local log. The log is written by `writer` (a worker thread in the app), so
// reporting on the UI thread never waits for the disk.
class ErrorLogReporter final : public ErrorReportSink {
 public:
  // `log` may be null: standard error only.
  ErrorLogReporter(std::shared_ptr<ErrorLogFile> log, Scheduler* writer,
                   std::function<void(std::string_view)> printLine = {});
  void report(ErrorReport report) override;

 private:
  std::shared_ptr<ErrorLogFile> log_;
  Scheduler* writer_;
  std::function<void(std::string_view)> printLine_;
};

// The one line a report becomes, every text in it scrubbed.
std::string errorReportLine(const ErrorReport& report);

// Reports a failure a feature caught, as an error object: expected failures
// (a refused request, a conflict, a missing row) are dropped, a storage
// failure goes out as its cause, and one error object goes out once however
// often it is reported.
void reportCaughtException(std::exception_ptr error, std::string_view reason = {});

}  // namespace velmo
