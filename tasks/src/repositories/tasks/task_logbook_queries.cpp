// The Logbook's completed cycles of repeating tasks and how far back its
// history goes, live, with an optional search of the tasks' titles.

#include "finished_task_search.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/task_repository.h"

namespace velmo {
namespace {

using E = SqlExpression;

// Finds the earliest finish across two sources: finished task rows, using completed_at or else
// canceled_at, and the handled times of completed occurrences. ?1 is the scope, used four times.
// ?2 and ?3 are the allowed statuses. ?4 switches the occurrence branch off when 0. MIN skips
// NULLs and gives NULL when no row remains.
constexpr const char* kOldestFinishedAt =
    "SELECT MIN(finished_at COLLATE velmo_timestamp) AS oldest FROM (\n"
    "  SELECT COALESCE(completed_at, canceled_at) AS finished_at\n"
    "  FROM tasks\n"
    "  WHERE access_scope_id = ?1\n"
    "    AND deleted_at IS NULL\n"
    "    AND archived_at IS NULL\n"
    "    AND status IN (?2, ?3)\n"
    "  UNION ALL\n"
    "  SELECT occurrences.handled_at AS finished_at\n"
    "  FROM recurrence_occurrences AS occurrences\n"
    "  INNER JOIN tasks ON tasks.id = occurrences.task_id\n"
    "  WHERE occurrences.access_scope_id = ?1\n"
    "    AND tasks.access_scope_id = ?1\n"
    "    AND tasks.deleted_at IS NULL\n"
    "    AND occurrences.status = 'completed'\n"
    "    AND ?4\n"
    ")\n";

// Reads the columns by the aliases chosen in watchCompletedTaskCycles. A handled_at that does not
// parse throws.
CompletedTaskCycle completedCycleOf(const SqlRow& row) {
  return {row.text("id"),
          row.text("task_id"),
          row.text("title"),
          parseStorageTimestampUtcRequired(row.text("handled_at")),
          StrictEnumConverter<TaskHomeType>::fromSql(row.text("home_type")),
          row.optionalText("project_id"),
          row.optionalText("area_id")};
}

}  // namespace

// Created on first use, then reused by later calls on this repository.
FinishedTaskSearch& TaskRepositoryImpl::finishedTaskSearch() {
  if (!search_) search_ = std::make_shared<FinishedTaskSearch>(database_, scope_);
  return *search_;
}

Observable<std::vector<CompletedTaskCycle>> TaskRepositoryImpl::watchCompletedTaskCycles(
    Instant from, std::optional<std::string> searchText, Instant to) {
  // The needle is computed once, outside the read. With none, the read adds no title filter.
  const auto needle = FinishedTaskSearch::needleFor(searchText);
  std::function<std::vector<CompletedTaskCycle>()> read = [this, needle, from, to] {
    // "1" is true, so without a needle the match adds nothing.
    E match = E::literal("1");
    if (needle) {
      // The title search only considers undeleted tasks.
      const E window = E::literal("tasks.deleted_at IS NULL");
      match = finishedTaskSearch().resolveTitleMatch(window, *needle);
    }
    // The window is half-open: from is included and to is not.
    const E where = allOf({E{"occurrences.access_scope_id = ? AND tasks.access_scope_id = ?",
                             {scope_.accessScopeId, scope_.accessScopeId}},
                           E::literal("tasks.deleted_at IS NULL AND occurrences.status = 'completed'"),
                           E{"occurrences.handled_at COLLATE velmo_timestamp >= ? AND occurrences.handled_at COLLATE velmo_timestamp < ?",
                             {formatStorageTimestamp(from), formatStorageTimestamp(to)}},
                           match});
    std::vector<CompletedTaskCycle> cycles;
    // Newest handled first, with the occurrence id as a tie-breaker.
    for (const auto& row : database_.select(
             "SELECT occurrences.id AS id, occurrences.task_id AS task_id, tasks.title AS title, "
             "occurrences.handled_at AS handled_at, tasks.home_type AS home_type, tasks.project_id AS project_id, "
             "tasks.area_id AS area_id FROM recurrence_occurrences AS occurrences "
             "INNER JOIN tasks ON tasks.id = occurrences.task_id WHERE " +
                 where.sql + " ORDER BY occurrences.handled_at COLLATE velmo_timestamp DESC, occurrences.id DESC",
             where.args)) {
      cycles.push_back(completedCycleOf(row));
    }
    return cycles;
  };
  // Reruns when either table changes. Equal consecutive results are not emitted again.
  return streams_.watchTables({"recurrence_occurrences", "tasks"}, std::move(read)).distinctUntilChanged();
}

Observable<std::optional<Instant>> TaskRepositoryImpl::watchOldestFinishedAt(std::optional<TaskStatus> status) {
  // Traced arguments: canceled gives (canceled, canceled, 0); completed gives (completed,
  // completed, 1); none gives (completed, canceled, 1). Only completed occurrences exist in the
  // second branch, so canceled-only drops it.
  const bool canceledOnly = status == TaskStatus::canceled;
  const bool completedOnly = status == TaskStatus::completed;
  SqlArgs args{scope_.accessScopeId, canceledOnly ? "canceled" : "completed", completedOnly ? "completed" : "canceled",
               std::int64_t{canceledOnly ? 0 : 1}};
  std::function<std::optional<Instant>()> read = [this, args = std::move(args)] {
    const auto rows = database_.select(kOldestFinishedAt, args);
    // No row, a NULL, or blank text all read as no history: nullopt.
    const auto oldest = rows.empty() ? std::nullopt : rows.front().optionalText("oldest");
    if (!oldest || isBlank(*oldest)) return std::optional<Instant>();
    return std::optional<Instant>(parseStorageTimestampUtcRequired(*oldest));
  };
  // Watches with the same SQL text that the read runs.
  return streams_.watchQuery(kOldestFinishedAt, std::move(read));
}

}  // namespace velmo
