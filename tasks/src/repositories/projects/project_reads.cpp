// Projects read with their tags, the live project lists, the Logbook's
// finished projects and the checks the project writes share.

#include <map>

#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_when_mapper.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "../tagged_rows.h"

namespace velmo {
namespace {

using E = SqlExpression;

// Names the table, tag link table and key column that the tagged-row query joins for projects.
const TaggedTable kProjectsWithTags{"projects", "project_tags", "project_id"};

Project toProject(const ProjectRecord& row, std::vector<Tag> tags) {
  // Maps a storage row to a Project: the when comes from three columns, dates are parsed from
  // storage text, and isTrashed is true whenever deleted_at holds a value.
  return Project(Project::Fields{
      .id = row.id,
      .title = row.title,
      .areaId = row.areaId,
      .notes = row.notes,
      .when = mapTaskWhenStorageRecord(row.whenKind, row.whenOn, row.whenSlot),
      .deadline = parseDateOnly(row.deadlineOn),
      .status = row.status,
      .completedAt = parseStorageTimestamp(row.completedAt),
      .canceledAt = parseStorageTimestamp(row.canceledAt),
      .createdAt = parseStorageTimestamp(row.createdAt),
      .updatedAt = parseStorageTimestamp(row.updatedAt),
      .tags = std::move(tags),
      .isTrashed = row.deletedAt.has_value(),
  });
}

// Reusable SQL pieces combined with allOf. "Logged" means completed or canceled; "live" means not
// trashed.
E inScope(const LocalTaskScope& scope) { return E::withArgument("projects.access_scope_id = ?", scope.accessScopeId); }
const E kLive = E::literal("projects.deleted_at IS NULL");
const E kActive = E::literal("projects.status = 'active'");
const E kLogged = E::literal("projects.status IN ('completed', 'canceled')");

}  // namespace

// tasks_ is a task repository over the same database, scope and clocks. It handles the task parts
// of project receipts and the task rows the status writes need.
ProjectRepositoryImpl::ProjectRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
                                             std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles)
    : database_(database),
      scope_(scope),
      clocks_(clocks),
      queue_(SerializedWriteQueue::forOwner(database)),
      tasks_(createLocalTaskRepository(database, std::move(scope), std::move(clocks))),
      attachmentFiles_(std::move(attachmentFiles)) {}

std::unique_ptr<ProjectRepositoryImpl> createLocalProjectRepository(
    LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks,
    std::shared_ptr<TaskAttachmentFileGateway> attachmentFiles) {
  return std::make_unique<ProjectRepositoryImpl>(database, std::move(scope), std::move(clocks),
                                                 std::move(attachmentFiles));
}

// Builds the tagged-row query for the scope's user and condition. assembleTaggedRows then groups
// the joined rows into one Project per row through toProject.
std::vector<Project> ProjectRepositoryImpl::readProjects(const SqlExpression& condition) {
  const E query = taggedRowsQuery(kProjectsWithTags, scope_.userId, condition);
  return assembleTaggedRows<Project>(database_.projects(), database_.select(query.sql, query.args), toProject);
}

Observable<std::vector<Project>> ProjectRepositoryImpl::watchProjects(SqlExpression condition) {
  const E query = taggedRowsQuery(kProjectsWithTags, scope_.userId, condition);
  // The condition is captured by value, so each emission of the watched query reruns readProjects
  // with a copy that outlives the caller's argument.
  return streams_.watchQuery<std::vector<Project>>(query.sql, [this, condition] { return readProjects(condition); });
}

Observable<std::vector<Project>> ProjectRepositoryImpl::watchActiveProjects() {
  return watchProjects(allOf({inScope(scope_), kActive, kLive}));
}

// All projects in scope, whatever their status and including trashed ones.
Observable<std::vector<Project>> ProjectRepositoryImpl::watchAllProjects() { return watchProjects(inScope(scope_)); }

Observable<std::vector<Project>> ProjectRepositoryImpl::watchLoggedProjects() {
  return watchProjects(allOf({inScope(scope_), kLogged, kLive}));
}

Observable<std::vector<Project>> ProjectRepositoryImpl::watchTrashedProjects() {
  // Trashed projects in any status.
  return watchProjects(allOf({inScope(scope_), E::literal("projects.deleted_at IS NOT NULL")}));
}

// No status or trash filter applies, so a finished or trashed project is still emitted; no
// matching row emits an empty value.
Observable<std::optional<Project>> ProjectRepositoryImpl::watchProject(const std::string& id) {
  return watchProjects(allOf({E::withArgument("projects.id = ?", id), inScope(scope_)}))
      .map([](const std::vector<Project>& projects) {
        return projects.empty() ? std::optional<Project>() : std::optional<Project>(projects.front());
      });
}

std::optional<Project> ProjectRepositoryImpl::readProject(const std::string& id) {
  auto projects = readProjects(allOf({E::withArgument("projects.id = ?", id), inScope(scope_)}));
  if (projects.empty()) return std::nullopt;
  return std::move(projects.front());
}

// The read every write check relies on. A finished, trashed or out-of-scope project reads as
// empty.
std::optional<Project> ProjectRepositoryImpl::readActiveProject(const std::string& id) {
  auto projects = readProjects(allOf({E::withArgument("projects.id = ?", id), inScope(scope_), kActive, kLive}));
  if (projects.empty()) return std::nullopt;
  return std::move(projects.front());
}

void ProjectRepositoryImpl::requireActiveProject(const std::string& id) {
  if (!readActiveProject(id)) throw TaskFailureException(TaskNotFoundFailure{"project", id});
}

// The area must exist in this scope, be active and be untrashed; otherwise a not-found failure for
// the area is thrown.
void ProjectRepositoryImpl::requireActiveArea(const std::string& areaId) {
  const auto rows = database_.select(
      "SELECT 1 FROM areas WHERE id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL",
      {areaId, scope_.accessScopeId});
  if (rows.empty()) throw TaskFailureException(TaskNotFoundFailure{"area", areaId});
}

// Emits the logged, untrashed projects whose finishedAt falls in [start, end), newest first, each
// with its count of finished tasks that are neither trashed nor archived.
Observable<std::vector<FinishedProject>> ProjectRepositoryImpl::watchFinishedProjects(Instant start, Instant end) {
  const E finished = allOf({inScope(scope_), kLive, kLogged});
  // The LEFT JOIN keeps projects that have no finished tasks, with a count of 0, so they still
  // appear in the Logbook.
  E counts{"SELECT projects.id AS project_id, COUNT(tasks.id) AS finished_count FROM projects "
           "LEFT JOIN tasks ON tasks.project_id = projects.id AND tasks.deleted_at IS NULL "
           "AND tasks.archived_at IS NULL AND tasks.status IN ('completed', 'canceled') WHERE " +
               finished.sql + " GROUP BY projects.id",
           finished.args};
  auto read = [this, counts, finished, start, end] {
    std::map<std::string, int> countById;
    for (const auto& row : database_.select(counts.sql, counts.args)) {
      countById[row.text("project_id")] = static_cast<int>(row.integer("finished_count"));
    }
    std::vector<FinishedProject> result;
    for (auto& project : readProjects(finished)) {
      const auto count = countById.find(project.id);
      // A project read but missing from the counts is skipped, because an entry needs a count.
      if (count == countById.end()) continue;
      FinishedProject entry{std::move(project), count->second};
      const auto at = entry.finishedAt();
      // The start is inclusive and the end exclusive. A project finished exactly at end belongs to
      // the next range, and one with no finish time is left out.
      if (at && *at >= start && *at < end) result.push_back(std::move(entry));
    }
    // stable_sort keeps readProjects order among projects that finished at the same instant.
    std::stable_sort(result.begin(), result.end(),
                     [](const FinishedProject& a, const FinishedProject& b) { return a.finishedAt() > b.finishedAt(); });
    return result;
  };
  return streams_.watchQuery<std::vector<FinishedProject>>(counts.sql, std::move(read));
}

Observable<std::optional<Instant>> ProjectRepositoryImpl::watchOldestFinishedAt() {
  const E finished = allOf({inScope(scope_), kLive, kLogged});
  // The velmo_timestamp collation makes MIN compare the texts as timestamps. COALESCE takes the
  // completion time, or the cancel time when there is no completion time.
  E oldest{"SELECT MIN(COALESCE(completed_at, canceled_at) COLLATE velmo_timestamp) AS oldest FROM projects WHERE " + finished.sql,
           finished.args};
  return streams_.watchQuery<std::optional<Instant>>(oldest.sql, [this, oldest] {
    const auto rows = database_.select(oldest.sql, oldest.args);
    if (rows.empty()) return std::optional<Instant>();
    return parseStorageTimestampUtc(rows.front().optionalText("oldest"));
  });
}

// Active, untrashed tasks of the project in this scope. These are the tasks a completion or cancel
// must resolve.
std::vector<TaskRow> ProjectRepositoryImpl::openTasks(const std::string& projectId) {
  return database_.tasks().select("WHERE project_id = ? AND access_scope_id = ? AND status = 'active' "
                                  "AND deleted_at IS NULL",
                                  {projectId, scope_.accessScopeId});
}

std::vector<TaskRow> ProjectRepositoryImpl::taskRowsByIds(const std::vector<std::string>& ids) {
  // An empty id list returns at once, without asking the task repository.
  if (ids.empty()) return {};
  std::vector<TaskRow> rows;
  for (auto& [id, row] : tasks_->taskRowsById(ids)) rows.push_back(std::move(row));
  return rows;
}

// Errors from the read are caught and mapped to a TaskFailure result instead of escaping as
// exceptions.
Result<int, TaskFailure> ProjectRepositoryImpl::countOpenTasks(const std::string& projectId) {
  try {
    return static_cast<int>(openTasks(projectId).size());
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

}  // namespace velmo
