#pragma once

#include <functional>
#include <optional>
#include <string>

#include "velmo/attachment_transfers/transfer_rows.h"
#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/data/account/account_services.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The transfer rows as the application thread reaches them: each call is a
// job on the storage thread whose answer comes back on the application thread.
class TaskAttachmentTransferStore {
 public:
  template <class T>
  using Answer = std::function<void(AccountOutcome<T>)>;

  virtual ~TaskAttachmentTransferStore() = default;
  virtual Subscription watchActionable(std::function<void(std::shared_ptr<const TaskAttachmentTransferRecords>)> onRows,
                                       std::function<void(std::exception_ptr)> onError) = 0;
  virtual void actionable(Answer<TaskAttachmentTransferRecords> done) = 0;
  virtual void recordFor(const std::string& attachmentId, Answer<std::optional<TaskAttachmentTransferRecord>> done) = 0;
  // Runs a state change (one transaction) on the rows.
  virtual void write(std::function<void(AttachmentTransferRows&)> change, Completion done) = 0;
};

// Over the storage facade: the rows of one user on the core's database.
class FacadeTransferStore final : public TaskAttachmentTransferStore {
 public:
  FacadeTransferStore(StorageFacade<LocalDataCore>& facade, std::string userId, UtcClock clock)
      : facade_(facade), userId_(std::move(userId)), clock_(std::move(clock)) {}

  Subscription watchActionable(std::function<void(std::shared_ptr<const TaskAttachmentTransferRecords>)> onRows,
                               std::function<void(std::exception_ptr)> onError) override;
  void actionable(Answer<TaskAttachmentTransferRecords> done) override;
  void recordFor(const std::string& attachmentId, Answer<std::optional<TaskAttachmentTransferRecord>> done) override;
  void write(std::function<void(AttachmentTransferRows&)> change, Completion done) override;

 private:
  StorageFacade<LocalDataCore>& facade_;
  std::string userId_;
  UtcClock clock_;
};

}  // namespace velmo
