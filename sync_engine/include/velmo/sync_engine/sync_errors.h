#pragma once

#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/sync_engine/sync_status.h"

namespace velmo {

class ErrorReportSink;

// The sync service answered with an error status. Its text holds the status
// and the start of the body, where the service names its error code.
class SyncServiceHttpError : public std::runtime_error {
 public:
  SyncServiceHttpError(int status, const std::string& body);
  int status() const { return status_; }

 private:
  int status_;
};

// The client has no credentials to offer: nobody is signed in, or the session
// could not be renewed.
class SyncCredentialsError : public std::runtime_error {
 public:
  SyncCredentialsError() : std::runtime_error("Not signed in: no credentials for the sync service.") {}
};

// A download failure as it goes to error reporting (never to callers).
class SyncDownloadFailure : public std::runtime_error {
 public:
  SyncDownloadFailure(std::exception_ptr cause, std::optional<std::string> psyncCode, std::optional<int> httpStatus);
  // "sync-download" and the code, or the cause's type name without one.
  std::vector<std::string> fingerprint() const;
  // sync_direction, and psync_code and http_status when known; the report
  // carries the fingerprint as the tag "fingerprint".
  std::map<std::string, std::string> tags() const;

 private:
  std::exception_ptr cause_;
  std::optional<std::string> psyncCode_;
  std::optional<int> httpStatus_;
};

// Reports download failures that the status does not show (neither connection
// nor authentication), each kind and code once until the next completed
// download.
class SyncDownloadFailureReporter {
 public:
  explicit SyncDownloadFailureReporter(std::shared_ptr<ErrorReportSink> sink) : sink_(std::move(sink)) {}
  void observe(bool connected, const std::exception_ptr& downloadError, std::optional<Instant> lastSyncedAt);
  // The synced data was cleared.
  void forget();

 private:
  std::shared_ptr<ErrorReportSink> sink_;
  std::set<std::pair<SyncErrorKind, std::optional<std::string>>> reported_;
  std::optional<Instant> lastSyncedAt_;
};

}  // namespace velmo
