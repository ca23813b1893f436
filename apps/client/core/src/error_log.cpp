/*
 * Decides which caught exceptions to report, skips std::exception objects that were reported
 * recently, and writes report lines to stderr and to a size-capped, owner-only log file.
 * reportCaughtException unwraps task storage failures to their cause, drops expected task outcomes
 * and passes the message to reportCaughtError. ErrorLogReporter prints each scrubbed line and
 * appends it to the file, either directly or through a writer scheduler.
 */
#include "velmo/app_core/error_log.h"

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

#include "velmo/app_core/caught_errors.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// The error a report is about: the cause of a storage failure, none for an
// expected failure.
std::exception_ptr reportedErrorOf(std::exception_ptr error) {
  try {
    // error must be non-null; reportCaughtException checks this before calling.
    std::rethrow_exception(error);
  } catch (const TaskFailureException& e) {
    if (const auto* storage = std::get_if<TaskStorageFailure>(&e.failure())) {
      // A storage failure with no recorded cause reports the wrapper exception itself.
      return storage->origin.cause ? storage->origin.cause : error;
    }
    return nullptr;  // validation, not found, conflict: outcomes, not faults
  } catch (...) {
    return error;
  }
}

const void* addressOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    // The address of the thrown object identifies the same exception across its exception_ptr
    // copies.
    return &e;
  } catch (...) {
    return nullptr;
  }
}

// The error objects reported lately, kept so their addresses stay theirs.
bool claimFirstReport(std::exception_ptr error) {
  static constexpr std::size_t kRemembered = 256;
  static std::deque<std::exception_ptr> reported;
  const void* address = addressOf(error);
  // An exception not derived from std::exception has no address to compare, so it is always
  // reported.
  if (!address) return true;
  for (const auto& earlier : reported) {
    if (addressOf(earlier) == address) return false;
  }
  reported.push_back(error);
  // Only the last 256 errors are remembered, so an older one can be reported again.
  if (reported.size() > kRemembered) reported.pop_front();
  return true;
}

}  // namespace

std::optional<fs::path> defaultErrorLogPath() {
  // Only absolute paths count, so a relative or empty XDG_STATE_HOME falls through to HOME.
  if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
    return fs::path(state) / "velmo" / "errors.log";
  }
  if (const char* home = std::getenv("HOME"); home && *home == '/') {
    return fs::path(home) / ".local" / "state" / "velmo" / "errors.log";
  }
  return std::nullopt;
}

ErrorLogFile::ErrorLogFile(fs::path path, std::uintmax_t cap) : path_(std::move(path)), cap_(cap) {}

void ErrorLogFile::append(std::string_view line) {
  std::error_code error;
  fs::create_directories(path_.parent_path(), error);
  // The directory is set to owner-only on every append.
  if (!error) fs::permissions(path_.parent_path(), fs::perms::owner_all, fs::perm_options::replace, error);
  const auto size = fs::file_size(path_, error);
  // A missing file sets error and skips rotation. Otherwise the file is renamed to a single ".1"
  // file once this line and its newline would go past cap_.
  if (!error && size + line.size() + 1 > cap_) {
    fs::rename(path_, fs::path(path_).concat(".1"), error);
  }
  // umask 0077 makes a newly created file owner-only from the start, and the previous mask is
  // restored right after.
  const mode_t previous = ::umask(0077);
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  ::umask(previous);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
  out << line << '\n';
  out.flush();
  // The failure is printed once for each ErrorLogFile, not once for each line.
  if (!out && !failurePrinted_) {
    failurePrinted_ = true;
    std::cerr << "velmo: cannot write the error log " << path_.string() << "\n";
  }
}

std::string errorReportLine(const ErrorReport& report) {
  // Every part of the line is scrubbed before it reaches stderr or the file.
  std::string line = "velmo.error: " + scrubSensitiveText(report.reason);
  for (const auto& [key, value] : report.tags) line += " " + scrubSensitiveText(key) + "=" + scrubSensitiveText(value);
  if (!report.message.empty()) line += " (" + scrubSensitiveText(report.message) + ")";
  return line;
}

ErrorLogReporter::ErrorLogReporter(std::shared_ptr<ErrorLogFile> log, Scheduler* writer,
                                   std::function<void(std::string_view)> printLine)
    : log_(std::move(log)), writer_(writer), printLine_(std::move(printLine)) {
  // Without a printer, lines go to stderr.
  if (!printLine_) printLine_ = [](std::string_view line) { std::cerr << line << '\n'; };
}

void ErrorLogReporter::report(ErrorReport report) {
  std::string line = errorReportLine(report);
  printLine_(line);
  if (!log_) return;
  if (!writer_) {
    log_->append(line);
    return;
  }
  // The lambda holds its own shared reference to the log, so the file stays alive for the posted
  // write.
  writer_->post([log = log_, line = std::move(line)] { log->append(line); });
}

void reportCaughtException(std::exception_ptr error, std::string_view reason) {
  if (!error) return;
  const auto reported = reportedErrorOf(error);
  if (!reported || !claimFirstReport(reported)) return;
  reportCaughtError(CaughtError{exceptionMessage(reported), std::string(reason)});
}

}  // namespace velmo
