#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/receipts/task_fields_receipt.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/task_list.h"
#include "velmo/tasks/requests/task_sync_requests.h"

namespace velmo {

class LiveTaskLists;

// Reads, live lists and writes of the open account's tasks. Reads and watches
// run at once; every write runs as one job of the database's write queue, in
// one transaction, and fails only as a TaskFailure.
class TaskRepository {
 public:
  virtual ~TaskRepository() = default;

  virtual Result<std::optional<Task>, TaskFailure> readTaskById(const std::string& id) = 0;

  // Live lists: a whole snapshot now and after each committed change of a
  // table the list reads. The day is fixed at the call (default: today).
  virtual Observable<TaskList> watchSystemTaskListTasks(SystemTaskListId list,
                                                        std::optional<CalendarDay> today = std::nullopt) = 0;
  virtual Observable<TaskList> watchInboxTasks(std::optional<Instant> finishedSince = std::nullopt,
                                               std::optional<CalendarDay> today = std::nullopt) = 0;
  virtual Observable<TaskList> watchProjectTasks(const std::string& projectId) = 0;
  virtual Observable<TaskList> watchAreaContentTasks(const std::string& areaId) = 0;
  virtual Observable<TaskList> watchAllTasks() = 0;
  virtual Observable<TaskList> watchActiveTasks() = 0;
  virtual Observable<TaskList> watchDueTomorrowTasks(CalendarDay today) = 0;
  virtual Observable<TaskList> watchStillOpenTodayTasks(CalendarDay today) = 0;
  // The task now and whenever one of its tables changes it; none when missing.
  virtual Observable<std::optional<Task>> watchTaskById(const std::string& id) = 0;
  // Tasks finished in [from, to), newest first; status narrows to completed
  // or canceled. The Logbook watches the window it has loaded, not all history.
  virtual Observable<TaskList> watchFinishedTasks(Instant from, std::optional<std::string> searchText,
                                                  std::optional<TaskStatus> status, Instant to) = 0;
};

class TaskRepositoryImpl final : public TaskRepository {
 public:
  TaskRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Result<std::optional<Task>, TaskFailure> readTaskById(const std::string& id) override;

  Observable<TaskList> watchSystemTaskListTasks(SystemTaskListId list,
                                                std::optional<CalendarDay> today = std::nullopt) override;
  Observable<TaskList> watchInboxTasks(std::optional<Instant> finishedSince = std::nullopt,
                                       std::optional<CalendarDay> today = std::nullopt) override;
  Observable<TaskList> watchProjectTasks(const std::string& projectId) override;
  Observable<TaskList> watchAreaContentTasks(const std::string& areaId) override;
  Observable<TaskList> watchAllTasks() override;
  Observable<TaskList> watchActiveTasks() override;
  Observable<TaskList> watchDueTomorrowTasks(CalendarDay today) override;
  Observable<TaskList> watchStillOpenTodayTasks(CalendarDay today) override;
  Observable<std::optional<Task>> watchTaskById(const std::string& id) override;
  Observable<TaskList> watchFinishedTasks(Instant from, std::optional<std::string> searchText,
                                          std::optional<TaskStatus> status, Instant to) override;

  // --- The write frame and its clocks -------------------------------------

  // Runs the body as one job of the write queue; any exception comes back as
  // a TaskFailure. Bodies throw TaskFailureException for expected failures.
  template <class Body>
  auto runWrite(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }

  // The ids without repeats, first occurrence first.
  static std::vector<std::string> distinctIds(const std::vector<std::string>& ids);

  Instant utcNow() const { return clocks_.utc(); }
  LocalDateTime now() const { return clocks_.local(); }
  CalendarDay today() const;
  // Microseconds since 1970 as text, strictly increasing for this repository,
  // even when the clock stands still or goes back.
  std::string nextSortKey();

  // --- Row readers and hydration (any time, also inside a write) ----------

  std::optional<TaskRow> readTaskRow(const std::string& id);
  std::map<std::string, TaskRow> taskRowsById(const std::vector<std::string>& ids);
  std::optional<ProjectRecord> readProjectRow(const std::string& id);
  // One task per row, in row order, with at most five queries in all.
  std::vector<Task> hydrateTasks(const std::vector<TaskRow>& rows);

  // --- Field receipts (inside a running write) -----------------------------

  // Runs the body in a transaction between two snapshots of the tasks (and,
  // when asked, of their checklists) and returns what changed.
  TaskFieldsReceipt receiptAround(const std::vector<std::string>& taskIds, const std::function<void()>& body,
                                  bool checklist = false);
  std::map<std::string, TaskFieldValues> taskFieldValues(const std::vector<std::string>& taskIds);
  UndoRowSnapshots<ChecklistUndoField> checklistSnapshots(const std::vector<std::string>& taskIds);
  std::map<std::string, TaskChecklistItem> checklistRowsById(const std::vector<std::string>& itemIds);
  static TaskFieldsReceipt receiptFrom(const std::vector<std::string>& taskIds,
                                       const std::map<std::string, TaskFieldValues>& before,
                                       const std::map<std::string, TaskFieldValues>& after,
                                       const UndoRowSnapshots<ChecklistUndoField>& checklistAfter,
                                       const UndoRowSnapshots<ChecklistUndoField>& checklistBefore);

  // --- Children brought to a desired state (inside a running write) -------

  void syncTaskChecklistItems(Instant now, const std::string& nowText, const TaskChecklistSyncRequest& request,
                              const std::string& taskId, const std::string& taskSortKey);
  void syncTaskTags(Instant now, const std::string& nowText, const std::vector<std::string>& tagNames,
                    const std::string& taskId);
  // The id of the user's tag of that name (compared case-folded), reviving a
  // deleted one or creating one when no live tag has it.
  std::string ensureTagId(const std::string& name, const std::string& nowText);
  void syncTaskAttachments(Instant now, const std::string& nowText, const TaskAttachmentSyncRequest& request,
                           const std::string& taskId);

  LocalDatabase& database() { return database_; }
  const LocalTaskScope& scope() const { return scope_; }
  // Drops the hydrated tasks the live lists share: the next reads hydrate
  // afresh (benchmarks measure cold reads with it).
  void forgetHydratedTasks();

 private:
  Observable<TaskList> watchTaskRows(SqlExpression select);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  RepositoryClocks clocks_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  std::int64_t lastSortKey_ = 0;
  // Held by the live streams weakly: they end with the repository.
  std::shared_ptr<LiveTaskLists> live_;
};

std::unique_ptr<TaskRepositoryImpl> createLocalTaskRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks);

}  // namespace velmo
