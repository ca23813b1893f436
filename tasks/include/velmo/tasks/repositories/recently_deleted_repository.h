#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {

// The kind of a Recently Deleted entry: the kind of its representative row.
enum class RecentlyDeletedItemType { task, area, project, projectSection, smartList };

std::string toString(RecentlyDeletedItemType type);

// One trash group as Recently Deleted lists it.
struct RecentlyDeletedGroup {
  std::string id;
  // The group's area, else its project, section, smart list, else its first task.
  RecentlyDeletedItemType itemType = RecentlyDeletedItemType::task;
  std::string title;  // "Deleted item" when the group has no row
  // The latest deletion instant of the group's rows; the Unix epoch, with
  // hasDeletionTime false, when no row's deletion time can be read.
  Instant deletedAt;
  bool hasDeletionTime = false;
  int taskCount = 0;
  int areaCount = 0;
  int projectCount = 0;
  int projectSectionCount = 0;
  int smartListCount = 0;
  int attachmentCount = 0;  // live attachments of the group's tasks

  // "1 Project · 2 Project Sections · 5 Tasks"; empty when nothing is counted.
  std::string summary() const;
  // What Delete Permanently asks the user to confirm.
  std::string permanentDeleteConfirmationMessage() const;

  bool operator==(const RecentlyDeletedGroup&) const = default;
};

// The undo of a delete: done with the rows it restored, or stale.
struct TrashRestored {
  std::vector<TrashItem> items;  // kind, id and the receipt's fingerprint
  bool operator==(const TrashRestored&) const = default;
};
struct TrashRestoreStale {
  bool operator==(const TrashRestoreStale&) const = default;
};
using TrashRestoreResult = std::variant<TrashRestored, TrashRestoreStale>;

// The redo of a delete (or undo of a restore or a creation): a new group, or stale.
struct TrashedAgain {
  TrashGroupReceipt receipt;
  bool operator==(const TrashedAgain&) const = default;
};
struct TrashAgainStale {
  bool operator==(const TrashAgainStale&) const = default;
};
using TrashAgainResult = std::variant<TrashedAgain, TrashAgainStale>;

// What a purge did: the groups it deleted for good, in order, and the groups
// it left alone because none of their rows has a readable deletion time.
struct TrashPurge {
  std::vector<std::string> purgedGroupIds;
  std::vector<std::string> unreadableGroupIds;
  bool operator==(const TrashPurge&) const = default;
};

// Recently Deleted: the trash groups listed live, restored, trashed again,
// deleted for good and purged after 30 days.
class RecentlyDeletedRepository {
 public:
  virtual ~RecentlyDeletedRepository() = default;

  // The groups, latest deletion first. A broadcast stream: it reads only while
  // someone listens, once per commit that touches what it shows, and a
  // listener gets the lists emitted after it joined.
  virtual Observable<std::vector<RecentlyDeletedGroup>> watchGroups() = 0;
  // Restores whatever rows still carry the group id.
  virtual Result<std::vector<TrashItem>, TaskFailure> restoreGroup(const std::string& groupId) = 0;
  // Restores the group only while it is exactly as the delete left it.
  virtual Result<TrashRestoreResult, TaskFailure> restoreTrashGroup(const TrashGroupReceipt& receipt) = 0;
  // Moves the items to a new group, only while all are active and every task
  // item with a fingerprint is unchanged.
  virtual Result<TrashAgainResult, TaskFailure> trashAgain(const std::vector<TrashItem>& items) = 0;
  // Removes the group and what hangs off its rows; attachments stay as rows
  // marked deleted and their managed files are removed.
  virtual Result<void, TaskFailure> permanentlyDeleteGroup(const std::string& groupId) = 0;
  // Deletes for good every group deleted 30 days before `now` or earlier,
  // latest first, each in its own transaction, calling onPurged after each.
  virtual Result<TrashPurge, TaskFailure> purgeExpiredGroups(
      Instant now, const std::function<void(const std::string&)>& onPurged) = 0;
};

class RecentlyDeletedRepositoryImpl final : public RecentlyDeletedRepository {
 public:
  // Without a gateway no file is touched.
  RecentlyDeletedRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
                                std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles = nullptr);

  Observable<std::vector<RecentlyDeletedGroup>> watchGroups() override;
  Result<std::vector<TrashItem>, TaskFailure> restoreGroup(const std::string& groupId) override;
  Result<TrashRestoreResult, TaskFailure> restoreTrashGroup(const TrashGroupReceipt& receipt) override;
  Result<TrashAgainResult, TaskFailure> trashAgain(const std::vector<TrashItem>& items) override;
  Result<void, TaskFailure> permanentlyDeleteGroup(const std::string& groupId) override;
  Result<TrashPurge, TaskFailure> purgeExpiredGroups(Instant now,
                                                     const std::function<void(const std::string&)>& onPurged) override;

 private:
  template <class Body>
  auto write(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }
  std::vector<RecentlyDeletedGroup> readGroups();
  void restoreRows(const std::string& groupId);
  void permanentlyDeleteGroupInWrite(const std::string& groupId, Instant now);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<RecentlyDeletedRepositoryImpl> createLocalRecentlyDeletedRepository(
    LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
    std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles = nullptr);

}  // namespace velmo
