#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "velmo/attachment_transfers/transfer_controller.h"

namespace velmo {

// What one open account's transfers are built from. Start-up hands
// `makeAccountTransfers` to the account session (AccountServices::makeTransfers),
// which starts the controller with the account and stops it on close.
struct AccountTransferInputs {
  StorageFacade<LocalDataCore>* facade = nullptr;
  BackendAttachmentTransfers* transfers = nullptr;
  BackendSession* session = nullptr;
  // A client that adds nothing to a request: storage gets the ticket's headers only.
  std::shared_ptr<HttpClient> storageClient;
  Scheduler* application = nullptr;
  Scheduler* fileThread = nullptr;
  // The folder that holds "attachments" ($XDG_DATA_HOME/velmo).
  std::filesystem::path storageRoot;
  std::string userId;
  UtcClock clock;
  PendingUploadsGate::PendingCount pendingCount;
  bool backendConfigured = true;
  std::function<void(std::exception_ptr error, std::string_view reason, const TaskAttachment& attachment)> report;
};

// A new controller with its own cancellation, worker and coordinator.
std::shared_ptr<TaskAttachmentTransferController> makeAccountTransfers(const AccountTransferInputs& inputs);

}  // namespace velmo
