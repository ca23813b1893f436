// Projects to Recently Deleted with their sections and tasks, back again, and
// removed for good.

#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "../permanent_deletion.h"

namespace velmo {
namespace {

// Reads the "id" column of each row, keeping the row order.
std::vector<std::string> idsOf(const SqlRows& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.text("id"));
  return ids;
}

}  // namespace

// A missing project fails as not found. An already trashed one gets an empty receipt and no
// writes. Otherwise its live tasks and sections and the project itself are stamped with one new
// group id and one timestamp. Rows trashed earlier keep their own group, so restoring the project
// does not bring them back.
Result<TrashGroupReceipt, TaskFailure> ProjectRepositoryImpl::deleteProject(const std::string& projectId) {
  return runWrite([&] {
    const auto project = readProject(projectId);
    if (!project) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
    if (project->isTrashed) return TrashGroupReceipt{};
    const Instant now = clocks_.utc();
    const std::string nowText = formatStorageTimestamp(now);
    const std::string groupId = newAppId(now);
    return database_.transaction([&] {
      const SqlArgs owner{scope_.accessScopeId, projectId};
      const auto tasks = idsOf(database_.select(
          "SELECT id FROM tasks WHERE access_scope_id = ? AND project_id = ? AND deleted_at IS NULL", owner));
      const auto sections = idsOf(database_.select(
          "SELECT id FROM project_sections WHERE access_scope_id = ? AND project_id = ? AND deleted_at IS NULL",
          owner));
      trashTableFor(TrashItemKind::task).stamp(database_, scope_, tasks, nowText, groupId, nowText);
      trashTableFor(TrashItemKind::projectSection).stamp(database_, scope_, sections, nowText, groupId, nowText);
      // The project is stamped last, after everything that belongs to it, all in one transaction.
      trashTableFor(TrashItemKind::project).stamp(database_, scope_, {projectId}, nowText, groupId, nowText);
      return TrashGroupReceipt{groupId, readTrashGroupItems(database_, scope_, groupId)};
    });
  });
}

Result<Project, TaskFailure> ProjectRepositoryImpl::restoreProject(const std::string& projectId) {
  return runWrite([&] {
    const auto rows = database_.projects().select("WHERE id = ? AND access_scope_id = ?", {projectId, scope_.accessScopeId});
    if (rows.empty()) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
    const ProjectRecord& row = rows.front();
    // A project that is not trashed, or has no group id, is not written. It is only read back, so
    // restoring a live project succeeds without changes.
    if (row.deletedAt && row.trashGroupId) {
      const std::string nowText = formatStorageTimestamp(clocks_.utc());
      database_.transaction([&] {
        // One argument list serves all three updates, which share the same placeholder order. Only
        // rows carrying this project's group id are cleared.
        const SqlArgs group{nowText, scope_.accessScopeId, projectId, *row.trashGroupId};
        database_.execute("UPDATE tasks SET deleted_at = NULL, trash_group_id = NULL, updated_at = ? "
                          "WHERE access_scope_id = ? AND project_id = ? AND trash_group_id = ?",
                          group);
        database_.execute("UPDATE project_sections SET deleted_at = NULL, trash_group_id = NULL, updated_at = ? "
                          "WHERE access_scope_id = ? AND project_id = ? AND trash_group_id = ?",
                          group);
        database_.execute("UPDATE projects SET deleted_at = NULL, trash_group_id = NULL, updated_at = ? "
                          "WHERE access_scope_id = ? AND id = ? AND trash_group_id = ?",
                          group);
      });
    }
    auto project = readProject(projectId);
    if (!project) throw StateError("Project " + projectId + " could not be read back.");
    return std::move(*project);
  });
}

Result<void, TaskFailure> ProjectRepositoryImpl::permanentlyDeleteProject(const std::string& projectId) {
  return runWrite([&] {
    const auto project = readProject(projectId);
    // Only a project already in Recently Deleted can be removed for good. A live or missing
    // project is reported as a missing trashed project.
    if (!project || !project->isTrashed) throw TaskFailureException(TaskNotFoundFailure{"trashed project", projectId});
    const Instant now = clocks_.utc();
    const auto attachments = database_.transaction([&] {
      // There is no deleted_at filter, so tasks of the project that were trashed on their own
      // earlier are removed too.
      const auto taskIds = idsOf(database_.select("SELECT id FROM tasks WHERE access_scope_id = ? AND project_id = ?",
                                                  {scope_.accessScopeId, projectId}));
      // Task rows and their dependants go first, then tag links, sections and finally the project,
      // all in one transaction.
      auto removed = deleteTasksForGood(database_, scope_, taskIds, now);
      database_.execute("DELETE FROM project_tags WHERE project_id = ?", {projectId});
      database_.execute("DELETE FROM project_sections WHERE access_scope_id = ? AND project_id = ?",
                        {scope_.accessScopeId, projectId});
      database_.execute("DELETE FROM projects WHERE access_scope_id = ? AND id = ?", {scope_.accessScopeId, projectId});
      return removed;
    });
    // Files are cleaned only after the transaction returns. With no gateway, nothing is cleaned.
    cleanUpAttachmentFiles(attachmentFiles_.get(), attachments);
  });
}

}  // namespace velmo
