#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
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

using AreaReceipt = UndoRowReceipt<AreaUndoField>;

// What a rename or a move answers: the area after it and its receipt.
struct AreaWrite {
  Area area;
  AreaReceipt receipt;
  bool operator==(const AreaWrite&) const = default;
};

// The open account's areas: root areas and their child areas, two levels.
class AreaRepository {
 public:
  virtual ~AreaRepository() = default;

  // Areas in plain sort-key order ("child:" keys before "root:" keys); callers
  // that show a tree group them by parent.
  virtual Observable<std::vector<Area>> watchActiveAreas() = 0;
  virtual Observable<std::vector<Area>> watchAllAreas() = 0;
  virtual Observable<std::optional<Area>> watchArea(const std::string& id) = 0;

  // A blank title fails at once, before the write queue.
  virtual Result<Area, TaskFailure> createRootArea(const std::string& title,
                                                   const std::optional<std::string>& id = std::nullopt) = 0;
  virtual Result<Area, TaskFailure> createChildArea(const std::string& parentAreaId, const std::string& title,
                                                    const std::optional<std::string>& id = std::nullopt) = 0;

  virtual Result<AreaWrite, TaskFailure> renameArea(const std::string& areaId, const std::string& title) = 0;
  virtual Result<Area, TaskFailure> updateAreaNotes(const std::string& areaId,
                                                    const std::optional<std::string>& notes) = 0;
  virtual Result<Area, TaskFailure> updateAreaTags(const std::string& areaId,
                                                   const std::vector<std::string>& tagIds) = 0;
  // Among its siblings under the parent (none: the root level) at the index,
  // clamped; a root area stays a root area and a child area a child.
  virtual Result<AreaWrite, TaskFailure> moveArea(const std::string& areaId, int index,
                                                  const std::optional<std::string>& parentAreaId) = 0;
  // The area, its child areas, their projects, sections and tasks into one
  // trash group.
  virtual Result<TrashGroupReceipt, TaskFailure> deleteArea(const std::string& areaId) = 0;
  // Undo and redo of renames and moves.
  virtual Result<UndoRestore<AreaReceipt>, TaskFailure> restoreAreaFields(const AreaReceipt& receipt) = 0;
};

class AreaRepositoryImpl final : public AreaRepository {
 public:
  AreaRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Observable<std::vector<Area>> watchActiveAreas() override;
  Observable<std::vector<Area>> watchAllAreas() override;
  Observable<std::optional<Area>> watchArea(const std::string& id) override;
  Result<Area, TaskFailure> createRootArea(const std::string& title,
                                           const std::optional<std::string>& id = std::nullopt) override;
  Result<Area, TaskFailure> createChildArea(const std::string& parentAreaId, const std::string& title,
                                            const std::optional<std::string>& id = std::nullopt) override;
  Result<AreaWrite, TaskFailure> renameArea(const std::string& areaId, const std::string& title) override;
  Result<Area, TaskFailure> updateAreaNotes(const std::string& areaId,
                                            const std::optional<std::string>& notes) override;
  Result<Area, TaskFailure> updateAreaTags(const std::string& areaId, const std::vector<std::string>& tagIds) override;
  Result<AreaWrite, TaskFailure> moveArea(const std::string& areaId, int index,
                                          const std::optional<std::string>& parentAreaId) override;
  Result<TrashGroupReceipt, TaskFailure> deleteArea(const std::string& areaId) override;
  Result<UndoRestore<AreaReceipt>, TaskFailure> restoreAreaFields(const AreaReceipt& receipt) override;

  // --- Shared by the area writes ------------------------------------------

  std::vector<Area> readAreas(const SqlExpression& condition);
  std::optional<Area> readArea(const std::string& id);
  std::optional<Area> readActiveArea(const std::string& id);
  // Throws TaskNotFoundFailure ("area") unless active and live.
  Area requireActiveArea(const std::string& id);
  // "root:" or "child:<parent id>:" followed by the next clock key.
  std::string nextAreaSortKey(const std::optional<std::string>& parentAreaId);

  LocalDatabase& database() { return database_; }
  const LocalTaskScope& scope() const { return scope_; }

  template <class Body>
  auto runWrite(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }

 private:
  Observable<std::vector<Area>> watchAreas(SqlExpression condition);
  // Live, active areas by id and those under the parents named (a none
  // entry: the root level).
  UndoRowSnapshots<AreaUndoField> areaSnapshots(const std::vector<std::string>& ids,
                                                const std::vector<std::optional<std::string>>& parentIds = {});
  std::vector<AreaRecord> activeSiblingAreas(const std::optional<std::string>& parentAreaId);
  Result<Area, TaskFailure> insertArea(const std::optional<std::string>& parentAreaId, const std::string& title,
                                       const std::optional<std::string>& id);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  RepositoryClocks clocks_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  ClockSortKeys sortKeys_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<AreaRepositoryImpl> createLocalAreaRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks);

}  // namespace velmo
