#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/attachment_transfers/attachment_file_copies.h"
#include "velmo/attachment_transfers/attachment_preparation.h"
#include "velmo/attachment_transfers/transfer_controller.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {

// The device side of the open account's attachments for the screens: picked
// files prepared, contents read (downloaded first when missing), image bytes
// for thumbnails, the copy another program may open, and the repositories'
// cleanup with its path guard. File work runs on the file thread; answers
// come back on the application thread. Make it with std::make_shared: its
// pending work holds it.
class NativeTaskAttachmentFileGateway final : public TaskAttachmentFileGateway,
                                              public std::enable_shared_from_this<NativeTaskAttachmentFileGateway> {
 public:
  struct Inputs {
    std::filesystem::path storageRoot;  // holds "attachments"
    std::filesystem::path previewRoot;  // "<cache>/velmo/previews/<user id>"
    std::string userId;
    std::string accessScopeId;
    UtcClock clock;
    std::function<std::string(Instant)> newId;
    Scheduler* application = nullptr;
    Scheduler* fileThread = nullptr;
    // The open account's transfers; none while they are stopped.
    std::function<std::shared_ptr<TaskAttachmentTransferController>()> transfers;
  };
  template <class T>
  using Answer = std::function<void(AccountOutcome<T>)>;

  explicit NativeTaskAttachmentFileGateway(Inputs inputs);

  void prepare(std::vector<std::filesystem::path> picked, std::vector<TaskAttachment> existing, std::string taskId,
               Answer<TaskAttachmentSelection> done);
  // At most `limit` bytes; none when the file is missing even after a download, or unreadable.
  void readFileBytes(const TaskAttachment& attachment, std::size_t limit, Answer<std::optional<std::string>> done);
  // The copy to hand to another program (downloaded first when missing).
  void previewCopy(const TaskAttachment& attachment, Answer<std::filesystem::path> done);
  // Synchronous, for the repositories: the managed file and its ".partial".
  void cleanup(const TaskAttachment& attachment) override;

  const std::shared_ptr<ManagedAttachmentFiles>& files() const { return files_; }

 private:
  // Runs `then` once the managed file is here, downloading it first when missing.
  void withManagedFile(const TaskAttachment& attachment, Completion then);

  Inputs in_;
  std::shared_ptr<ManagedAttachmentFiles> files_;
  LocalTaskAttachmentFileGateway cleanup_;
};

}  // namespace velmo
