#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "velmo/backend/attachment_transfers.h"
#include "velmo/backend/http_client.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"
#include "velmo/data/account/account_services.h"

namespace velmo {

// Ends a transfer job that was cancelled.
class TaskAttachmentTransferCancelled : public std::runtime_error {
 public:
  TaskAttachmentTransferCancelled() : std::runtime_error("TaskAttachmentTransferCancelled") {}
};

// Moves a file's bytes to or from the storage address of a ticket.
class TaskAttachmentFileTransport {
 public:
  virtual ~TaskAttachmentFileTransport() = default;
  // Streams the file as the body; done on a 2xx answer.
  virtual void upload(const std::filesystem::path& file, const BackendAttachmentTransferTicket& ticket,
                      Completion done) = 0;
  // The body, at most `maxBytes` long.
  virtual void download(const BackendAttachmentTransferTicket& ticket, std::int64_t maxBytes,
                        std::function<void(AccountOutcome<std::string>)> done) = 0;
};

// Over an HTTP client that adds nothing of its own: a storage request carries
// the ticket's headers only. No total time-out: a 20 s limit to connect and
// the client's stall limit end a dead transfer; the cancellation ends all.
class HttpTaskAttachmentFileTransport final : public TaskAttachmentFileTransport {
 public:
  HttpTaskAttachmentFileTransport(std::shared_ptr<HttpClient> client, std::shared_ptr<HttpCancellation> cancellation)
      : client_(std::move(client)), cancellation_(std::move(cancellation)) {}

  void upload(const std::filesystem::path& file, const BackendAttachmentTransferTicket& ticket,
              Completion done) override;
  void download(const BackendAttachmentTransferTicket& ticket, std::int64_t maxBytes,
                std::function<void(AccountOutcome<std::string>)> done) override;

 private:
  HttpRequest requestFor(const BackendAttachmentTransferTicket& ticket) const;

  std::shared_ptr<HttpClient> client_;
  std::shared_ptr<HttpCancellation> cancellation_;
};

// 5xx server, 404 notFound, 429 rateLimited, any other expired; with the status.
BackendAttachmentTransferFailure failureForStorageStatus(int status);

// Waits on the scheduler; a cancel cuts the wait short (then `done` gets
// true, on the scheduler). `done` runs once.
void cancellableWait(Scheduler& scheduler, const std::shared_ptr<HttpCancellation>& cancellation,
                     std::chrono::milliseconds delay, std::function<void(bool cancelled)> done);

// Waits until the sync engine has sent every local change, so the backend
// knows an attachment's rows before its file arrives.
class TaskAttachmentUploadGate {
 public:
  virtual ~TaskAttachmentUploadGate() = default;
  virtual void waitForTaskSync(Completion done) = 0;
};

// Polls the pending change count every 250 ms for at most 30 s (then an
// `offline` failure); a cancel ends the wait with TaskAttachmentTransferCancelled.
class PendingUploadsGate final : public TaskAttachmentUploadGate,
                                 public std::enable_shared_from_this<PendingUploadsGate> {
 public:
  using PendingCount = std::function<void(std::function<void(AccountOutcome<std::int64_t>)>)>;

  PendingUploadsGate(PendingCount pendingCount, UtcClock clock, Scheduler& scheduler,
                     std::shared_ptr<HttpCancellation> cancellation,
                     std::chrono::milliseconds pollInterval = std::chrono::milliseconds(250),
                     std::chrono::milliseconds limit = std::chrono::seconds(30))
      : pendingCount_(std::move(pendingCount)),
        clock_(std::move(clock)),
        scheduler_(scheduler),
        cancellation_(std::move(cancellation)),
        pollInterval_(pollInterval),
        limit_(limit) {}

  void waitForTaskSync(Completion done) override;

 private:
  void poll(Instant deadline, Completion done);  // the gate is held by its polls

  PendingCount pendingCount_;
  UtcClock clock_;
  Scheduler& scheduler_;
  std::shared_ptr<HttpCancellation> cancellation_;
  std::chrono::milliseconds pollInterval_;
  std::chrono::milliseconds limit_;
};

}  // namespace velmo
