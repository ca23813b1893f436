#pragma once

#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {

// Removes the tasks for good, inside the caller's transaction: their tag
// links, checklist lines, occurrences, smart-list order rows, the tasks and
// the repeat rules they name. Their attachments stay as rows marked deleted
// (an earlier deletion time is kept) with their file records marked deleted;
// the attachments are returned for the file clean-up after the commit.
std::vector<TaskAttachment> deleteTasksForGood(LocalDatabase& database, const LocalTaskScope& scope,
                                               const std::vector<std::string>& taskIds, Instant now);

// Cleans up each attachment's managed files; one failure (a file-system error,
// ids that name no managed file) is reported and the next one still runs.
void cleanUpAttachmentFiles(TaskAttachmentFileGateway* gateway, const std::vector<TaskAttachment>& attachments);

}  // namespace velmo
