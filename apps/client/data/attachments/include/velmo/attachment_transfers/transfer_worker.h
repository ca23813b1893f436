#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "velmo/attachment_transfers/file_transport.h"
#include "velmo/attachment_transfers/managed_files.h"
#include "velmo/attachment_transfers/transfer_store.h"
#include "velmo/backend/attachment_transfers.h"
#include "velmo/backend/backend_session.h"

namespace velmo {

// What a worker works with. The backend's parts outlive the worker; the
// application scheduler runs every step and callback, the file thread every
// read, hash and write of a file.
struct TransferWorkerPorts {
  BackendAttachmentTransfers* transfers = nullptr;
  BackendSession* session = nullptr;  // none: an unauthenticated failure is final at once
  std::shared_ptr<TaskAttachmentFileTransport> transport;
  std::shared_ptr<TaskAttachmentTransferStore> store;
  std::shared_ptr<TaskAttachmentUploadGate> gate;
  std::shared_ptr<ManagedAttachmentFiles> files;
  Scheduler* application = nullptr;
  Scheduler* fileThread = nullptr;
  // Shared with the controller and the transport's requests.
  std::shared_ptr<HttpCancellation> cancellation;
  // Final failures that are not expected ones: reason and attachment.
  std::function<void(std::exception_ptr error, std::string_view reason, const TaskAttachment& attachment)> report;
  int attemptLimit = 3;
  std::chrono::milliseconds baseDelay{2000};
};

// The three jobs of a transfer worker, as the coordinator runs them.
class TransferJobRunner {
 public:
  virtual ~TransferJobRunner() = default;
  virtual void upload(const TaskAttachment& attachment, Completion done) = 0;
  virtual void download(const TaskAttachment& attachment, Completion done) = 0;
  virtual void remove(const TaskAttachment& attachment, Completion done) = 0;
};

// Carries out one upload, download or delete of an attachment file, with
// retries after 2 s and 4 s for passing failures and one session refresh,
// recording each step on the attachment's row.
class RemoteTaskAttachmentTransferWorker final : public TransferJobRunner {
 public:
  explicit RemoteTaskAttachmentTransferWorker(TransferWorkerPorts ports)
      : ports_(std::make_shared<TransferWorkerPorts>(std::move(ports))) {}

  void upload(const TaskAttachment& attachment, Completion done) override;
  void download(const TaskAttachment& attachment, Completion done) override;
  void remove(const TaskAttachment& attachment, Completion done) override;

 private:
  std::shared_ptr<TransferWorkerPorts> ports_;
};

// The stored code for a final failure's reason.
TaskAttachmentTransferErrorCode errorCodeForFailure(BackendAttachmentTransferFailureReason reason);

}  // namespace velmo
