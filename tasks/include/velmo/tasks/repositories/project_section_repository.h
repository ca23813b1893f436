#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/project.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/receipts/undo_rows.h"
#include "velmo/tasks/repositories/clock_sort_keys.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

enum class ProjectSectionReorderPosition { before, after };

using ProjectSectionReceipt = UndoRowReceipt<ProjectSectionUndoField>;

// What a rename or a reorder answers: its receipt and the section after it.
struct ProjectSectionWrite {
  ProjectSectionReceipt receipt;
  ProjectSection section;
  bool operator==(const ProjectSectionWrite&) const = default;
};

// The named sections (headings) of the account's projects.
class ProjectSectionRepository {
 public:
  virtual ~ProjectSectionRepository() = default;

  // The project's live sections; every section, trashed ones flagged, while
  // the project itself is in Recently Deleted.
  virtual Observable<std::vector<ProjectSection>> watchProjectSections(const std::string& projectId) = 0;
  // All sections, grouped by their projects' order.
  virtual Observable<std::vector<ProjectSection>> watchAllProjectSections() = 0;

  // Blank titles fail at once, before the write queue.
  virtual Result<ProjectSection, TaskFailure> createProjectSection(const std::string& projectId,
                                                                   const std::string& title) = 0;
  virtual Result<ProjectSectionWrite, TaskFailure> renameProjectSection(const std::string& sectionId,
                                                                        const std::string& title) = 0;
  // Moves the section next to the anchor and rewrites every active section's
  // key to its padded position.
  virtual Result<ProjectSectionWrite, TaskFailure> reorderProjectSection(const std::string& anchorId,
                                                                         ProjectSectionReorderPosition position,
                                                                         const std::string& projectId,
                                                                         const std::string& sectionId) = 0;
  // The section and its tasks, whatever their status, into one trash group.
  virtual Result<TrashGroupReceipt, TaskFailure> deleteProjectSection(const std::string& sectionId) = 0;
  // Undo and redo of renames and reorders.
  virtual Result<UndoRestore<ProjectSectionReceipt>, TaskFailure> restoreProjectSectionFields(
      const ProjectSectionReceipt& receipt) = 0;
};

class ProjectSectionRepositoryImpl final : public ProjectSectionRepository {
 public:
  ProjectSectionRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Observable<std::vector<ProjectSection>> watchProjectSections(const std::string& projectId) override;
  Observable<std::vector<ProjectSection>> watchAllProjectSections() override;
  Result<ProjectSection, TaskFailure> createProjectSection(const std::string& projectId,
                                                           const std::string& title) override;
  Result<ProjectSectionWrite, TaskFailure> renameProjectSection(const std::string& sectionId,
                                                                const std::string& title) override;
  Result<ProjectSectionWrite, TaskFailure> reorderProjectSection(const std::string& anchorId,
                                                                 ProjectSectionReorderPosition position,
                                                                 const std::string& projectId,
                                                                 const std::string& sectionId) override;
  Result<TrashGroupReceipt, TaskFailure> deleteProjectSection(const std::string& sectionId) override;
  Result<UndoRestore<ProjectSectionReceipt>, TaskFailure> restoreProjectSectionFields(
      const ProjectSectionReceipt& receipt) override;

 private:
  Observable<std::vector<ProjectSection>> watchSections(std::optional<std::string> projectId);
  void requireActiveProject(const std::string& projectId);
  void requireActiveSection(const std::string& sectionId);
  ProjectSection readSection(const std::string& sectionId);
  UndoRowSnapshots<ProjectSectionUndoField> sectionSnapshots(const std::vector<std::string>& ids,
                                                            const std::optional<std::string>& projectId = std::nullopt);

  template <class Body>
  auto runWrite(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }

  LocalDatabase& database_;
  LocalTaskScope scope_;
  RepositoryClocks clocks_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  ClockSortKeys sortKeys_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<ProjectSectionRepositoryImpl> createLocalProjectSectionRepository(LocalDatabase& database,
                                                                                  LocalTaskScope scope,
                                                                                  RepositoryClocks clocks);

}  // namespace velmo
