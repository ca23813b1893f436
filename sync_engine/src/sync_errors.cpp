/*
 * Builds the error values the sync layer reports. SyncServiceHttpError keeps an HTTP status and a
 * capped part of the reply body in its message. SyncDownloadFailure wraps a download error with
 * its PowerSync code and HTTP status, and derives a grouping fingerprint and tags from them.
 * SyncDownloadFailureReporter is fed client facts repeatedly and sends each distinct failure kind
 * and code at most once. The record of sent failures is cleared when lastSyncedAt changes or when
 * forget is called.
 */
#include "velmo/sync_engine/sync_errors.h"

#include <typeinfo>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"

namespace velmo {
namespace {

constexpr std::size_t kBodyExcerpt = 500;

// typeid names are implementation-defined; anything not derived from std::exception gives
// "unknown".
std::string causeTypeName(const std::exception_ptr& cause) {
  try {
    std::rethrow_exception(cause);
  } catch (const std::exception& e) {
    return typeid(e).name();
  } catch (...) {
    return "unknown";
  }
}

// Only a SyncServiceHttpError carries a status; every other error gives nullopt.
std::optional<int> httpStatusOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SyncServiceHttpError& e) {
    return e.status();
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// For example, status 503 with body "busy" gives "Sync service answered 503: busy"; an empty body
// leaves out the colon.
SyncServiceHttpError::SyncServiceHttpError(int status, const std::string& body)
    : std::runtime_error("Sync service answered " + std::to_string(status) +
                         (body.empty() ? std::string() : ": " + body.substr(0, kBodyExcerpt))),
      status_(status) {}

SyncDownloadFailure::SyncDownloadFailure(std::exception_ptr cause, std::optional<std::string> psyncCode,
                                         std::optional<int> httpStatus)
    : std::runtime_error("Sync download failed: " + describeError(cause)),
      cause_(std::move(cause)),
      psyncCode_(std::move(psyncCode)),
      httpStatus_(httpStatus) {}

std::vector<std::string> SyncDownloadFailure::fingerprint() const {
  // The PowerSync code groups failures when one was found, otherwise the exception's type name
  // does.
  return {"sync-download", psyncCode_ ? *psyncCode_ : causeTypeName(cause_)};
}

std::map<std::string, std::string> SyncDownloadFailure::tags() const {
  std::map<std::string, std::string> tags = {{"sync_direction", "download"}};
  if (psyncCode_) tags["psync_code"] = *psyncCode_;
  if (httpStatus_) tags["http_status"] = std::to_string(*httpStatus_);
  return tags;
}

void SyncDownloadFailureReporter::observe(bool connected, const std::exception_ptr& downloadError,
                                          std::optional<Instant> lastSyncedAt) {
  // A new sync time clears the record, so a failure that recurs after a successful sync is
  // reported again; a missing time clears nothing.
  if (lastSyncedAt && lastSyncedAt != lastSyncedAt_) {
    lastSyncedAt_ = lastSyncedAt;
    reported_.clear();
  }
  // Only a download error seen while disconnected is reported.
  if (!downloadError || connected) return;
  const SyncError error = syncErrorFrom(downloadError);
  // These show in the status instead.
  if (error.kind == SyncErrorKind::connection || error.kind == SyncErrorKind::authentication) return;
  // emplace fails when this kind and code pair was already reported.
  if (!reported_.emplace(error.kind, error.code).second) return;
  const SyncDownloadFailure failure(downloadError, error.code, httpStatusOf(downloadError));
  auto tags = failure.tags();
  const auto fingerprint = failure.fingerprint();
  tags["fingerprint"] = fingerprint[0] + " " + fingerprint[1];
  // Without a sink the pair is still recorded as reported, so it will not be sent later.
  if (sink_) sink_->report({"Downloading changes", std::move(tags), failure.what()});
}

void SyncDownloadFailureReporter::forget() {
  reported_.clear();
  lastSyncedAt_.reset();
}

}  // namespace velmo
