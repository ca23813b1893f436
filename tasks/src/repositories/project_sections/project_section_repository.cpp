// Sections of projects: live lists, creation, renames and reorders with their
// undo, and moving a section with its tasks to Recently Deleted.

#include <algorithm>
#include <map>
#include <tuple>

#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/domain/container_order_keys.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/project_section_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "../row_restore.h"
#include "section_rows.h"
#include "../tasks/id_list.h"

namespace velmo {
namespace {

using E = SqlExpression;
using Field = ProjectSectionUndoField;

// Shared by create and rename. Both check the title after trimming, so a title made only of white
// space is also rejected.
constexpr const char* kBlankTitle = "Project Section title cannot be empty.";

// isTrashed depends only on whether deletedAt is present, whatever the status. isArchived depends
// only on the status.
ProjectSection toSection(const ProjectSectionRecord& row) {
  return ProjectSection{.id = row.id,
                        .projectId = row.projectId,
                        .title = row.title,
                        .isArchived = row.status == ProjectSectionStatus::archived,
                        .isTrashed = row.deletedAt.has_value()};
}

// Live sections of live projects; every section of a trashed project.
E sectionsQuery(const std::string& scope, const std::optional<std::string>& projectId) {
  // Only active sections are listed, and only in projects that are active, completed or canceled.
  // A section stamped deleted still appears when its project is deleted too, so a trashed project
  // shows all of its sections. The access scope is bound twice, once for each joined table.
  E query{"SELECT project_sections.* FROM project_sections JOIN projects ON projects.id = project_sections.project_id "
          "WHERE project_sections.access_scope_id = ? AND projects.access_scope_id = ? "
          "AND project_sections.status = 'active' AND projects.status IN ('active', 'completed', 'canceled') "
          "AND (project_sections.deleted_at IS NULL OR projects.deleted_at IS NOT NULL)",
          {scope, scope}};
  // With a project id, the list stays inside that project. Without one, rows are grouped by the
  // project's sort key first. Both cases break ties on id, so equal sort keys still give a fixed
  // order.
  if (projectId) {
    query.sql += " AND project_sections.project_id = ? ORDER BY project_sections.sort_key, project_sections.id";
    query.args.push_back(*projectId);
  } else {
    query.sql += " ORDER BY projects.sort_key, project_sections.sort_key, project_sections.id";
  }
  return query;
}

// A snapshot holds only the title and sort key. These are the two fields that
// restoreProjectSectionFields can write back.
UndoRowSnapshot<Field> snapshotOf(const ProjectSectionRecord& row) {
  return {{{Field::title, SqlValue(row.title)}, {Field::sortKey, SqlValue(row.sortKey)}}};
}

std::string trimmedTitle(const std::string& title) { return std::string(trimWhiteSpace(title)); }

}  // namespace

// The write queue comes from SerializedWriteQueue::forOwner for this database instead of being
// built fresh for each repository.
ProjectSectionRepositoryImpl::ProjectSectionRepositoryImpl(LocalDatabase& database, LocalTaskScope scope,
                                                           RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clocks_(std::move(clocks)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<ProjectSectionRepositoryImpl> createLocalProjectSectionRepository(LocalDatabase& database,
                                                                                  LocalTaskScope scope,
                                                                                  RepositoryClocks clocks) {
  return std::make_unique<ProjectSectionRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

Observable<std::vector<ProjectSection>> ProjectSectionRepositoryImpl::watchSections(std::optional<std::string> projectId) {
  const E query = sectionsQuery(scope_.accessScopeId, projectId);
  // The query is built once and copied into the callback. Each call of the callback re-runs the
  // same SQL and arguments and maps every row. The SQL text is also handed to watchQuery.
  return streams_.watchQuery<std::vector<ProjectSection>>(query.sql, [this, query] {
    std::vector<ProjectSection> sections;
    for (const auto& row : database_.projectSections().query(query.sql, query.args)) sections.push_back(toSection(row));
    return sections;
  });
}

Observable<std::vector<ProjectSection>> ProjectSectionRepositoryImpl::watchProjectSections(const std::string& projectId) {
  return watchSections(projectId);
}

Observable<std::vector<ProjectSection>> ProjectSectionRepositoryImpl::watchAllProjectSections() {
  return watchSections(std::nullopt);
}

// Only an active project that is not deleted passes. A completed, canceled or trashed project is
// reported as not found, so sections cannot be added to it or reordered in it.
void ProjectSectionRepositoryImpl::requireActiveProject(const std::string& projectId) {
  const auto rows = database_.select(
      "SELECT 1 FROM projects WHERE id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL",
      {projectId, scope_.accessScopeId});
  if (rows.empty()) throw TaskFailureException(TaskNotFoundFailure{"project", projectId});
}

// Both the section and its project must be active and not deleted. A live section in a trashed
// project is still refused.
void ProjectSectionRepositoryImpl::requireActiveSection(const std::string& sectionId) {
  const auto rows = database_.select(
      "SELECT 1 FROM project_sections JOIN projects ON projects.id = project_sections.project_id "
      "WHERE project_sections.id = ? AND project_sections.access_scope_id = ? AND project_sections.status = 'active' "
      "AND project_sections.deleted_at IS NULL AND projects.access_scope_id = ? AND projects.status = 'active' "
      "AND projects.deleted_at IS NULL",
      {sectionId, scope_.accessScopeId, scope_.accessScopeId});
  if (rows.empty()) throw TaskFailureException(TaskNotFoundFailure{"project section", sectionId});
}

// The read has no status or deletion filter, so it also returns trashed rows. Anything other than
// exactly one row is treated as a broken read-back (StateError), not as a user-facing failure.
ProjectSection ProjectSectionRepositoryImpl::readSection(const std::string& sectionId) {
  const auto rows =
      database_.projectSections().select("WHERE id = ? AND access_scope_id = ?", {sectionId, scope_.accessScopeId});
  if (rows.size() != 1) throw StateError("Project section " + sectionId + " could not be read back.");
  return toSection(rows.front());
}

// Snapshots the live rows whose id is in the list or that belong to the project. When both are
// empty, it returns with no query.
UndoRowSnapshots<Field> ProjectSectionRepositoryImpl::sectionSnapshots(const std::vector<std::string>& ids,
                                                                        const std::optional<std::string>& projectId) {
  UndoRowSnapshots<Field> snapshots;
  if (ids.empty() && !projectId) return snapshots;
  std::string where = "WHERE access_scope_id = ? AND status = 'active' AND deleted_at IS NULL";
  SqlArgs args{scope_.accessScopeId};
  std::vector<std::string> alternatives;
  if (!ids.empty()) {
    alternatives.push_back(std::string("id") + kInIdList);
    args.emplace_back(idListArgument(ids));
  }
  if (projectId) {
    alternatives.push_back("project_id = ?");
    args.emplace_back(*projectId);
  }
  where += " AND (" + alternatives.front() + (alternatives.size() > 1 ? " OR " + alternatives.back() : "") + ")";
  for (const auto& row : database_.projectSections().select(where + " ORDER BY sort_key, id", args)) {
    snapshots.emplace_back(row.id, snapshotOf(row));
  }
  return snapshots;
}

// Blank titles are rejected before runWrite, so they never touch the database. The insert runs
// without a transaction of its own and is read back by id.
Result<ProjectSection, TaskFailure> ProjectSectionRepositoryImpl::createProjectSection(const std::string& projectId,
                                                                                       const std::string& title) {
  const std::string trimmed = trimmedTitle(title);
  if (trimmed.empty()) return std::unexpected(TaskFailure(TaskValidationFailure{kBlankTitle}));
  return runWrite([&] {
    requireActiveProject(projectId);
    const std::string id = insertSectionRow(database_, scope_, sortKeys_, projectId, trimmed, clocks_.utc());
    return readSection(id);
  });
}

Result<ProjectSectionWrite, TaskFailure> ProjectSectionRepositoryImpl::renameProjectSection(
    const std::string& sectionId, const std::string& title) {
  const std::string trimmed = trimmedTitle(title);
  if (trimmed.empty()) return std::unexpected(TaskFailure(TaskValidationFailure{kBlankTitle}));
  // The section is checked first. The before and after snapshots are then taken in the same
  // transaction as the update, so diffUndoRows gives exactly the change this rename made.
  return runWrite([&] {
    requireActiveSection(sectionId);
    return database_.transaction([&] {
      const auto before = sectionSnapshots({sectionId});
      ProjectSectionsCompanion change;
      change.title = trimmed;
      change.updatedAt = formatStorageTimestamp(clocks_.utc());
      database_.projectSections().update(change, "id = ? AND access_scope_id = ? AND status = 'active' "
                                                 "AND deleted_at IS NULL",
                                         {sectionId, scope_.accessScopeId});
      ProjectSection section = readSection(sectionId);
      return ProjectSectionWrite{{diffUndoRows(before, sectionSnapshots({sectionId}))}, std::move(section)};
    });
  });
}

Result<ProjectSectionWrite, TaskFailure> ProjectSectionRepositoryImpl::reorderProjectSection(
    const std::string& anchorId, ProjectSectionReorderPosition position, const std::string& projectId,
    const std::string& sectionId) {
  // Every live section of the project gets a new sort key, not just the moved one, so the whole
  // project is snapshotted for undo.
  return runWrite([&] {
    requireActiveProject(projectId);
    // Anchoring a section to itself would leave no anchor in the list once the moved section is
    // taken out.
    if (sectionId == anchorId) {
      throw TaskFailureException(TaskValidationFailure{"A Project Section cannot be anchored to itself."});
    }
    auto rows = database_.projectSections().select(
        "WHERE project_id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL",
        {projectId, scope_.accessScopeId});
    auto has = [&](const std::string& id) {
      return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.id == id; });
    };
    // Both ids must be among the project's live sections. Otherwise the anchor lookup below could
    // miss.
    for (const auto& id : {sectionId, anchorId}) {
      if (!has(id)) throw TaskFailureException(TaskNotFoundFailure{"project section", id});
    }
    // This matches the ORDER BY sort_key, id used for listing, so the new order starts from what
    // the user sees.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return std::tie(a.sortKey, a.id) < std::tie(b.sortKey, b.id); });
    std::vector<std::string> order;
    for (const auto& row : rows) {
      if (row.id != sectionId) order.push_back(row.id);
    }
    // The anchor is always found here: it passed the check above and differs from the moved
    // section. For example, with order A, B, C, moving B after C leaves A, C and then gives A, C,
    // B.
    const auto anchor = std::find(order.begin(), order.end(), anchorId);
    order.insert(position == ProjectSectionReorderPosition::before ? anchor : anchor + 1, sectionId);

    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    return database_.transaction([&] {
      const auto before = sectionSnapshots({sectionId}, projectId);
      // Each section's key comes from its index in the new order. This rewrites the keys of all
      // sections, including ones that kept their place.
      for (std::size_t i = 0; i < order.size(); ++i) {
        ProjectSectionsCompanion change;
        change.sortKey = positionOrderKey("", static_cast<std::int64_t>(i));
        change.updatedAt = nowText;
        database_.projectSections().update(change, "id = ? AND access_scope_id = ?", {order[i], scope_.accessScopeId});
      }
      ProjectSection section = readSection(sectionId);
      return ProjectSectionWrite{{diffUndoRows(before, sectionSnapshots({sectionId}, projectId))}, std::move(section)};
    });
  });
}

Result<TrashGroupReceipt, TaskFailure> ProjectSectionRepositoryImpl::deleteProjectSection(const std::string& sectionId) {
  return runWrite([&] {
    requireActiveSection(sectionId);
    const Instant now = clocks_.utc();
    const std::string groupId = newAppId(now);
    const std::string nowText = formatStorageTimestamp(now);
    return database_.transaction([&] {
      std::vector<TrashItem> items;
      // Only tasks of the section that are not already deleted join the group. A task trashed
      // earlier keeps its own group.
      for (const auto& row : database_.select("SELECT id FROM tasks WHERE access_scope_id = ? AND section_id = ? "
                                              "AND deleted_at IS NULL",
                                              {scope_.accessScopeId, sectionId})) {
        items.push_back(TrashItem{.kind = TrashItemKind::task, .id = row.text("id")});
      }
      items.push_back(TrashItem{.kind = TrashItemKind::projectSection, .id = sectionId});
      // The tasks and the section share one group id and one timestamp, so the receipt lists them
      // together.
      stampTrashGroup(database_, scope_, nowText, groupId, items, nowText);
      return TrashGroupReceipt{groupId, readTrashGroupItems(database_, scope_, groupId)};
    });
  });
}

Result<UndoRestore<ProjectSectionReceipt>, TaskFailure> ProjectSectionRepositoryImpl::restoreProjectSectionFields(
    const ProjectSectionReceipt& receipt) {
  return runWrite([&]() -> UndoRestore<ProjectSectionReceipt> {
    // An empty receipt reports success without opening a transaction.
    if (receipt.isEmpty()) return UndoRestored<ProjectSectionReceipt>{receipt};
    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    const auto ids = receipt.ids();
    return restoreInTransaction(database_, [&] {
      const auto before = sectionSnapshots(ids);
      std::map<std::string, ProjectSectionRecord> rows;
      for (auto& row : database_.projectSections().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                          {scope_.accessScopeId, idListArgument(ids)})) {
        rows.emplace(row.id, std::move(row));
      }
      // Compares the receipt with the current rows. A row counts as present only while it is
      // active and not deleted, which lets requireFreshRowChanges spot changes made after the
      // receipt.
      requireFreshRowChanges(
          receipt, rows,
          [](const ProjectSectionRecord& row) {
            const bool live = row.status == ProjectSectionStatus::active && !row.deletedAt;
            return live ? std::optional(snapshotOf(row)) : std::nullopt;
          },
          [](const auto&) { return true; });
      for (const auto& change : receipt.changes) {
        ProjectSectionsCompanion update;
        update.updatedAt = nowText;
        for (const Field field : change.fields()) {
          // A change with no before snapshot, or a field missing from it, writes an empty string
          // to that field.
          const std::string text = change.before ? snapshotText(*change.before, field).value_or("") : "";
          if (field == Field::title) update.title = text;
          if (field == Field::sortKey) update.sortKey = text;
        }
        database_.projectSections().update(update, "id = ? AND access_scope_id = ?", {change.id, scope_.accessScopeId});
      }
      // The returned receipt is diffed against the state before the restore, so it can undo the
      // restore itself.
      return ProjectSectionReceipt{diffUndoRows(before, sectionSnapshots(ids))};
    });
  });
}

}  // namespace velmo
