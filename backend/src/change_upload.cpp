/*
 * Uploads a batch of row changes through the "apply_client_changes" procedure and decides what a
 * failure means for the queue. Entries are serialized in order. The reply lists the positions of
 * the refused entries, while an error is classified as transient (retry later, with a reason) or
 * rejected (the batch is refused). Only rejected failures go to the error reporter, and the report
 * carries codes and the batch's shape, not row contents.
 */
#include "velmo/backend/change_upload.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string_view>

#include "backend_client.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/error_reporter.h"
#include "velmo/base/errors.h"

namespace velmo {

using nlohmann::json;
using Reason = BackendChangeUploadFailureReason;

namespace {

std::string_view opText(BackendChangeUploadOperation operation) {
  switch (operation) {
    case BackendChangeUploadOperation::put:
      return "PUT";
    case BackendChangeUploadOperation::patch:
      return "PATCH";
    case BackendChangeUploadOperation::del:
      return "DELETE";
  }
  // This is reached only for a value outside the three named operations.
  return "PUT";
}

std::optional<int> threeDigitCode(std::string_view code) {
  if (code.size() != 3 || !std::ranges::all_of(code, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}

BackendChangeUploadFailure byStatusCode(int status, const std::exception_ptr& cause) {
  // Status mapping: 401 and 403 mean unauthenticated, 408 offline, 429 rate-limited, other 4xx
  // rejected, 5xx server, and anything below 400 unknown.
  if (status == 401 || status == 403) return BackendChangeUploadFailure::transient(Reason::unauthenticated, cause);
  if (status == 408) return BackendChangeUploadFailure::transient(Reason::offline, cause);
  if (status == 429) return BackendChangeUploadFailure::transient(Reason::rateLimited, cause);
  // No such procedure behind this address (a proxy's 404): the deployment is
  // missing, not the batch wrong. Dropping the batch would empty the queue.
  if (status == 404) return BackendChangeUploadFailure::transient(Reason::server, cause);
  if (status >= 400 && status <= 499) return BackendChangeUploadFailure::rejected(cause);
  if (status < 400) return BackendChangeUploadFailure::transient(Reason::unknown, cause);
  return BackendChangeUploadFailure::transient(Reason::server, cause);
}

BackendChangeUploadFailure byRestCode(const std::string& code, const std::exception_ptr& cause) {
  // A three-digit code is treated as an HTTP status, so "409" is rejected and "503" is a server
  // failure.
  if (const auto status = threeDigitCode(code)) return byStatusCode(*status, cause);
  // These codes are treated as authentication failures, so the batch is retried after
  // re-authentication rather than dropped.
  if (code == "PGRST301" || code == "PGRST302" || code == "PGRST303") {
    return BackendChangeUploadFailure::transient(Reason::unauthenticated, cause);
  }
  // PGRST202: the procedure is not in the schema cache (not deployed yet).
  static constexpr std::array<std::string_view, 6> serverCodes = {"PGRST000", "PGRST001", "PGRST002",
                                                                  "PGRST003", "PGRST300", "PGRST202"};
  if (std::ranges::find(serverCodes, code) != serverCodes.end()) {
    return BackendChangeUploadFailure::transient(Reason::server, cause);
  }
  // A PGRST code not listed above is rejected.
  if (code.starts_with("PGRST")) return BackendChangeUploadFailure::rejected(cause);
  // A five-character code is read as an SQLSTATE and classified by its first two characters; for
  // example, "40001" is a transient server failure, while "23505" is rejected.
  if (code.size() == 5) {
    static constexpr std::array<std::string_view, 6> transientClasses = {"08", "40", "53", "57", "58", "XX"};
    if (std::ranges::find(transientClasses, std::string_view(code).substr(0, 2)) != transientClasses.end()) {
      return BackendChangeUploadFailure::transient(Reason::server, cause);
    }
    return BackendChangeUploadFailure::rejected(cause);
  }
  return BackendChangeUploadFailure::transient(Reason::unknown, cause);
}

// What a report of a refused batch may say: codes and the batch's shape, never
// a row's values or ids.
ErrorReport refusalReport(const BackendChangeUploadFailure& failure, const std::vector<BackendChangeUploadEntry>& entries) {
  ErrorReport report;
  report.reason = "Change batch refused by the backend";
  try {
    // The batch is rethrown only to read the REST code and status; any other cause leaves those
    // tags out.
    if (failure.cause()) std::rethrow_exception(failure.cause());
  } catch (const RestError& error) {
    report.tags["code"] = error.code();
    report.tags["status"] = std::to_string(error.status());
  } catch (...) {
  }
  std::map<std::string, int> counts;
  // A std::map keeps the keys sorted, so two puts and one delete on "notes" give
  // "notes:DELETEx1,notes:PUTx2".
  for (const auto& entry : entries) ++counts[entry.table + ":" + std::string(opText(entry.operation))];
  std::string shape;
  for (const auto& [key, count] : counts) shape += (shape.empty() ? "" : ",") + key + "x" + std::to_string(count);
  report.tags["entries"] = std::to_string(entries.size());
  report.tags["changes"] = shape;
  // The failure's own text is left out: a database message can quote values.
  report.message = "BackendRejectedChangeUploadFailure";
  return report;
}

BackendChangeUploadFailure unreadableReply(const std::string& why) {
  return BackendChangeUploadFailure::transient(Reason::server, std::make_exception_ptr(FormatError(why)));
}

}  // namespace

std::string toString(BackendChangeUploadFailureReason reason) {
  return enumText("BackendChangeUploadFailureReason",
                  std::array{"offline", "rateLimited", "unauthenticated", "server", "unknown", "rejected"}, reason);
}

nlohmann::ordered_json BackendChangeUploadEntry::toJson() const {
  nlohmann::ordered_json value;
  value["op"] = opText(operation);
  value["table"] = table;
  value["id"] = id;
  // A delete carries no data field.
  if (operation != BackendChangeUploadOperation::del) value["data"] = data;
  return value;
}

BackendChangeUploadFailure BackendChangeUploadFailure::transient(Reason reason, std::exception_ptr cause) {
  return {reason, cause,
          "BackendTransientChangeUploadFailure(" + toString(reason) + ", cause: " + describeError(cause) + ")"};
}

BackendChangeUploadFailure BackendChangeUploadFailure::rejected(std::exception_ptr cause) {
  return {Reason::rejected, cause, "BackendRejectedChangeUploadFailure(cause: " + describeError(cause) + ")"};
}

BackendChangeUploadFailure classifyChangeUploadError(const std::exception_ptr& error) {
  try {
    // The order matters: failures already classified pass through, REST errors go by their code
    // and unreadable replies count as server failures. Only after these are network errors and
    // then auth errors tested, with everything else counted as unknown.
    std::rethrow_exception(error);
  } catch (const BackendChangeUploadFailure& failure) {
    return failure;
  } catch (const RestError& rest) {
    return byRestCode(rest.code(), error);
  } catch (const FormatError&) {
    return BackendChangeUploadFailure::transient(Reason::server, error);
  } catch (...) {
  }
  if (isNetworkError(error)) return BackendChangeUploadFailure::transient(Reason::offline, error);
  try {
    std::rethrow_exception(error);
  } catch (const AuthError&) {
    return BackendChangeUploadFailure::transient(Reason::unauthenticated, error);
  } catch (...) {
    return BackendChangeUploadFailure::transient(Reason::unknown, error);
  }
}

// The result is the sorted positions of the refused entries, empty when all were applied, or a
// transient server failure when the reply cannot be read.
ChangeUploadResult refusedPositions(const json& reply, std::size_t count) {
  if (!reply.is_object()) return std::unexpected(unreadableReply("The change batch reply is not an object."));
  const auto applied = reply.find("applied");
  const bool isApplied = applied != reply.end() && applied->is_boolean() && applied->get<bool>();
  const auto rejected = reply.find("rejected");
  // An applied reply with no "rejected" key means nothing was refused.
  if (rejected == reply.end() && isApplied) return std::vector<int>{};
  if (rejected != reply.end() && rejected->is_array()) {
    std::vector<int> positions;
    for (const auto& element : *rejected) {
      const json* index = element.is_object() && element.contains("index") ? &element["index"] : nullptr;
      // Each index must be a non-negative integer below the batch size; with 3 entries, index 3
      // makes the whole reply unreadable.
      if (!index || !index->is_number_integer() || index->get<std::int64_t>() < 0 ||
          static_cast<std::uint64_t>(index->get<std::int64_t>()) >= count) {
        return std::unexpected(unreadableReply("The change batch reply names no valid position."));
      }
      positions.push_back(index->get<int>());
    }
    std::ranges::sort(positions);
    // An empty "rejected" array counts only when "applied" is true; otherwise the reply states
    // neither outcome and is refused below.
    if (isApplied || !positions.empty()) return positions;
  }
  return std::unexpected(unreadableReply("The change batch reply says neither applied nor refused."));
}

SupabaseBackendChangeUpload::SupabaseBackendChangeUpload(std::shared_ptr<BackendClient> client,
                                                         std::shared_ptr<ErrorReportSink> reporter)
    : client_(std::move(client)), reporter_(std::move(reporter)) {}

void SupabaseBackendChangeUpload::apply(std::vector<BackendChangeUploadEntry> entries, std::string idempotencyKey,
                                        Callback<ChangeUploadResult> done) {
  nlohmann::ordered_json changes = nlohmann::ordered_json::array();
  for (const auto& entry : entries) changes.push_back(entry.toJson());
  const nlohmann::ordered_json arguments = {{"changes", std::move(changes)}};
  HttpHeaders headers;
  // The header is sent only for a non-empty key.
  if (!idempotencyKey.empty()) headers.emplace_back("Idempotency-Key", std::move(idempotencyKey));
  client_->rpc("api", "apply_client_changes", arguments, std::move(headers),
               [reporter = reporter_, entries = std::move(entries), done = std::move(done)](Outcome<json> reply) {
                 ChangeUploadResult result =
                     reply ? refusedPositions(*reply, entries.size())
                           : ChangeUploadResult(std::unexpected(classifyChangeUploadError(reply.error())));
                 // Only non-transient failures are reported, and only when a reporter was given.
                 if (!result && !result.error().isTransient() && reporter) {
                   reporter->report(refusalReport(result.error(), entries));
                 }
                 done(std::move(result));
               });
}

}  // namespace velmo
