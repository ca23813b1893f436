#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "velmo/attachment_transfers/transfer_controller.h"
#include "velmo/base/storage_facade.h"
#include "velmo/tasks/repositories/local_data_core.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// What the Files page works with while an account is open: its data through
// the storage facade, its managed files, the transfers and the toasts.
// Start-up sets it when the account opens and clears it when it closes.
struct AttachmentsPageServices {
  StorageFacade<LocalDataCore>* facade = nullptr;
  LocalTaskScope scope;
  // The folder that holds "attachments".
  std::filesystem::path storageRoot;
  // Copies opened in other programs: "<cache>/velmo/previews/<user id>".
  std::filesystem::path previewRoot;
  Scheduler* application = nullptr;
  // Where file work runs (copies, hashes, reads): never the UI or the storage thread.
  Scheduler* fileThread = nullptr;
  // The file thread when these services own it: it ends with them, while the
  // application scheduler its results go to is still there.
  std::shared_ptr<Scheduler> ownedFileThread;
  // The open account's transfer controller; none while transfers are stopped.
  std::function<std::shared_ptr<TaskAttachmentTransferController>()> transfers;
  std::function<bool()> accountUnclaimed;
  // An error toast by id ("attachment.open-failed") and text.
  std::function<void(const std::string& id, const std::string& text)> showErrorToast;
  // Runs a program with arguments (never a shell); done(true) on exit status 0.
  std::function<void(const QString& program, const QStringList& arguments, std::function<void(bool)> done)> runProgram;
  // Asks the desktop's file manager to show a file selected; done(true) when it said yes.
  std::function<void(const QString& fileUri, std::function<void(bool)> done)> showInFileManager;
};

// The cache folder of copies opened in other programs for one user:
// $XDG_CACHE_HOME/velmo/previews/<user id> (~/.cache without it).
std::filesystem::path attachmentPreviewRoot(const std::string& userId);

// The desktop's own: QProcess, and org.freedesktop.FileManager1 on the session bus.
void runDesktopProgram(const QString& program, const QStringList& arguments, std::function<void(bool)> done);
void showInDesktopFileManager(const QString& fileUri, std::function<void(bool)> done);

void setAttachmentsPageServices(std::shared_ptr<AttachmentsPageServices> services);
std::shared_ptr<AttachmentsPageServices> attachmentsPageServices();

}  // namespace velmo
