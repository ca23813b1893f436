#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/result.h"

namespace velmo {

class BackendClient;
class ErrorReportSink;

// `del` is the delete operation (a row was removed).
enum class BackendChangeUploadOperation { put, patch, del };

// One captured change of a batch.
struct BackendChangeUploadEntry {
  BackendChangeUploadOperation operation = BackendChangeUploadOperation::put;
  std::string table;
  std::string id;
  nlohmann::json data = nlohmann::json::object();  // column name to value; not sent for a delete

  // {"op": "PUT"|"PATCH"|"DELETE", "table", "id", "data"}, in this order.
  nlohmann::ordered_json toJson() const;

  bool operator==(const BackendChangeUploadEntry&) const = default;
};

enum class BackendChangeUploadFailureReason { offline, rateLimited, unauthenticated, server, unknown, rejected };
std::string toString(BackendChangeUploadFailureReason reason);

// Why a batch was not applied. Transient (any reason but `rejected`): keep the
// batch and send it again later. Rejected: the backend refused the batch as a
// whole; the pipeline drops it (the refusal has been reported).
class BackendChangeUploadFailure : public ReasonedFailure<BackendChangeUploadFailureReason> {
 public:
  static BackendChangeUploadFailure transient(BackendChangeUploadFailureReason reason, std::exception_ptr cause);
  static BackendChangeUploadFailure rejected(std::exception_ptr cause);

  bool isTransient() const { return reason() != BackendChangeUploadFailureReason::rejected; }

 private:
  using ReasonedFailure::ReasonedFailure;
};

// The positions of the refused entries, ascending (duplicates kept); empty
// when every entry was applied.
using ChangeUploadResult = Result<std::vector<int>, BackendChangeUploadFailure>;

// Sends one batch of captured changes to the backend. This is what the sync
// engine's upload pipeline needs of the backend; tests of the pipeline may
// stand in their own.
class BackendChangeUpload {
 public:
  virtual ~BackendChangeUpload() = default;
  // One call of `apply_client_changes`; `done` runs on the application thread.
  // The key names the batch the same way on every attempt (empty: none), so
  // that a backend applies a batch sent again after a lost reply only once.
  virtual void apply(std::vector<BackendChangeUploadEntry> entries, std::string idempotencyKey,
                     Callback<ChangeUploadResult> done) = 0;
};

// The batch procedure of the hosted backend, in the schema "api".
class SupabaseBackendChangeUpload final : public BackendChangeUpload {
 public:
  SupabaseBackendChangeUpload(std::shared_ptr<BackendClient> client, std::shared_ptr<ErrorReportSink> reporter);
  void apply(std::vector<BackendChangeUploadEntry> entries, std::string idempotencyKey,
             Callback<ChangeUploadResult> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
  std::shared_ptr<ErrorReportSink> reporter_;
};

// Which failure an error of the call is. A failure stays as it is.
BackendChangeUploadFailure classifyChangeUploadError(const std::exception_ptr& error);

// Reads the refused positions from a reply to a batch of `count` entries;
// an unreadable reply is a transient `server` failure.
ChangeUploadResult refusedPositions(const nlohmann::json& reply, std::size_t count);

}  // namespace velmo
