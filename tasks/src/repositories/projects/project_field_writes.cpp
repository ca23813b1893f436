// A project's own fields: title, notes, when, deadline, tags, its area and
// place among its siblings, and the undo of every receipt a project write
// answers.

#include <algorithm>
#include <map>

#include "velmo/tasks/domain/container_order_keys.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/mappers/task_when_mapper.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "../row_restore.h"
#include "../tag_links.h"
#include "../tasks/id_list.h"

namespace velmo {
namespace {

using Field = ProjectUndoField;
using Snapshot = UndoRowSnapshot<Field>;

// The filter every single-project update here uses: it binds the project id, then the access
// scope, and it matches only an active, untrashed project. A finished, trashed or out-of-scope
// project is left untouched without an error, so callers check the project with
// requireActiveProject first.
constexpr const char* kActiveProject =
    "id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL";

// An absent text becomes a default-constructed SqlValue rather than text, so a snapshot can tell a
// missing area or finish time apart from an empty string.
SqlValue optionalText(const std::optional<std::string>& text) { return text ? SqlValue(*text) : SqlValue(); }

// The snapshot holds only title, area, sort key, status and the two finish times. A notes, when,
// deadline or tag write therefore changes nothing an undo receipt could see, and those writes
// return a plain Project with no receipt. Status is stored as its storage text, the same form the
// column holds.
Snapshot projectSnapshot(const ProjectRecord& row) {
  return {{{Field::title, SqlValue(row.title)},
           {Field::areaId, optionalText(row.areaId)},
           {Field::sortKey, SqlValue(row.sortKey)},
           {Field::status, SqlValue(std::string(storageValue(row.status)))},
           {Field::completedAt, optionalText(row.completedAt)},
           {Field::canceledAt, optionalText(row.canceledAt)}}};
}

// The column changes that put a change's recorded fields back.
ProjectsCompanion restoreCompanion(const Snapshot& before, const std::vector<Field>& fields, const std::string& now) {
  // updatedAt is always set to now. Only the fields the change recorded are set, and every other
  // column stays unset, so the update leaves it as it is.
  ProjectsCompanion companion;
  companion.updatedAt = now;
  for (const Field field : fields) {
    // The text each field held before the change, or empty when it held none.
    const auto text = snapshotText(before, field);
    switch (field) {
      case Field::title: companion.title = text.value_or(""); break;
      case Field::areaId: companion.areaId = text; break;
      case Field::sortKey: companion.sortKey = text.value_or(""); break;
      // Status comes back from its storage text through the strict enum converter, the reverse of
      // the storageValue used when the snapshot was taken.
      case Field::status: companion.status = StrictEnumConverter<ProjectStatus>::fromSql(text.value_or("")); break;
      case Field::completedAt: companion.completedAt = text; break;
      case Field::canceledAt: companion.canceledAt = text; break;
    }
  }
  return companion;
}

// A receipt with only its project part filled in; its task parts stay empty, because these writes
// never touch tasks.
ProjectUndoReceipt projectOnlyReceipt(const UndoRowSnapshots<Field>& before, const UndoRowSnapshots<Field>& after) {
  return ProjectUndoReceipt{.project = {diffUndoRows(before, after)}};
}

}  // namespace

// Reads the row back through the active-only read. If the write left no active project, this
// raises StateError instead of returning an empty result.
Project ProjectRepositoryImpl::readWrittenProject(const std::string& id) {
  auto project = readActiveProject(id);
  if (!project) throw StateError("Project " + id + " could not be read back.");
  return std::move(*project);
}

// Snapshots every untrashed project in scope whose id is listed or whose area is one of areaIds.
// An empty area entry means the projects with no area. Status is not filtered, so finished
// projects in those areas are included. With no ids and no areas, no query runs and the result is
// empty.
UndoRowSnapshots<Field> ProjectRepositoryImpl::projectSnapshots(const std::vector<std::string>& ids,
                                                                const std::vector<std::optional<std::string>>& areaIds) {
  UndoRowSnapshots<Field> snapshots;
  if (ids.empty() && areaIds.empty()) return snapshots;
  std::vector<std::string> alternatives;
  // Arguments are pushed in the order their placeholders appear: scope first, then the id list,
  // then the named-area list. "area_id IS NULL" adds no argument.
  SqlArgs args{scope_.accessScopeId};
  if (!ids.empty()) {
    alternatives.push_back(std::string("id") + kInIdList);
    args.emplace_back(idListArgument(ids));
  }
  std::vector<std::string> named;
  for (const auto& area : areaIds) {
    if (!area) {
      alternatives.push_back("area_id IS NULL");
    } else {
      // Named areas are gathered into a single IN list. A repeated empty area only repeats the IS
      // NULL clause, which does not change the result.
      named.push_back(*area);
    }
  }
  if (!named.empty()) {
    alternatives.push_back(std::string("area_id") + kInIdList);
    args.emplace_back(idListArgument(named));
  }
  // The alternatives are joined with OR inside parentheses, so the scope and deleted filters apply
  // to each one. Example: ids {p1} with areas {none, a2} gives (id IN … OR area_id IS NULL OR
  // area_id IN …).
  std::string where = "WHERE access_scope_id = ? AND deleted_at IS NULL AND (";
  for (std::size_t i = 0; i < alternatives.size(); ++i) where += (i ? " OR " : "") + alternatives[i];
  for (const auto& row : database_.projects().select(where + ") ORDER BY sort_key, id", args)) {
    snapshots.emplace_back(row.id, projectSnapshot(row));
  }
  return snapshots;
}

// The active, untrashed projects that share an area, or that have none, in display order: sort
// key, then id. No area needs its own query, because in SQL "area_id = ?" bound to NULL matches no
// row.
std::vector<ProjectRecord> ProjectRepositoryImpl::activeSiblingProjects(const std::optional<std::string>& areaId) {
  const std::string live = "access_scope_id = ? AND status = 'active' AND deleted_at IS NULL";
  if (!areaId) {
    return database_.projects().select("WHERE " + live + " AND area_id IS NULL ORDER BY sort_key, id",
                                       {scope_.accessScopeId});
  }
  return database_.projects().select("WHERE " + live + " AND area_id = ? ORDER BY sort_key, id",
                                     {scope_.accessScopeId, *areaId});
}

// Renumbers the listed projects in list order with position keys under the area's prefix. It also
// writes the area, which is how a moved project joins its new area. Only the listed rows are
// touched. Example: three ids receive positions 0, 1 and 2.
void ProjectRepositoryImpl::writeProjectOrder(const std::optional<std::string>& areaId, const std::string& nowText,
                                              const std::vector<std::string>& projectIds) {
  const std::string prefix = projectOrderKeyPrefix(areaId);
  for (std::size_t i = 0; i < projectIds.size(); ++i) {
    ProjectsCompanion change;
    change.areaId = areaId;
    change.sortKey = positionOrderKey(prefix, static_cast<std::int64_t>(i));
    change.updatedAt = nowText;
    database_.projects().update(change, "id = ? AND access_scope_id = ?", {projectIds[i], scope_.accessScopeId});
  }
}

// A blank title is rejected before runWrite starts and is returned as a validation failure, not
// thrown. The stored title is the trimmed text.
Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::renameProject(const std::string& projectId,
                                                                       const std::string& title) {
  const std::string trimmed(trimWhiteSpace(title));
  if (trimmed.empty()) return std::unexpected(TaskFailure(TaskValidationFailure{"Project title cannot be empty."}));
  return runWrite([&] {
    requireActiveProject(projectId);
    return database_.transaction([&] {
      // The before snapshot is taken inside the transaction, so it and the after snapshot read the
      // same committed state around the update. The diff then shows only the title, because
      // updatedAt is not part of a snapshot.
      const auto before = projectSnapshots({projectId});
      ProjectsCompanion change;
      change.title = trimmed;
      change.updatedAt = formatStorageTimestamp(clocks_.utc());
      database_.projects().update(change, kActiveProject, {projectId, scope_.accessScopeId});
      Project project = readWrittenProject(projectId);
      return ProjectWrite{std::move(project), projectOnlyReceipt(before, projectSnapshots({projectId}))};
    });
  });
}

void ProjectRepositoryImpl::writeProjectNotes(const std::string& projectId, const std::optional<std::string>& notes) {
  std::optional<std::string> trimmed;
  // Absent or all-whitespace notes are stored as no notes. Any other notes are stored trimmed.
  if (notes && !isBlank(*notes)) trimmed = std::string(trimWhiteSpace(*notes));
  requireActiveProject(projectId);
  ProjectsCompanion change;
  change.notes = trimmed;
  change.updatedAt = formatStorageTimestamp(clocks_.utc());
  database_.projects().update(change, kActiveProject, {projectId, scope_.accessScopeId});
}

void ProjectRepositoryImpl::writeProjectWhen(const std::string& projectId, const OptionalTaskWhen& when) {
  requireActiveProject(projectId);
  // All three when columns are written every time, so an empty when clears each of them rather
  // than leaving old values behind.
  const TaskWhenStorageColumns columns = mapTaskWhenStorageValue(when);
  ProjectsCompanion change;
  change.whenKind = columns.whenKind;
  change.whenOn = columns.whenOn;
  change.whenSlot = columns.whenSlot;
  change.updatedAt = formatStorageTimestamp(clocks_.utc());
  database_.projects().update(change, kActiveProject, {projectId, scope_.accessScopeId});
}

void ProjectRepositoryImpl::writeProjectDeadline(const std::string& projectId,
                                                 const std::optional<CalendarDay>& deadline) {
  requireActiveProject(projectId);
  ProjectsCompanion change;
  // The deadline is stored as date-only text; an empty deadline clears the column.
  change.deadlineOn = deadline ? std::optional<std::string>(formatDateOnly(*deadline)) : std::nullopt;
  change.updatedAt = formatStorageTimestamp(clocks_.utc());
  database_.projects().update(change, kActiveProject, {projectId, scope_.accessScopeId});
}

void ProjectRepositoryImpl::writeProjectTags(const std::string& projectId, const std::vector<std::string>& tagIds) {
  requireActiveProject(projectId);
  // Tag links go through the shared tag-link writer, given the project table, its link table, the
  // key column, the project id and the current time.
  writeTagLinks(database_, scope_, TaggedTable{"projects", "project_tags", "project_id"}, "project", projectId, tagIds,
                clocks_.utc());
}

// These update methods each pair one field write with an active read-back inside runWrite. None of
// them returns an undo receipt.
Result<Project, TaskFailure> ProjectRepositoryImpl::updateProjectNotes(const std::string& projectId,
                                                                       const std::optional<std::string>& notes) {
  return runWrite([&] {
    writeProjectNotes(projectId, notes);
    return readWrittenProject(projectId);
  });
}

// A when or deadline is a calendar day by its type, so the date-only rule of
// these two writes holds before they are called.
Result<Project, TaskFailure> ProjectRepositoryImpl::updateProjectWhen(const std::string& projectId,
                                                                      const OptionalTaskWhen& when) {
  return runWrite([&] {
    writeProjectWhen(projectId, when);
    return readWrittenProject(projectId);
  });
}

Result<Project, TaskFailure> ProjectRepositoryImpl::updateProjectDeadline(const std::string& projectId,
                                                                          const std::optional<CalendarDay>& deadline) {
  return runWrite([&] {
    writeProjectDeadline(projectId, deadline);
    return readWrittenProject(projectId);
  });
}

Result<Project, TaskFailure> ProjectRepositoryImpl::updateProjectTags(const std::string& projectId,
                                                                      const std::vector<std::string>& tagIds) {
  return runWrite([&] {
    writeProjectTags(projectId, tagIds);
    return readWrittenProject(projectId);
  });
}

// Moves a project to an area, or to none, and places it at an index among that area's active
// projects. The index is clamped, so negative values go first and large values go last.
Result<ProjectWrite, TaskFailure> ProjectRepositoryImpl::moveProject(const std::string& projectId,
                                                                     const std::optional<std::string>& areaId,
                                                                     int index) {
  return runWrite([&] {
    const auto found = readActiveProject(projectId);
    if (!found) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
    const Project& project = *found;
    if (areaId) requireActiveArea(*areaId);
    std::vector<std::string> others;
    std::optional<std::size_t> current;
    // others collects the target area's siblings without the moving project. current records where
    // the project already stands, but only when it already lives in that area.
    for (const auto& row : activeSiblingProjects(areaId)) {
      if (row.id == projectId) {
        current = others.size();
      } else {
        others.push_back(row.id);
      }
    }
    // Example: siblings [a, p, b] and index 5 give others [a, b], current 1 and target 2. The
    // project is moved to the end, and the order written is [a, b, p].
    const auto target = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(others.size())));
    // Same area and same slot, such as index 1 in the example above: nothing is written, no
    // transaction runs, and the project comes back with an empty receipt.
    if (project.areaId == areaId && current == target) return ProjectWrite{project, ProjectUndoReceipt{}};

    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    // Both the old area and the new area are snapshotted, because every sibling in either area can
    // be given a new sort key.
    const std::vector<std::optional<std::string>> affected{project.areaId, areaId};
    return database_.transaction([&] {
      const auto before = projectSnapshots({projectId}, affected);
      // When the project leaves its area, the remaining siblings there are renumbered so the old
      // area keeps a gapless order.
      if (project.areaId != areaId) {
        std::vector<std::string> left;
        for (const auto& row : activeSiblingProjects(project.areaId)) {
          if (row.id != projectId) left.push_back(row.id);
        }
        writeProjectOrder(project.areaId, nowText, left);
      }
      others.insert(others.begin() + static_cast<std::ptrdiff_t>(target), projectId);
      writeProjectOrder(areaId, nowText, others);
      Project moved = readWrittenProject(projectId);
      // The after snapshot covers the same ids and areas as the before snapshot, so the receipt
      // records every renumbered sibling.
      return ProjectWrite{std::move(moved), projectOnlyReceipt(before, projectSnapshots({projectId}, affected))};
    });
  });
}

Result<UndoRestore<ProjectUndoReceipt>, TaskFailure> ProjectRepositoryImpl::restoreProjectWrite(
    const ProjectUndoReceipt& receipt) {
  return runWrite([&]() -> UndoRestore<ProjectUndoReceipt> {
    // An empty receipt restores nothing. It returns an empty redo without reading or writing any
    // row.
    if (receipt.isEmpty()) return UndoRestored<ProjectUndoReceipt>{ProjectUndoReceipt{}};
    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    const auto ids = receipt.project.ids();
    return restoreInTransaction(database_, [&] {
      // The current state is taken before anything is written back, so the redo receipt is the
      // difference from now to the restored state.
      const auto current = projectSnapshots(ids);
      std::map<std::string, ProjectRecord> rows;
      if (!ids.empty()) {
        // No deleted filter is applied here. A trashed row is still found and maps to no snapshot
        // in the check below, instead of being missing from the map.
        for (auto& row : database_.projects().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                     {scope_.accessScopeId, idListArgument(ids)})) {
          rows.emplace(row.id, std::move(row));
        }
      }
      // Each change is checked against the rows as they are now; deleted rows count as absent. The
      // second check allows a change unless it would put back an area that is no longer an active,
      // untrashed area in scope.
      requireFreshRowChanges(
          receipt.project, rows,
          [](const ProjectRecord& row) { return row.deletedAt ? std::nullopt : std::optional(projectSnapshot(row)); },
          [&](const UndoRowChange<Field>& change) {
            const auto fields = change.fields();
            // A change that had no earlier row, or that did not record an area, needs no area
            // check.
            if (!change.before || std::find(fields.begin(), fields.end(), Field::areaId) == fields.end()) return true;
            const auto area = snapshotText(*change.before, Field::areaId);
            // Putting back no area always passes. Putting back a named area passes only while that
            // area is active and untrashed in this scope.
            return !area || !database_
                                 .select("SELECT 1 FROM areas WHERE id = ? AND access_scope_id = ? "
                                         "AND status = 'active' AND deleted_at IS NULL",
                                         {*area, scope_.accessScopeId})
                                 .empty();
          });
      for (const auto& change : receipt.project.changes) {
        // A change with no before state has nothing to write back and is skipped. Every other
        // change writes only its recorded fields, stamped with this restore's time.
        if (!change.before) continue;
        database_.projects().update(restoreCompanion(*change.before, change.fields(), nowText),
                                    "id = ? AND access_scope_id = ?", {change.id, scope_.accessScopeId});
      }
      // The redo receipt diffs the current state against the state after restoring, so applying it
      // would undo this undo.
      ProjectUndoReceipt redo{.project = {diffUndoRows(current, projectSnapshots(ids))}};
      if (!receipt.taskStatuses.isEmpty()) {
        // Each task part is restored only when the receipt holds one. It goes through the task
        // repository within this same write, and its outcome passes through restoredOrRollback to
        // become the matching redo part.
        redo.taskStatuses = restoredOrRollback(tasks_->restoreTaskStatusesInWrite(receipt.taskStatuses));
      }
      if (!receipt.taskFields.isEmpty()) {
        redo.taskFields = restoredOrRollback(tasks_->restoreTaskFieldsInWrite(receipt.taskFields));
      }
      return redo;
    });
  });
}

}  // namespace velmo
