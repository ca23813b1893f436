#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/backend/backend_errors.h"
#include "velmo/backend/http_client.h"
#include "velmo/backend/outcome.h"
#include "velmo/base/instant.h"
#include "velmo/base/result.h"

namespace velmo {

class BackendClient;

// No download of an attachment file may be larger than this: the largest file
// a task may carry (25 MiB, as picking allows).
inline constexpr std::int64_t maxAttachmentDownloadBytes = 25 * 1024 * 1024;

// A short-lived signed address into the backend's file storage.
struct BackendAttachmentTransferTicket {
  std::string method;
  std::string url;  // https (http only to a loopback host of a local backend)
  Instant expiresAt;
  std::vector<std::pair<std::string, std::string>> headers;
  // The most bytes a download through this ticket may bring: the reply's
  // "byte_size" when it gives one, never more than 25 MB.
  std::int64_t maxDownloadBytes = maxAttachmentDownloadBytes;

  bool operator==(const BackendAttachmentTransferTicket&) const = default;
};

enum class BackendAttachmentTransferFailureReason {
  unauthenticated,
  notFound,
  conflict,
  offline,
  server,
  malformed,
  rateLimited,
  expired,
  unclaimed,
};
std::string toString(BackendAttachmentTransferFailureReason reason);

class BackendAttachmentTransferFailure : public ReasonedFailure<BackendAttachmentTransferFailureReason> {
 public:
  BackendAttachmentTransferFailure(BackendAttachmentTransferFailureReason reason, std::exception_ptr cause,
                                   std::optional<int> status = std::nullopt);
  std::optional<int> status() const { return status_; }
  // Part of normal operation: the error reporter sends nothing for it.
  bool isExpected() const;

 private:
  std::optional<int> status_;
};

// Tickets for moving attachment files; what the transfer worker needs.
class BackendAttachmentTransfers {
 public:
  using TicketResult = Result<BackendAttachmentTransferTicket, BackendAttachmentTransferFailure>;
  virtual ~BackendAttachmentTransfers() = default;
  virtual void requestUploadTicket(const std::string& attachmentId, Callback<TicketResult> done) = 0;
  virtual void requestDownloadTicket(const std::string& attachmentId, Callback<TicketResult> done) = 0;
  virtual void confirmUpload(const std::string& attachmentId,
                             Callback<Result<void, BackendAttachmentTransferFailure>> done) = 0;
};

// Over the function "attachment-transfers".
class SupabaseBackendAttachmentTransfers final : public BackendAttachmentTransfers {
 public:
  // A backend that itself runs on this machine over http (development and
  // tests) may hand out http tickets to loopback hosts; any other must be https.
  SupabaseBackendAttachmentTransfers(std::shared_ptr<BackendClient> client, bool allowLoopbackHttp)
      : client_(std::move(client)), allowLoopbackHttp_(allowLoopbackHttp) {}
  void requestUploadTicket(const std::string& attachmentId, Callback<TicketResult> done) override;
  void requestDownloadTicket(const std::string& attachmentId, Callback<TicketResult> done) override;
  void confirmUpload(const std::string& attachmentId,
                     Callback<Result<void, BackendAttachmentTransferFailure>> done) override;

 private:
  void invoke(const std::string& action, const std::string& attachmentId,
              Callback<Result<nlohmann::json, BackendAttachmentTransferFailure>> done);
  void requestTicket(const std::string& action, const std::string& attachmentId, Callback<TicketResult> done);

  std::shared_ptr<BackendClient> client_;
  bool allowLoopbackHttp_;
};

// The HTTP request that carries out a ticket: its method, address and
// headers, and, for a download, the reply capped at the ticket's byte limit.
HttpRequest transferRequest(const BackendAttachmentTransferTicket& ticket, std::string body = {});

// Reads a ticket reply; throws BackendAttachmentTransferFailure (`malformed`),
// also for an address that is not https (or loopback http, when allowed).
BackendAttachmentTransferTicket taskAttachmentTicketFromResponse(const nlohmann::json& reply,
                                                                 bool allowLoopbackHttp = false);
BackendAttachmentTransferFailure mapTransferError(const std::exception_ptr& error);

struct BackendStorageUsageSnapshot {
  std::int64_t storedBytes = 0;
  std::int64_t quotaBytes = 1;  // at least 1
  std::int64_t recentlyDeletedBytes = 0;

  double usageFraction() const;
  bool isNearLimit() const { return usageFraction() >= 0.8; }
  bool operator==(const BackendStorageUsageSnapshot&) const = default;
};

enum class BackendStorageUsageFailureReason { offline, unauthenticated, server };

class BackendStorageUsageFailure : public ReasonedFailure<BackendStorageUsageFailureReason> {
 public:
  BackendStorageUsageFailure(BackendStorageUsageFailureReason reason, std::exception_ptr cause);
};

class BackendStorageUsage {
 public:
  virtual ~BackendStorageUsage() = default;
  virtual void getUsage(Callback<Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure>> done) = 0;
};

// Over the procedure `get_task_attachment_storage_usage` in the schema "api".
class SupabaseBackendStorageUsage final : public BackendStorageUsage {
 public:
  explicit SupabaseBackendStorageUsage(std::shared_ptr<BackendClient> client) : client_(std::move(client)) {}
  void getUsage(Callback<Result<BackendStorageUsageSnapshot, BackendStorageUsageFailure>> done) override;

 private:
  std::shared_ptr<BackendClient> client_;
};

// Throws FormatError for a reply that is not a usage object.
BackendStorageUsageSnapshot storageUsageFromResponse(const nlohmann::json& reply);
BackendStorageUsageFailure classifyAttachmentStorageUsageError(const std::exception_ptr& error);

}  // namespace velmo
