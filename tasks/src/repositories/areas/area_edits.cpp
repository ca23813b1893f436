// Renames, notes, tags and moves of areas, moving an area with all it holds
// to Recently Deleted, and the undo of renames and moves.

#include <algorithm>
#include <map>
#include <set>

#include "velmo/tasks/domain/container_order_keys.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/area_repository.h"
#include "velmo/tasks/repositories/trash_rows.h"
#include "../row_restore.h"
#include "../tag_links.h"
#include "../tasks/id_list.h"

namespace velmo {
namespace {

using Field = AreaUndoField;
using Snapshot = UndoRowSnapshot<Field>;

// Single-row updates that use this filter match only a live, active area in the current scope. A
// trashed or inactive area is left untouched.
constexpr const char* kActiveArea = "id = ? AND access_scope_id = ? AND status = 'active' AND deleted_at IS NULL";

// An absent text becomes a default SqlValue, which the snapshot diff compares like any other
// value.
SqlValue optionalText(const std::optional<std::string>& text) { return text ? SqlValue(*text) : SqlValue(); }

// Only the title, parent and sort key are snapshotted. Note and tag edits therefore produce no
// undo rows, and restoreAreaFields can set only these three fields.
Snapshot areaSnapshot(const AreaRecord& row) {
  return {{{Field::title, SqlValue(row.title)},
           {Field::parentAreaId, optionalText(row.parentAreaId)},
           {Field::sortKey, SqlValue(row.sortKey)}}};
}

// The in-memory form of the kActiveArea condition. restoreAreaFields uses it to treat every other
// row as absent.
bool isActiveAndLive(const AreaRecord& row) { return row.status == AreaStatus::active && !row.deletedAt; }

// Throws a validation failure. In moveArea every call comes before the transaction, so nothing has
// been written yet.
[[noreturn]] void refuse(const char* message) { throw TaskFailureException(TaskValidationFailure{message}); }

std::vector<std::string> idsOf(const SqlRows& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(row.text("id"));
  return ids;
}

}  // namespace

// Reads live, active areas in scope that match any of these: the given ids, root areas for each
// absent parent, or children of each given parent. For ids {a} and parents {none, p} the
// alternatives are joined as "id … OR parent_area_id IS NULL OR parent_area_id …". Arguments are
// appended in the same order as their placeholders.
UndoRowSnapshots<Field> AreaRepositoryImpl::areaSnapshots(const std::vector<std::string>& ids,
                                                          const std::vector<std::optional<std::string>>& parentIds) {
  UndoRowSnapshots<Field> snapshots;
  // With no alternatives the filter would end in empty parentheses, so an empty result is returned
  // instead.
  if (ids.empty() && parentIds.empty()) return snapshots;
  std::vector<std::string> alternatives;
  SqlArgs args{scope_.accessScopeId};
  if (!ids.empty()) {
    alternatives.push_back(std::string("id") + kInIdList);
    args.emplace_back(idListArgument(ids));
  }
  std::vector<std::string> parents;
  for (const auto& parent : parentIds) {
    if (parent) {
      parents.push_back(*parent);
    } else {
      alternatives.push_back("parent_area_id IS NULL");
    }
  }
  if (!parents.empty()) {
    alternatives.push_back(std::string("parent_area_id") + kInIdList);
    args.emplace_back(idListArgument(parents));
  }
  std::string where = "WHERE access_scope_id = ? AND status = 'active' AND deleted_at IS NULL AND (";
  for (std::size_t i = 0; i < alternatives.size(); ++i) where += (i ? " OR " : "") + alternatives[i];
  // Sorting by sort key and then id gives both snapshots of one write the same order before
  // diffUndoRows compares them.
  for (const auto& row : database_.areas().select(where + ") ORDER BY sort_key, id", args)) {
    snapshots.emplace_back(row.id, areaSnapshot(row));
  }
  return snapshots;
}

// A root parent needs IS NULL, because "= ?" never matches a null.
std::vector<AreaRecord> AreaRepositoryImpl::activeSiblingAreas(const std::optional<std::string>& parentAreaId) {
  const std::string live = "WHERE access_scope_id = ? AND status = 'active' AND deleted_at IS NULL AND ";
  if (!parentAreaId) {
    return database_.areas().select(live + "parent_area_id IS NULL ORDER BY sort_key, id", {scope_.accessScopeId});
  }
  return database_.areas().select(live + "parent_area_id = ? ORDER BY sort_key, id",
                                  {scope_.accessScopeId, *parentAreaId});
}

// A blank title is refused before any write. The before and after snapshots are taken inside one
// transaction, so the undo rows hold only what this rename changed.
Result<AreaWrite, TaskFailure> AreaRepositoryImpl::renameArea(const std::string& areaId, const std::string& title) {
  const std::string trimmed(trimWhiteSpace(title));
  if (trimmed.empty()) return std::unexpected(TaskFailure(TaskValidationFailure{"Area title cannot be empty."}));
  return runWrite([&] {
    requireActiveArea(areaId);
    return database_.transaction([&] {
      const auto before = areaSnapshots({areaId});
      AreasCompanion change;
      change.title = trimmed;
      change.updatedAt = formatStorageTimestamp(clocks_.utc());
      database_.areas().update(change, kActiveArea, {areaId, scope_.accessScopeId});
      // Re-reads the area so that the returned value shows the stored title, and throws if the
      // area is no longer active.
      Area area = requireActiveArea(areaId);
      return AreaWrite{std::move(area), {diffUndoRows(before, areaSnapshots({areaId}))}};
    });
  });
}

// An absent or blank note clears the notes, and any other note is stored trimmed. This write uses
// no transaction and produces no undo rows.
Result<Area, TaskFailure> AreaRepositoryImpl::updateAreaNotes(const std::string& areaId,
                                                              const std::optional<std::string>& notes) {
  std::optional<std::string> trimmed;
  if (notes && !isBlank(*notes)) trimmed = std::string(trimWhiteSpace(*notes));
  return runWrite([&] {
    requireActiveArea(areaId);
    AreasCompanion change;
    change.notes = trimmed;
    change.updatedAt = formatStorageTimestamp(clocks_.utc());
    database_.areas().update(change, kActiveArea, {areaId, scope_.accessScopeId});
    return requireActiveArea(areaId);
  });
}

Result<Area, TaskFailure> AreaRepositoryImpl::updateAreaTags(const std::string& areaId,
                                                             const std::vector<std::string>& tagIds) {
  return runWrite([&] {
    requireActiveArea(areaId);
    return database_.transaction([&] {
      writeTagLinks(database_, scope_, TaggedTable{"areas", "area_tags", "area_id"}, "area", areaId, tagIds,
                    clocks_.utc());
      return requireActiveArea(areaId);
    });
  });
}

// Areas have two levels. A root stays a root, a child may move only under another root, and no
// area may be its own parent. The destination's siblings, without the moving area, form the new
// order. The area is inserted at the clamped index. For example, moving c to index 0 among [a, b,
// c] gives order [a, b], current 2 and target 0, so the result is [c, a, b].
Result<AreaWrite, TaskFailure> AreaRepositoryImpl::moveArea(const std::string& areaId, int index,
                                                            const std::optional<std::string>& parentAreaId) {
  return runWrite([&] {
    const Area area = requireActiveArea(areaId);
    if (parentAreaId == areaId) refuse("An Area cannot be its own parent.");
    if (!area.parentAreaId && parentAreaId) refuse("Root Areas cannot nest under other Areas.");
    if (area.parentAreaId && !parentAreaId) refuse("Child Areas cannot become Root Areas from this move.");
    if (parentAreaId && requireActiveArea(*parentAreaId).parentAreaId) refuse("Child Areas cannot contain Areas.");

    std::vector<std::string> order;
    std::optional<std::size_t> current;
    for (const auto& row : activeSiblingAreas(parentAreaId)) {
      if (row.id == areaId) {
        current = order.size();
      } else {
        order.push_back(row.id);
      }
    }
    // Out-of-range indexes are clamped: -3 inserts first, and 99 with two siblings inserts last.
    const auto target = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(order.size())));
    // If the parent and position are both unchanged, nothing is written and the receipt is empty.
    if (area.parentAreaId == parentAreaId && current == target) return AreaWrite{area, {}};
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(target), areaId);

    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    // Snapshotting the children of both the old and the new parent covers every row the loop can
    // rewrite. Rows whose values did not change drop out of the diff.
    const std::vector<std::optional<std::string>> parents{area.parentAreaId, parentAreaId};
    return database_.transaction([&] {
      const auto before = areaSnapshots({areaId}, parents);
      const std::string prefix = areaOrderKeyPrefix(parentAreaId);
      for (std::size_t i = 0; i < order.size(); ++i) {
        AreasCompanion change;
        change.parentAreaId = parentAreaId;
        change.sortKey = positionOrderKey(prefix, static_cast<std::int64_t>(i));
        change.updatedAt = nowText;
        // Every destination sibling, including the moving area, is written with the destination
        // parent and a key for its position. This one loop both reparents and reorders.
        database_.areas().update(change, "id = ? AND access_scope_id = ?", {order[i], scope_.accessScopeId});
      }
      Area moved = requireActiveArea(areaId);
      return AreaWrite{std::move(moved), {diffUndoRows(before, areaSnapshots({areaId}, parents))}};
    });
  });
}

// Moves the area and everything under it into one trash group, all with one shared time and group
// id. That covers its descendant areas, the projects in those areas, the projects' sections, and
// the tasks in any of those areas or projects. The receipt lists what the group then holds.
Result<TrashGroupReceipt, TaskFailure> AreaRepositoryImpl::deleteArea(const std::string& areaId) {
  return runWrite([&] {
    requireActiveArea(areaId);
    // The area and every descendant, live ones of any status.
    std::set<std::string> subtree{areaId};
    const auto live = database_.areas().select("WHERE access_scope_id = ? AND deleted_at IS NULL", {scope_.accessScopeId});
    // Passes repeat until one adds no id, because a grandchild may come before its parent in the
    // rows. For example, rows [c under b, b under a] need two passes to reach c.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& row : live) {
        if (row.parentAreaId && subtree.contains(*row.parentAreaId) && subtree.insert(row.id).second) grew = true;
      }
    }
    const std::vector<std::string> areaIds(subtree.begin(), subtree.end());
    const auto projectIds = idsOf(database_.select(
        std::string("SELECT id FROM projects WHERE access_scope_id = ? AND deleted_at IS NULL AND area_id") + kInIdList,
        {scope_.accessScopeId, idListArgument(areaIds)}));

    const Instant now = clocks_.utc();
    const std::string groupId = newAppId(now);
    const std::string nowText = formatStorageTimestamp(now);
    return database_.transaction([&] {
      const auto taskIds = idsOf(database_.select(
          std::string("SELECT id FROM tasks WHERE access_scope_id = ? AND deleted_at IS NULL AND (area_id") + kInIdList +
              " OR project_id" + kInIdList + ")",
          {scope_.accessScopeId, idListArgument(areaIds), idListArgument(projectIds)}));
      const auto sectionIds = idsOf(database_.select(
          std::string("SELECT id FROM project_sections WHERE access_scope_id = ? AND deleted_at IS NULL "
                      "AND project_id") + kInIdList,
          {scope_.accessScopeId, idListArgument(projectIds)}));
      // Every table is stamped with the same group id and time, which readTrashGroupItems then
      // reads back.
      trashTableFor(TrashItemKind::task).stamp(database_, scope_, taskIds, nowText, groupId, nowText);
      trashTableFor(TrashItemKind::projectSection).stamp(database_, scope_, sectionIds, nowText, groupId, nowText);
      trashTableFor(TrashItemKind::project).stamp(database_, scope_, projectIds, nowText, groupId, nowText);
      trashTableFor(TrashItemKind::area).stamp(database_, scope_, areaIds, nowText, groupId, nowText);
      return TrashGroupReceipt{groupId, readTrashGroupItems(database_, scope_, groupId)};
    });
  });
}

// Undoes renames and moves by writing back each change's before values. requireFreshRowChanges
// receives three things: the current rows, a snapshot function that treats inactive or deleted
// areas as absent, and a check that a restored parent is either absent or still active. The
// returned receipt diffs the rows around the restore, so it describes the reverse step.
Result<UndoRestore<AreaReceipt>, TaskFailure> AreaRepositoryImpl::restoreAreaFields(const AreaReceipt& receipt) {
  return runWrite([&]() -> UndoRestore<AreaReceipt> {
    // An empty receipt is echoed back as restored, and no transaction is opened.
    if (receipt.isEmpty()) return UndoRestored<AreaReceipt>{receipt};
    const std::string nowText = formatStorageTimestamp(clocks_.utc());
    const auto ids = receipt.ids();
    return restoreInTransaction(database_, [&] {
      const auto before = areaSnapshots(ids);
      std::map<std::string, AreaRecord> rows;
      for (auto& row : database_.areas().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                {scope_.accessScopeId, idListArgument(ids)})) {
        rows.emplace(row.id, std::move(row));
      }
      requireFreshRowChanges(
          receipt, rows,
          [](const AreaRecord& row) { return isActiveAndLive(row) ? std::optional(areaSnapshot(row)) : std::nullopt; },
          [&](const UndoRowChange<Field>& change) {
            const auto fields = change.fields();
            if (!change.before || std::find(fields.begin(), fields.end(), Field::parentAreaId) == fields.end()) {
              return true;
            }
            const auto parent = snapshotText(*change.before, Field::parentAreaId);
            return !parent || readActiveArea(*parent).has_value();
          });
      for (const auto& change : receipt.changes) {
        // A change with no before state has nothing to write back.
        if (!change.before) continue;
        AreasCompanion update;
        update.updatedAt = nowText;
        for (const Field field : change.fields()) {
          const auto value = snapshotText(*change.before, field);
          // A missing title or sort key is written as empty text. A missing parent makes the area
          // a root.
          if (field == Field::title) update.title = value.value_or("");
          if (field == Field::parentAreaId) update.parentAreaId = value;
          if (field == Field::sortKey) update.sortKey = value.value_or("");
        }
        database_.areas().update(update, "id = ? AND access_scope_id = ?", {change.id, scope_.accessScopeId});
      }
      return AreaReceipt{diffUndoRows(before, areaSnapshots(ids))};
    });
  });
}

}  // namespace velmo
