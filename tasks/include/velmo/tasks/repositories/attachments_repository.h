#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/domain/task_attachment_rules.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_streams.h"

namespace velmo {

// Every attachment of the open account still in use (not removed, its task
// not in Recently Deleted), newest first. Reads only.
class AttachmentsRepository {
 public:
  virtual ~AttachmentsRepository() = default;
  // The list now and after each commit that writes attachments, tasks or
  // file rows; a failing read is an error event (a TaskFailure) and the
  // stream goes on.
  virtual Observable<std::vector<TaskAttachmentItem>> watchAttachments() = 0;
};

class AttachmentsRepositoryImpl final : public AttachmentsRepository {
 public:
  AttachmentsRepositoryImpl(LocalDatabase& database, LocalTaskScope scope)
      : database_(database), scope_(std::move(scope)) {}

  Observable<std::vector<TaskAttachmentItem>> watchAttachments() override;

 private:
  LocalDatabase& database_;
  LocalTaskScope scope_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<AttachmentsRepositoryImpl> createLocalAttachmentsRepository(LocalDatabase& database,
                                                                            LocalTaskScope scope);

}  // namespace velmo
