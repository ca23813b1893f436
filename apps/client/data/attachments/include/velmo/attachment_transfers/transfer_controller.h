#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <string>

#include "velmo/attachment_transfers/transfer_completion.h"
#include "velmo/attachment_transfers/transfer_store.h"
#include "velmo/attachment_transfers/transfer_worker.h"

namespace velmo {

// Runs at most two jobs at a time, the others in arrival order. Jobs that
// end after the coordinator is gone change nothing.
class TaskAttachmentTransferCoordinator : public std::enable_shared_from_this<TaskAttachmentTransferCoordinator> {
 public:
  explicit TaskAttachmentTransferCoordinator(std::shared_ptr<TransferJobRunner> runner, std::size_t limit = 2)
      : runner_(std::move(runner)), limit_(limit) {}

  TransferCompletion enqueueUpload(const TaskAttachment& attachment) { return enqueue(Operation::upload, attachment); }
  TransferCompletion enqueueDownload(const TaskAttachment& attachment) {
    return enqueue(Operation::download, attachment);
  }
  TransferCompletion enqueueDelete(const TaskAttachment& attachment) { return enqueue(Operation::remove, attachment); }
  // Fails the queued jobs with "Attachment transfer coordinator disposed." and
  // refuses new ones; running jobs end through the cancellation.
  void dispose();

  std::size_t running() const { return running_; }
  std::size_t queued() const { return queue_.size(); }

 private:
  enum class Operation { upload, download, remove };
  struct Job {
    Operation operation;
    TaskAttachment attachment;
    TransferCompletion completion;
  };

  TransferCompletion enqueue(Operation operation, const TaskAttachment& attachment);
  void drain();
  void run(Job job);

  std::shared_ptr<TransferJobRunner> runner_;
  std::size_t limit_;
  std::deque<Job> queue_;
  std::size_t running_ = 0;
  bool disposed_ = false;
};

// The error of work refused or dropped by a disposed coordinator.
std::exception_ptr coordinatorDisposedError();

// Whether an attachment's managed file is on this device, asked of the file thread.
class TransferFileChecks {
 public:
  virtual ~TransferFileChecks() = default;
  virtual void exists(const TaskAttachment& attachment, std::function<void(bool)> answer) = 0;
};

class ManagedFileChecks final : public TransferFileChecks {
 public:
  ManagedFileChecks(std::shared_ptr<ManagedAttachmentFiles> files, Scheduler& fileThread, Scheduler& application)
      : files_(std::move(files)), work_(fileThread, application) {}
  void exists(const TaskAttachment& attachment, std::function<void(bool)> answer) override;

 private:
  std::shared_ptr<ManagedAttachmentFiles> files_;
  FileWork work_;
};

// Decides what to transfer and when for the open account: follows the rows
// waiting for work, resumes held uploads, answers downloads on demand and
// retries, and stops everything on cancelAll. Application thread only.
class TaskAttachmentTransferController final : public AccountTransfers,
                                               public std::enable_shared_from_this<TaskAttachmentTransferController> {
 public:
  struct Inputs {
    std::shared_ptr<TaskAttachmentTransferCoordinator> coordinator;
    std::shared_ptr<TaskAttachmentTransferStore> store;
    std::shared_ptr<TransferFileChecks> files;
    std::shared_ptr<HttpCancellation> cancellation;
    // Signed-in or refreshed sessions; none without a backend.
    std::function<Observable<bool>()> sessionBecameValid;
    bool backendConfigured = true;
    // With one, a large emission is dispatched a slice per turn of the
    // application thread, so the window never waits on it.
    Scheduler* application = nullptr;
  };

  explicit TaskAttachmentTransferController(Inputs inputs) : in_(std::move(inputs)) {}

  void start() override;
  void resumeInterruptedTransfers(Completion done) override;
  void resumeClaimed(Completion done) override;
  void cancelAll(Completion done) override;

  TransferCompletion ensureLocal(const TaskAttachment& attachment);
  TransferCompletion retry(const TaskAttachment& attachment);
  TransferCompletion stop();

  bool stopped() const { return stopped_; }

  // Rows dispatched by the last emission (for tests and measurements).
  std::size_t lastDispatchCount() const { return lastDispatchCount_; }
  void dispatch(const TaskAttachmentTransferRecords& records);

 private:
  void dispatchOne(const TaskAttachmentTransferRecord& record);
  void dispatchSlice(std::shared_ptr<const TaskAttachmentTransferRecords> records, std::size_t from);
  TransferCompletion enqueueUpload(const TaskAttachment& attachment);
  void enqueueDelete(const TaskAttachment& attachment);
  // Uploads again the failed uploads with one of the codes whose file is here.
  void resumeFailed(std::set<TaskAttachmentTransferErrorCode> codes, bool dispatchOthers, Completion done);
  void resumeEach(std::shared_ptr<const TaskAttachmentTransferRecords> records, std::size_t index,
                  std::shared_ptr<const std::set<TaskAttachmentTransferErrorCode>> codes, bool dispatchOthers,
                  Completion done);

  Inputs in_;
  std::map<std::string, TransferCompletion> uploads_;
  std::map<std::string, TransferCompletion> downloads_;
  std::map<std::string, TransferCompletion> retries_;
  std::set<std::string> deletes_;
  // What the last emission held per attachment, so a new one dispatches only
  // the rows that changed.
  std::unordered_map<std::string, std::pair<TaskAttachmentDeviceState, Instant>> seen_;
  Subscription rowsSubscription_;
  Subscription sessionSubscription_;
  bool subscribed_ = false;
  bool stopped_ = false;
  std::optional<TransferCompletion> stopping_;
  std::size_t lastDispatchCount_ = 0;
};

}  // namespace velmo
