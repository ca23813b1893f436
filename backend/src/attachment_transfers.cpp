/*
 * Adapts the backend's attachment-transfers function. Each call posts an action and an attachment
 * id, and the reply becomes either a transfer ticket or, for a confirm, nothing. A ticket holds
 * the signed address, method, headers, expiry and download size limit, which transferRequest turns
 * into an HttpRequest for the storage transfer itself. Every error is mapped into a
 * BackendAttachmentTransferFailure with one reason, whether it comes from transport, from the
 * function's HTTP status or from an unreadable reply; mapTransferError and the ticket parser do
 * this mapping.
 */
#include "velmo/backend/attachment_transfers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "backend_client.h"
#include "velmo/backend/backend_errors.h"
#include "velmo/backend/backend_target.h"
#include "velmo/base/errors.h"

namespace velmo {

using nlohmann::json;
using Reason = BackendAttachmentTransferFailureReason;

namespace {

// Returns the "code" member of an object body only when it is a string; any other body gives no
// code.
std::optional<std::string> refusalCode(const json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto code = body.find("code");
  if (code == body.end() || !code->is_string()) return std::nullopt;
  return code->get<std::string>();
}

// A 403 is split by the refusal code: no code gives unauthenticated, "unclaimed_account" gives
// unclaimed, and any other code gives conflict. Statuses without their own row fall by range:
// anything below 500 (say 418, or 302) is malformed, and 500 or above is server.
Reason reasonForStatus(int status, const std::optional<std::string>& code) {
  if (status == 400) return Reason::malformed;
  if (status == 401) return Reason::unauthenticated;
  if (status == 403) {
    if (!code) return Reason::unauthenticated;
    return *code == "unclaimed_account" ? Reason::unclaimed : Reason::conflict;
  }
  if (status == 404) return Reason::notFound;
  if (status == 409) return Reason::conflict;
  if (status == 429) return Reason::rateLimited;
  if (status < 500) return Reason::malformed;
  return Reason::server;
}

BackendAttachmentTransferFailure malformed(const std::string& message) {
  return {Reason::malformed, std::make_exception_ptr(FormatError(message))};
}

// Signed storage addresses must be https; plain http only to this machine,
// and only when the backend itself is a local one.
void requireSafeUrl(const std::string& url, bool allowLoopbackHttp) {
  // The FormatError thrown here is turned into a malformed failure by the ticket parser.
  if (!isAllowedRemoteUrl(url, allowLoopbackHttp)) throw FormatError("Attachment transfer address is not https.");
}

// Rejects NaN, infinities and magnitudes over 9.0e15, which keeps the value where a double holds
// whole numbers exactly, then truncates toward zero: 1234.9 gives 1234 and -2.5 gives -2.
std::int64_t truncatedInteger(const json& number) {
  const double value = number.get<double>();
  if (!std::isfinite(value) || std::abs(value) > 9.0e15) throw FormatError("Number out of range.");
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::string toString(BackendAttachmentTransferFailureReason reason) {
  return enumText("BackendAttachmentTransferFailureReason",
                  std::array{"unauthenticated", "notFound", "conflict", "offline", "server", "malformed", "rateLimited",
                             "expired", "unclaimed"},
                  reason);
}

// An absent status shows as "null" in the message.
BackendAttachmentTransferFailure::BackendAttachmentTransferFailure(Reason reason, std::exception_ptr cause,
                                                                   std::optional<int> status)
    : ReasonedFailure(reason, std::move(cause),
                      "BackendAttachmentTransferFailure(" + toString(reason) +
                          ", status: " + (status ? std::to_string(*status) : "null") + ")"),
      status_(status) {}

// True for every reason except server and malformed.
bool BackendAttachmentTransferFailure::isExpected() const {
  return reason() != Reason::server && reason() != Reason::malformed;
}

// A fetch-kind FunctionError is offline with no status. Any other FunctionError keeps its status
// and passes its body's refusal code to reasonForStatus. Other errors are offline only when
// isNetworkError says so, and malformed otherwise.
BackendAttachmentTransferFailure mapTransferError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const BackendAttachmentTransferFailure& failure) {
    return failure;
  } catch (const FunctionError& function) {
    if (function.kind() == FunctionError::Kind::fetch) return {Reason::offline, error};
    return {reasonForStatus(function.status(), refusalCode(function.body())), error, function.status()};
  } catch (...) {
  }
  return {isNetworkError(error) ? Reason::offline : Reason::malformed, error};
}

// method and url must be strings and expires_at must be a number. Headers are optional, and
// non-string header values are dropped. expires_at is read as milliseconds. When byte_size is a
// number it is clamped to 0..maxAttachmentDownloadBytes (-5 gives 0); when it is absent the ticket
// keeps its default. Every throw except an already-built failure becomes malformed, including a
// failed address check.
BackendAttachmentTransferTicket taskAttachmentTicketFromResponse(const json& reply, bool allowLoopbackHttp) {
  try {
    if (!reply.is_object() || !reply.contains("method") || !reply["method"].is_string() || !reply.contains("url") ||
        !reply["url"].is_string() || !reply.contains("expires_at") || !reply["expires_at"].is_number()) {
      throw FormatError("Malformed attachment transfer ticket.");
    }
    BackendAttachmentTransferTicket ticket;
    ticket.method = reply["method"].get<std::string>();
    if (const auto headers = reply.find("headers"); headers != reply.end() && headers->is_object()) {
      for (const auto& [name, value] : headers->items()) {
        if (value.is_string()) ticket.headers.emplace_back(name, value.get<std::string>());
      }
    }
    ticket.url = reply["url"].get<std::string>();
    requireSafeUrl(ticket.url, allowLoopbackHttp);
    ticket.expiresAt = Instant{std::chrono::milliseconds(truncatedInteger(reply["expires_at"]))};
    if (const auto size = reply.find("byte_size"); size != reply.end() && size->is_number()) {
      ticket.maxDownloadBytes = std::clamp<std::int64_t>(truncatedInteger(*size), 0, maxAttachmentDownloadBytes);
    }
    return ticket;
  } catch (const BackendAttachmentTransferFailure&) {
    throw;
  } catch (...) {
    throw BackendAttachmentTransferFailure(Reason::malformed, std::current_exception());
  }
}

// A negative maxDownloadBytes becomes a limit of 0. Time-outs, the stall limit and cancellation
// keep HttpRequest's defaults.
HttpRequest transferRequest(const BackendAttachmentTransferTicket& ticket, std::string body) {
  HttpRequest request;
  request.method = ticket.method;
  request.url = ticket.url;
  request.headers = ticket.headers;
  request.body = std::move(body);
  request.maxResponseBytes = static_cast<std::size_t>(std::max<std::int64_t>(ticket.maxDownloadBytes, 0));
  return request;
}

void SupabaseBackendAttachmentTransfers::invoke(const std::string& action, const std::string& attachmentId,
                                                Callback<Result<json, BackendAttachmentTransferFailure>> done) {
  client_->invoke({"attachment-transfers", "POST", json{{"action", action}, {"attachment_id", attachmentId}}, "", {}},
                  [done = std::move(done)](Outcome<json> reply) {
                    if (!reply) return done(std::unexpected(mapTransferError(reply.error())));
                    // A successful call whose reply is not an object is reported as malformed
                    // before ticket parsing sees it.
                    if (!reply->is_object()) {
                      return done(std::unexpected(malformed("Attachment transfer reply is not an object.")));
                    }
                    done(std::move(*reply));
                  });
}

void SupabaseBackendAttachmentTransfers::requestTicket(const std::string& action, const std::string& attachmentId,
                                                       Callback<TicketResult> done) {
  // The loopback setting is copied when the request is sent, not when the reply arrives.
  invoke(action, attachmentId, [allowLoopbackHttp = allowLoopbackHttp_, done = std::move(done)](
                                   Result<json, BackendAttachmentTransferFailure> reply) {
    if (!reply) return done(std::unexpected(reply.error()));
    done([&]() -> TicketResult {
      try {
        return taskAttachmentTicketFromResponse(*reply, allowLoopbackHttp);
      } catch (const BackendAttachmentTransferFailure& failure) {
        return std::unexpected(failure);
      }
    }());
  });
}

void SupabaseBackendAttachmentTransfers::requestUploadTicket(const std::string& attachmentId,
                                                             Callback<TicketResult> done) {
  requestTicket("request_upload", attachmentId, std::move(done));
}

void SupabaseBackendAttachmentTransfers::requestDownloadTicket(const std::string& attachmentId,
                                                               Callback<TicketResult> done) {
  requestTicket("request_download", attachmentId, std::move(done));
}

void SupabaseBackendAttachmentTransfers::confirmUpload(const std::string& attachmentId,
                                                       Callback<Result<void, BackendAttachmentTransferFailure>> done) {
  // Only success matters here; the reply body is discarded.
  invoke("confirm_upload", attachmentId, [done = std::move(done)](Result<json, BackendAttachmentTransferFailure> reply) {
    if (!reply) return done(std::unexpected(reply.error()));
    done({});
  });
}

}  // namespace velmo
