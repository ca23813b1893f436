#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/receipts/task_fields_receipt.h"
#include "velmo/tasks/repositories/clock_sort_keys.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

// What becomes of a project's open tasks when the project is finished.
enum class ProjectOpenTaskResolution { complete, cancel };

// What a rename, a move or a status write answers: the project after it and
// the receipt that undoes it.
struct ProjectWrite {
  Project project;
  ProjectUndoReceipt receipt;
  bool operator==(const ProjectWrite&) const = default;
};

// Reads, live lists and writes of the open account's projects. Reads and
// watches run at once; writes are jobs of the database's write queue.
class ProjectRepository {
 public:
  virtual ~ProjectRepository() = default;

  // Active projects outside Recently Deleted, in sort-key order.
  virtual Observable<std::vector<Project>> watchActiveProjects() = 0;
  // Every project of the account, finished and trashed ones included.
  virtual Observable<std::vector<Project>> watchAllProjects() = 0;
  // The project in whatever state; none when missing.
  virtual Observable<std::optional<Project>> watchProject(const std::string& id) = 0;
  // Completed or canceled projects outside Recently Deleted.
  virtual Observable<std::vector<Project>> watchLoggedProjects() = 0;
  virtual Observable<std::vector<Project>> watchTrashedProjects() = 0;
  // Logged projects finished in [start, end), newest first, each with its
  // number of finished tasks.
  virtual Observable<std::vector<FinishedProject>> watchFinishedProjects(Instant start, Instant end) = 0;
  virtual Observable<std::optional<Instant>> watchOldestFinishedAt() = 0;
  // Active tasks of the project outside Recently Deleted, archived included.
  virtual Result<int, TaskFailure> countOpenTasks(const std::string& projectId) = 0;

  virtual Result<Project, TaskFailure> createProject(const std::string& title,
                                                     const std::optional<std::string>& areaId = std::nullopt,
                                                     const std::optional<std::string>& id = std::nullopt) = 0;

  // Field writes. A blank title fails at once, before the write queue.
  virtual Result<ProjectWrite, TaskFailure> renameProject(const std::string& projectId, const std::string& title) = 0;
  virtual Result<Project, TaskFailure> updateProjectNotes(const std::string& projectId,
                                                          const std::optional<std::string>& notes) = 0;
  virtual Result<Project, TaskFailure> updateProjectWhen(const std::string& projectId, const OptionalTaskWhen& when) = 0;
  virtual Result<Project, TaskFailure> updateProjectDeadline(const std::string& projectId,
                                                             const std::optional<CalendarDay>& deadline) = 0;
  virtual Result<Project, TaskFailure> updateProjectTags(const std::string& projectId,
                                                         const std::vector<std::string>& tagIds) = 0;
  // Into the area (none: among the projects without area) at the index,
  // clamped; both areas' projects are renumbered by position.
  virtual Result<ProjectWrite, TaskFailure> moveProject(const std::string& projectId,
                                                        const std::optional<std::string>& areaId, int index) = 0;
  // Undo and redo of every receipt a project write returns.
  virtual Result<UndoRestore<ProjectUndoReceipt>, TaskFailure> restoreProjectWrite(
      const ProjectUndoReceipt& receipt) = 0;

  // The project with its live sections and tasks into one trash group; an
  // empty receipt when it is in Recently Deleted already.
  virtual Result<TrashGroupReceipt, TaskFailure> deleteProject(const std::string& projectId) = 0;
  // Brings back what the project's own deletion moved.
  virtual Result<Project, TaskFailure> restoreProject(const std::string& projectId) = 0;
  // A project in Recently Deleted, its sections and every task naming it,
  // removed for good; its attachments stay as rows marked deleted and their
  // managed files are cleaned up after the commit.
  virtual Result<void, TaskFailure> permanentlyDeleteProject(const std::string& projectId) = 0;

  // Finishes an active project. Its open tasks need a resolution: they are
  // completed or canceled with it (repeating ones stop repeating).
  virtual Result<ProjectWrite, TaskFailure> completeProjectWithReceipt(
      const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution = std::nullopt) = 0;
  virtual Result<ProjectWrite, TaskFailure> cancelProjectWithReceipt(
      const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution = std::nullopt) = 0;
  // Makes a finished project active again; its tasks stay as they are.
  virtual Result<ProjectWrite, TaskFailure> reopenProject(const std::string& projectId) = 0;

  // A copy with the same title, fields, active sections and open tasks.
  virtual Result<Project, TaskFailure> duplicateProject(const std::string& projectId) = 0;
  // A project of the task's title and fields whose tasks are its checklist
  // lines; the task itself goes to Recently Deleted.
  virtual Result<Project, TaskFailure> convertTaskToProject(const std::string& taskId) = 0;
};

class ProjectRepositoryImpl final : public ProjectRepository {
 public:
  // The gateway, when given, removes the managed files of attachments that
  // are deleted for good; it is shared, not owned.
  ProjectRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
                        std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles = nullptr);

  Observable<std::vector<Project>> watchActiveProjects() override;
  Observable<std::vector<Project>> watchAllProjects() override;
  Observable<std::optional<Project>> watchProject(const std::string& id) override;
  Observable<std::vector<Project>> watchLoggedProjects() override;
  Observable<std::vector<Project>> watchTrashedProjects() override;
  Observable<std::vector<FinishedProject>> watchFinishedProjects(Instant start, Instant end) override;
  Observable<std::optional<Instant>> watchOldestFinishedAt() override;
  Result<int, TaskFailure> countOpenTasks(const std::string& projectId) override;

  Result<Project, TaskFailure> createProject(const std::string& title,
                                             const std::optional<std::string>& areaId = std::nullopt,
                                             const std::optional<std::string>& id = std::nullopt) override;

  Result<ProjectWrite, TaskFailure> renameProject(const std::string& projectId, const std::string& title) override;
  Result<Project, TaskFailure> updateProjectNotes(const std::string& projectId,
                                                  const std::optional<std::string>& notes) override;
  Result<Project, TaskFailure> updateProjectWhen(const std::string& projectId, const OptionalTaskWhen& when) override;
  Result<Project, TaskFailure> updateProjectDeadline(const std::string& projectId,
                                                     const std::optional<CalendarDay>& deadline) override;
  Result<Project, TaskFailure> updateProjectTags(const std::string& projectId,
                                                 const std::vector<std::string>& tagIds) override;
  Result<ProjectWrite, TaskFailure> moveProject(const std::string& projectId, const std::optional<std::string>& areaId,
                                                int index) override;
  Result<UndoRestore<ProjectUndoReceipt>, TaskFailure> restoreProjectWrite(const ProjectUndoReceipt& receipt) override;
  Result<TrashGroupReceipt, TaskFailure> deleteProject(const std::string& projectId) override;
  Result<Project, TaskFailure> restoreProject(const std::string& projectId) override;
  Result<void, TaskFailure> permanentlyDeleteProject(const std::string& projectId) override;
  Result<ProjectWrite, TaskFailure> completeProjectWithReceipt(
      const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution = std::nullopt) override;
  Result<ProjectWrite, TaskFailure> cancelProjectWithReceipt(
      const std::string& projectId, std::optional<ProjectOpenTaskResolution> resolution = std::nullopt) override;
  Result<ProjectWrite, TaskFailure> reopenProject(const std::string& projectId) override;
  Result<Project, TaskFailure> duplicateProject(const std::string& projectId) override;
  Result<Project, TaskFailure> convertTaskToProject(const std::string& taskId) override;

  // Finishes the active project and resolves its open tasks, inside a write.
  ProjectUndoReceipt writeProjectStatus(const std::string& projectId,
                                        std::optional<ProjectOpenTaskResolution> resolution, ProjectStatus target);

  // --- Shared by the project writes (any time, also inside a write) ------

  // The projects the condition on `projects` columns selects, with their tags.
  std::vector<Project> readProjects(const SqlExpression& condition);
  // The account's project in any state, trashed included.
  std::optional<Project> readProject(const std::string& id);
  std::optional<Project> readActiveProject(const std::string& id);
  // Throw TaskNotFoundFailure ("project" / "area") unless active and live.
  void requireActiveProject(const std::string& id);
  void requireActiveArea(const std::string& areaId);
  std::vector<TaskRow> openTasks(const std::string& projectId);
  std::vector<TaskRow> taskRowsByIds(const std::vector<std::string>& ids);

  // Inserts a new active project inside the running write; returns its id.
  std::string insertProject(const std::optional<std::string>& areaId, const std::string& title,
                            const std::optional<std::string>& id);
  // The field writers duplication and conversion reuse (inside a write).
  void writeProjectNotes(const std::string& projectId, const std::optional<std::string>& notes);
  void writeProjectWhen(const std::string& projectId, const OptionalTaskWhen& when);
  void writeProjectDeadline(const std::string& projectId, const std::optional<CalendarDay>& deadline);
  void writeProjectTags(const std::string& projectId, const std::vector<std::string>& tagIds);

  // Live projects (not in Recently Deleted) by id, and those of the areas
  // named (a none entry: the projects without area), for undo receipts.
  UndoRowSnapshots<ProjectUndoField> projectSnapshots(const std::vector<std::string>& ids,
                                                      const std::vector<std::optional<std::string>>& areaIds = {});
  // The active, live projects of an area (none: without area) in their order.
  std::vector<ProjectRecord> activeSiblingProjects(const std::optional<std::string>& areaId);
  // Renumbers the projects by position and puts them into the area.
  void writeProjectOrder(const std::optional<std::string>& areaId, const std::string& nowText,
                         const std::vector<std::string>& projectIds);
  // The project, read back after a write; StateError when it is gone.
  Project readWrittenProject(const std::string& id);

  // "ungrouped:" or "area:<id>:" followed by the next clock key.
  std::string nextProjectSortKey(const std::optional<std::string>& areaId);

  LocalDatabase& database() { return database_; }
  const LocalTaskScope& scope() const { return scope_; }
  // The inner task repository, for reads and in-write task steps only.
  TaskRepositoryImpl& tasks() { return *tasks_; }

  template <class Body>
  auto runWrite(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }

 private:
  Observable<std::vector<Project>> watchProjects(SqlExpression condition);
  Result<ProjectWrite, TaskFailure> transitionProject(const std::string& projectId,
                                                      std::optional<ProjectOpenTaskResolution> resolution,
                                                      ProjectStatus target);
  LocalDatabase& database_;
  LocalTaskScope scope_;
  RepositoryClocks clocks_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  std::unique_ptr<TaskRepositoryImpl> tasks_;
  std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles_;
  ClockSortKeys sortKeys_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<ProjectRepositoryImpl> createLocalProjectRepository(
    LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
    std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles = nullptr);

}  // namespace velmo
