#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/domain/reminder_rules.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/receipts/task_create_receipt.h"
#include "velmo/tasks/receipts/task_fields_receipt.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/task_list.h"
#include "velmo/tasks/repositories/undo_restore.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/requests/task_create_request.h"
#include "velmo/tasks/requests/task_sync_requests.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

class FinishedTaskSearch;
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

  // Status writes. Completing or canceling a repeating task moves it on to
  // its next cycle instead of finishing it.
  virtual Result<TaskStatusReceipt, TaskFailure> completeTasks(const std::vector<std::string>& taskIds) = 0;
  virtual Result<TaskStatusReceipt, TaskFailure> cancelTasks(const std::vector<std::string>& taskIds) = 0;
  virtual Result<TaskStatusReceipt, TaskFailure> reopenTasks(const std::vector<std::string>& taskIds) = 0;
  virtual Result<TaskStatusReceipt, TaskFailure> switchFinishedTaskStatus(TaskStatus target,
                                                                         const std::string& taskId) = 0;
  // A finish time in the future is stored as now.
  virtual Result<TaskStatusReceipt, TaskFailure> setFinishedTaskFinishedAt(Instant finishedAt,
                                                                          const std::string& taskId) = 0;
  virtual Result<TaskStatusReceipt, TaskFailure> skipTaskOccurrence(const std::string& taskId) = 0;
  // The day the task would move to if its occurrence were handled now; none
  // when its series would end. Writes nothing.
  virtual Result<std::optional<CalendarDay>, TaskFailure> nextCycleDateOf(const std::string& taskId) = 0;

  // Dated, untrashed tasks with a reminder, by day, time and id, each with
  // its project's title (else its area's). Follows the tasks table only.
  virtual Observable<std::vector<ReminderCandidate>> watchUpcomingReminders() = 0;
  // Moves the stored reminder on by 10, 30 or 60 minutes.
  virtual Result<TaskFieldsReceipt, TaskFailure> moveTaskReminderLater(std::chrono::microseconds delay,
                                                                      const std::string& taskId) = 0;

  // The Logbook: completed occurrences of repeating tasks handled in [from,
  // to), newest first, optionally those whose task title holds the search.
  virtual Observable<std::vector<CompletedTaskCycle>> watchCompletedTaskCycles(
      Instant from, std::optional<std::string> searchText, Instant to) = 0;
  // The earliest finish of a task (of the status, else either) or, unless
  // canceled is asked, of a completed occurrence; none without any.
  virtual Observable<std::optional<Instant>> watchOldestFinishedAt(std::optional<TaskStatus> status) = 0;

  // The editor's save: title, notes, when, deadline, reminder, repeat, tags,
  // checklist, attachments and optionally a new home, as one undoable write.
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTaskDetails(const TaskDetailUpdateRequest& request) = 0;

  // One field of several tasks; each request names its tasks and value, and
  // all of them make one undoable write.
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTasksWhenRequests(
      const std::vector<TaskWhenUpdateRequest>& requests) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTasksWhen(const TaskWhenUpdateRequest& request) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTasksDeadlineRequests(
      const std::vector<TaskDeadlineUpdateRequest>& requests) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTasksDeadline(const TaskDeadlineUpdateRequest& request) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> updateTasksTagsRequests(
      const std::vector<TaskTagsUpdateRequest>& requests) = 0;
  // Tasks already at the destination's home are left untouched.
  virtual Result<TaskFieldsReceipt, TaskFailure> moveTasksToDestination(const TaskMovementDestination& destination,
                                                                       const std::vector<std::string>& taskIds) = 0;

  // Orders, creation, deletion, duplication and the undo of field writes
  // (described on TaskRepositoryImpl).
  virtual Result<UndoRestore<TaskFieldsReceipt>, TaskFailure> restoreTaskFields(const TaskFieldsReceipt& receipt) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> reorderInboxTasks(const std::vector<std::string>& movedIds,
                                                                   const std::vector<std::string>& order) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> reorderAreaTasks(const std::string& areaId,
                                                                  const std::vector<std::string>& movedIds,
                                                                  const std::vector<std::string>& order) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> reorderSystemTaskListTasks(SystemTaskListId list,
                                                                            const std::vector<std::string>& movedIds,
                                                                            const std::vector<std::string>& order) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> reorderTodayTasks(
      const std::vector<std::string>& movedIds, const std::vector<std::string>& order,
      const std::map<std::string, OptionalTaskWhen>& whenByTaskId) = 0;
  virtual Result<TaskFieldsReceipt, TaskFailure> applyProjectTaskLayout(const ProjectTaskLayoutRequest& request) = 0;
  virtual Result<TaskCreateReceipt, TaskFailure> createTaskWithReceipt(const TaskRepositoryCreateRequest& request) = 0;
  virtual Result<TaskCreateReceipt, TaskFailure> createTasksWithReceipt(
      const std::vector<TaskRepositoryCreateRequest>& requests) = 0;
  virtual Result<TrashGroupReceipt, TaskFailure> deleteTasks(const std::vector<std::string>& ids) = 0;
  virtual Result<TaskCreateReceipt, TaskFailure> duplicateTaskWithReceipt(const std::string& taskId) = 0;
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
  // The project's task list as watchProjectTasks gives it, read once.
  std::vector<Task> readProjectTasks(const std::string& projectId);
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
  // The ids of the names (trimmed, blanks left out, each case-folded name once).
  std::vector<std::string> ensureTagIds(const std::vector<std::string>& tagNames, const std::string& nowText);
  // Every task's live tag links become exactly these tags, in a fixed number
  // of statements plus one per link written.
  void syncTagLinks(const std::vector<std::string>& taskIds, const std::vector<std::string>& tagIds,
                    const std::string& nowText);
  // Links the tag to the task: revives its link row, whatever its id, or makes one.
  void linkTaskTag(const std::string& taskId, const std::string& tagId, const std::string& timestamp);
  // The id of the user's tag of that name (compared case-folded), reviving a
  // deleted one or creating one when no live tag has it.
  std::string ensureTagId(const std::string& name, const std::string& nowText);
  void syncTaskAttachments(Instant now, const std::string& nowText, const TaskAttachmentSyncRequest& request,
                           const std::string& taskId);

  // --- Status writes and repeat cycles -------------------------------------

  Result<TaskStatusReceipt, TaskFailure> completeTasks(const std::vector<std::string>& taskIds) override;
  Result<TaskStatusReceipt, TaskFailure> cancelTasks(const std::vector<std::string>& taskIds) override;
  Result<TaskStatusReceipt, TaskFailure> reopenTasks(const std::vector<std::string>& taskIds) override;
  Result<TaskStatusReceipt, TaskFailure> switchFinishedTaskStatus(TaskStatus target,
                                                                 const std::string& taskId) override;
  Result<TaskStatusReceipt, TaskFailure> setFinishedTaskFinishedAt(Instant finishedAt,
                                                                  const std::string& taskId) override;
  Result<TaskStatusReceipt, TaskFailure> skipTaskOccurrence(const std::string& taskId) override;
  Result<std::optional<CalendarDay>, TaskFailure> nextCycleDateOf(const std::string& taskId) override;

  // Inside a running write.
  TaskStatusReceipt completeTasksInWrite(const std::vector<std::string>& taskIds);
  // Handles the row's current occurrence: one occurrence row, then the task
  // moves on to its next date, or is finished when the series ends.
  TaskCycleReceipt advanceRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                               TaskRecurrenceOccurrenceStatus occurrence);
  // Handles the current occurrence and finishes the task, whatever the rule.
  TaskCycleReceipt stopRecurringTaskInWrite(Instant instant, const TaskRow& row,
                                            TaskRecurrenceOccurrenceStatus occurrence);
  // The same for many rows, reading each table a fixed number of times.
  std::vector<TaskCycleReceipt> advanceRecurringTasksInWrite(Instant instant, const std::vector<TaskRow>& rows,
                                                             TaskRecurrenceOccurrenceStatus occurrence);
  TaskCycleState readCycleState(const std::string& occurrenceId, const std::string& ruleId, const std::string& taskId);
  struct CycleKey {
    std::string occurrenceId;
    std::string ruleId;
    std::string taskId;
  };
  // One state per key, in order, with four queries for all of them.
  std::vector<TaskCycleState> readCycleStates(const std::vector<CycleKey>& keys);
  static TaskCycleTaskValues taskCycleValues(const TaskRow& row);
  // Sets exactly the twelve cycle columns and updated_at.
  static TasksCompanion taskCycleCompanion(const TaskCycleTaskValues& values, const std::string& updatedAt);

  // --- Undo of status writes --------------------------------------------------

  // Writes the receipt's before finishes and cycles back unless one of its
  // rows changed since (then nothing is written: stale). Restored carries the
  // receipt of the restore, which redoes the undo.
  Result<UndoRestore<TaskStatusReceipt>, TaskFailure> restoreTaskStatuses(const TaskStatusReceipt& receipt);
  // The same inside a running write.
  UndoRestore<TaskStatusReceipt> restoreTaskStatusesInWrite(const TaskStatusReceipt& receipt);
  // Puts checked cycles back to their before states.
  std::vector<TaskCycleReceipt> restoreCycles(const std::vector<TaskCycleReceipt>& cycles);

  // --- Reminders -------------------------------------------------------------

  Observable<std::vector<ReminderCandidate>> watchUpcomingReminders() override;
  Result<TaskFieldsReceipt, TaskFailure> moveTaskReminderLater(std::chrono::microseconds delay,
                                                              const std::string& taskId) override;
  // One candidate per task, in order; at most two title queries.
  std::vector<ReminderCandidate> withReminderHomeName(std::vector<Task> tasks);

  // --- Logbook ---------------------------------------------------------------

  Observable<std::vector<CompletedTaskCycle>> watchCompletedTaskCycles(Instant from,
                                                                      std::optional<std::string> searchText,
                                                                      Instant to) override;
  Observable<std::optional<Instant>> watchOldestFinishedAt(std::optional<TaskStatus> status) override;
  // The finished-task search, made on first use and kept.
  FinishedTaskSearch& finishedTaskSearch();

  // --- Detail update ---------------------------------------------------------

  Result<TaskFieldsReceipt, TaskFailure> updateTaskDetails(const TaskDetailUpdateRequest& request) override;
  // The body of the detail update, inside a running write.
  void persistTaskDetailUpdate(const TaskDetailUpdateRequest& request, const TaskRow& row);
  void persistRecurrenceUpdate(const std::string& nowText, const TaskFieldPatch<TaskRecurrenceRule>& patch,
                               const TaskRow& row);
  // Inbox, area, project or no home; lists are no homes and write nothing.
  void persistDestinationHomeUpdate(const TaskMovementDestination& destination, const std::string& nowText,
                                    const std::string& taskId, const OptionalTaskWhen& when);
  // The destination's area, project or section must be active and not in
  // Recently Deleted; TaskNotFoundFailure otherwise.
  void validateMovementDestination(const TaskMovementDestination& destination);
  // A task of the rule dated on a day whose occurrence was handled could never
  // be completed: such a write is refused with a validation failure.
  void refuseHandledOccurrenceDay(const std::optional<std::string>& ruleId, CalendarDay day);

  // --- Batch field writes and moves --------------------------------------------

  Result<TaskFieldsReceipt, TaskFailure> updateTasksWhenRequests(
      const std::vector<TaskWhenUpdateRequest>& requests) override;
  Result<TaskFieldsReceipt, TaskFailure> updateTasksWhen(const TaskWhenUpdateRequest& request) override;
  Result<TaskFieldsReceipt, TaskFailure> updateTasksDeadlineRequests(
      const std::vector<TaskDeadlineUpdateRequest>& requests) override;
  Result<TaskFieldsReceipt, TaskFailure> updateTasksDeadline(const TaskDeadlineUpdateRequest& request) override;
  Result<TaskFieldsReceipt, TaskFailure> updateTasksTagsRequests(const std::vector<TaskTagsUpdateRequest>& requests) override;
  Result<TaskFieldsReceipt, TaskFailure> moveTasksToDestination(const TaskMovementDestination& destination,
                                                               const std::vector<std::string>& taskIds) override;
  // One when for the tasks (distinct ids), inside a running write.
  void persistTaskWhenUpdates(const OptionalTaskWhen& when, const std::vector<std::string>& taskIds);
  // The columns a move writes to the row (fresh sort keys drawn here).
  TasksCompanion companionForDestination(const TaskMovementDestination& destination, const std::string& nowText,
                                         const std::string& todayText, const std::string& tomorrowText,
                                         const TaskRow& row);

  LocalDatabase& database() { return database_; }
  const LocalTaskScope& scope() const { return scope_; }
  // Drops the hydrated tasks the live lists share: the next reads hydrate
  // afresh (benchmarks measure cold reads with it).
  void forgetHydratedTasks();

  // --- Undo of field writes ------------------------------------------------

  // Writes the receipt's before values back unless one of its rows changed
  // since in a field the receipt changed (then nothing is written: stale).
  // Restored carries the receipt of the restore, which redoes the undo.
  Result<UndoRestore<TaskFieldsReceipt>, TaskFailure> restoreTaskFields(const TaskFieldsReceipt& receipt) override;
  // The same inside a running write; inside another restore a stale answer
  // stales the enclosing restore too.
  UndoRestore<TaskFieldsReceipt> restoreTaskFieldsInWrite(const TaskFieldsReceipt& receipt);

  // Writes the rule row: updated when the scope has it (all but user, target
  // type and creation time), inserted otherwise. Throws StateError for a rule
  // without id.
  void upsertRecurrenceRule(const TaskRecurrenceRule& rule, const std::string& timestamp);

  // --- Reorders and a project's layout -------------------------------------
  // `order` is the list's complete new order, top first; `movedIds` the tasks
  // the user dragged. Keys change for as few rows as the order allows; the
  // receipt covers the ordered tasks and undoes through restoreTaskFields.

  Result<TaskFieldsReceipt, TaskFailure> reorderInboxTasks(const std::vector<std::string>& movedIds,
                                                           const std::vector<std::string>& order) override;
  // Every ordered task must be in the area.
  Result<TaskFieldsReceipt, TaskFailure> reorderAreaTasks(const std::string& areaId,
                                                          const std::vector<std::string>& movedIds,
                                                          const std::vector<std::string>& order) override;
  // Today, Tomorrow, Anytime and Someday; the lists ordered by date refuse at
  // once, without queueing.
  Result<TaskFieldsReceipt, TaskFailure> reorderSystemTaskListTasks(SystemTaskListId list,
                                                                    const std::vector<std::string>& movedIds,
                                                                    const std::vector<std::string>& order) override;
  // Today's order, with the new whens of tasks dragged into another part of the day.
  Result<TaskFieldsReceipt, TaskFailure> reorderTodayTasks(const std::vector<std::string>& movedIds,
                                                           const std::vector<std::string>& order,
                                                           const std::map<std::string, OptionalTaskWhen>& whenByTaskId) override;
  // The project's visible tasks in their new order and new sections.
  Result<TaskFieldsReceipt, TaskFailure> applyProjectTaskLayout(const ProjectTaskLayoutRequest& request) override;

  // Plans and writes the keys of `order` in the column inside the running
  // transaction. A task missing from the scope, or outside the given project
  // or area, fails with TaskNotFoundFailure("task", id).
  void persistSortKeysInTransaction(TaskOrderColumn column, const std::unordered_set<std::string>& movedIds,
                                    const std::string& timestamp, const std::vector<std::string>& order,
                                    const std::optional<std::string>& projectId = std::nullopt,
                                    const std::optional<std::string>& areaId = std::nullopt);

  // --- Creation -------------------------------------------------------------
  // One write makes the tasks with their rule, tags (by name), checklist and
  // attachments, and places them: a single task without an anchor keeps its
  // fresh keys (top of its lists); otherwise the batch goes below the anchor,
  // or to the bottom of the list when there is none (in a project the anchor
  // must be listed). All placements of a batch must be equal.

  Result<TaskCreateReceipt, TaskFailure> createTaskWithReceipt(const TaskRepositoryCreateRequest& request) override;
  // An empty list answers the empty receipt without queueing.
  Result<TaskCreateReceipt, TaskFailure> createTasksWithReceipt(const std::vector<TaskRepositoryCreateRequest>& requests) override;
  // The same inside a running write; answers the receipt's tasks.
  std::vector<Task> createTasksInWrite(const std::vector<TaskRepositoryCreateRequest>& requests);

  // --- Moving tasks to Recently Deleted --------------------------------------
  // One new trash group per call, repeats removed; a task already in Recently
  // Deleted moves into the new group. Any unknown id fails the whole write
  // with TaskNotFoundFailure("task", id). No ids: the empty receipt at once.
  Result<TrashGroupReceipt, TaskFailure> deleteTasks(const std::vector<std::string>& ids) override;
  // The same inside a running write, for distinct ids.
  TrashGroupReceipt deleteTasksInWrite(const std::vector<std::string>& ids);

  // --- Duplication -----------------------------------------------------------
  // A new active copy directly below the source in its home list (and in
  // Today when the source stands there): title, notes, tags, when, deadline,
  // home and checklist; no rule, reminder, attachments or history.
  Result<TaskCreateReceipt, TaskFailure> duplicateTaskWithReceipt(const std::string& taskId) override;

 private:
  struct PreparedTaskCreate;
  class TagNameCache;
  TaskCreateReceipt createTasks(const std::vector<TaskRepositoryCreateRequest>& requests);
  std::vector<PreparedTaskCreate> prepareTaskCreates(const std::vector<TaskRepositoryCreateRequest>& requests);
  void validateTaskCreatePlacements(const std::vector<PreparedTaskCreate>& prepared);
  void insertPreparedTask(const PreparedTaskCreate& task, const std::string& timestamp, TagNameCache& tags);
  void persistTaskCreateBatchOrder(const std::vector<PreparedTaskCreate>& prepared, const std::string& timestamp);
  // The ids of a placement's list in display order, the given ids left out.
  std::vector<std::string> placementListIds(const TaskCreatePlacement& placement,
                                            const std::unordered_set<std::string>& leftOut);
  // Puts a copy directly below its source in Today's order.
  void persistTodayInsertionOrder(const std::string& copyId, const std::string& sourceId);

 private:
  // The steps of a field restore, after every check has passed.
  void restoreTaskFieldValues(const TaskFieldsChange& change, const TaskFieldValues& current,
                              const std::string& timestamp);
  void restoreTagLinks(const std::vector<std::string>& currentTagIds, const std::vector<std::string>& targetTagIds,
                       const std::string& timestamp, const std::string& taskId);
  void restoreChecklistItem(const UndoRowChange<ChecklistUndoField>& change, const TaskChecklistItem* current,
                            const std::string& timestamp);

 public:

 private:
  Observable<TaskList> watchTaskRows(SqlExpression select);

  LocalDatabase& database_;
  LocalTaskScope scope_;
  RepositoryClocks clocks_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  std::int64_t lastSortKey_ = 0;
  std::shared_ptr<FinishedTaskSearch> search_;
  // Held by the live streams weakly: they end with the repository.
  std::shared_ptr<LiveTaskLists> live_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<TaskRepositoryImpl> createLocalTaskRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks);

}  // namespace velmo
