// Trash groups deleted for good, on request or by the 30-day purge.

#include <chrono>

#include "repositories/permanent_deletion.h"
#include "repositories/tasks/id_list.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/recently_deleted_repository.h"

namespace velmo {
namespace {

// 2,592,000 seconds is 30 × 86,400.
constexpr std::chrono::seconds kRetention{2'592'000};  // 30 days

std::vector<std::string> texts(const SqlRows& rows, const char* column) {
  std::vector<std::string> values;
  for (const auto& row : rows) values.push_back(row.text(column));
  return values;
}

// Rows of other groups (or none) may still name a project or area that is
// now gone; such a row would vanish from every list once restored. They lose
// the link: a project's task falls back to the project's area while that area
// lives, else to the Inbox; an area's task to the Inbox; a project or child
// area of a removed area stands on its own.
void detachRowsFromRemovedHomes(LocalDatabase& database, const LocalTaskScope& scope, const SqlRows& removedProjects,
                                 const std::vector<std::string>& removedAreaIds, const std::string& now) {
  // The subquery yields the area's id when it is untrashed and outside any trash group; otherwise
  // it yields NULL.
  constexpr const char* kLiveArea =
      "(SELECT id FROM areas WHERE id = ? AND access_scope_id = ? AND deleted_at IS NULL AND trash_group_id IS NULL)";
  for (const auto& project : removedProjects) {
    const SqlValue areaId(project.optionalText("area_id"));
    // Each task of a removed project loses its project and section. It takes the project's area if
    // that area still lives, else NULL with home 'inbox'. The arguments follow the placeholders:
    // area and scope for each subquery, then the time, the scope and the project id.
    database.execute(std::string("UPDATE tasks SET project_id = NULL, section_id = NULL, area_id = ") + kLiveArea +
                         ", home_type = CASE WHEN " + kLiveArea + " IS NULL THEN 'inbox' ELSE 'area' END, "
                         "updated_at = ? WHERE access_scope_id = ? AND project_id = ?",
                     {areaId, scope.accessScopeId, areaId, scope.accessScopeId, now, scope.accessScopeId,
                      project.text("id")});
  }
  if (removedAreaIds.empty()) return;
  // Tasks in a removed area lose it. An 'area' home becomes 'inbox', and any other home type is
  // kept.
  database.execute(std::string("UPDATE tasks SET area_id = NULL, home_type = CASE WHEN home_type = 'area' THEN 'inbox' "
                               "ELSE home_type END, updated_at = ? WHERE access_scope_id = ? AND area_id") +
                       kInIdList,
                   {now, scope.accessScopeId, idListArgument(removedAreaIds)});
  database.execute(std::string("UPDATE projects SET area_id = NULL, updated_at = ? WHERE access_scope_id = ? AND area_id") +
                       kInIdList,
                   {now, scope.accessScopeId, idListArgument(removedAreaIds)});
  database.execute(std::string("UPDATE areas SET parent_area_id = NULL, updated_at = ? WHERE access_scope_id = ? AND "
                               "parent_area_id") +
                       kInIdList,
                   {now, scope.accessScopeId, idListArgument(removedAreaIds)});
}

}  // namespace

// One transaction removes the group's tasks, projects with their tags and sections, areas with
// their tags, and smart lists, then detaches rows left pointing at them. Projects are read with
// their area before deletion, so detaching still knows each one's area. Because the areas are
// deleted first, a project's tasks whose area was in the same group go to the Inbox.
void RecentlyDeletedRepositoryImpl::permanentlyDeleteGroupInWrite(const std::string& groupId, Instant now) {
  const std::string nowText = formatStorageTimestamp(now);
  const SqlArgs inGroup{scope_.accessScopeId, groupId};
  const auto attachments = database_.transaction([&] {
    const auto taskIds = texts(database_.select("SELECT id FROM tasks WHERE access_scope_id = ? AND trash_group_id = ?",
                                                inGroup),
                               "id");
    const auto projects =
        database_.select("SELECT id, area_id FROM projects WHERE access_scope_id = ? AND trash_group_id = ?", inGroup);
    const auto projectIds = texts(projects, "id");
    const auto areaIds =
        texts(database_.select("SELECT id FROM areas WHERE access_scope_id = ? AND trash_group_id = ?", inGroup), "id");

    // deleteTasksForGood returns the attachments its deleted tasks held; they are returned from
    // the transaction for file cleanup.
    auto removed = deleteTasksForGood(database_, scope_, taskIds, now);
    if (!projectIds.empty()) {
      const SqlValue ids(idListArgument(projectIds));
      database_.execute(std::string("DELETE FROM project_tags WHERE project_id") + kInIdList, {ids});
      database_.execute(std::string("DELETE FROM project_sections WHERE access_scope_id = ? AND project_id") + kInIdList,
                        {scope_.accessScopeId, ids});
      database_.execute(std::string("DELETE FROM projects WHERE access_scope_id = ? AND id") + kInIdList,
                        {scope_.accessScopeId, ids});
    }
    if (!areaIds.empty()) {
      const SqlValue ids(idListArgument(areaIds));
      database_.execute(std::string("DELETE FROM area_tags WHERE area_id") + kInIdList, {ids});
      database_.execute(std::string("DELETE FROM areas WHERE access_scope_id = ? AND id") + kInIdList,
                        {scope_.accessScopeId, ids});
    }
    // Smart lists are owned by user, not by access scope. Their sidebar placements are keyed
    // "smart:" plus the list id.
    const auto smartListIds = texts(
        database_.select("SELECT id FROM smart_lists WHERE user_id = ? AND trash_group_id = ?", {scope_.userId, groupId}),
        "id");
    if (!smartListIds.empty()) {
      std::vector<std::string> itemKeys;
      for (const auto& id : smartListIds) itemKeys.push_back("smart:" + id);
      const SqlValue ids(idListArgument(smartListIds));
      database_.execute(std::string("DELETE FROM sidebar_placements WHERE user_id = ? AND item_key") + kInIdList,
                        {scope_.userId, idListArgument(itemKeys)});
      database_.execute(std::string("DELETE FROM smart_list_task_orders WHERE smart_list_id") + kInIdList, {ids});
      database_.execute(std::string("DELETE FROM smart_lists WHERE user_id = ? AND id") + kInIdList, {scope_.userId, ids});
    }
    // Sections placed in this group, possibly under projects outside it, are deleted as well.
    database_.execute("DELETE FROM project_sections WHERE access_scope_id = ? AND trash_group_id = ?", inGroup);
    detachRowsFromRemovedHomes(database_, scope_, projects, areaIds, nowText);
    return removed;
  });
  // Files are removed only after the transaction has returned. A failed transaction throws first,
  // so it leaves every file in place.
  cleanUpAttachmentFiles(attachmentFiles_.get(), attachments);
}

Result<void, TaskFailure> RecentlyDeletedRepositoryImpl::permanentlyDeleteGroup(const std::string& groupId) {
  // Deletes the group at the current clock time, inside the write wrapper.
  return write([&] { permanentlyDeleteGroupInWrite(groupId, clock_()); });
}

Result<TrashPurge, TaskFailure> RecentlyDeletedRepositoryImpl::purgeExpiredGroups(
    Instant now, const std::function<void(const std::string&)>& onPurged) {
  return write([&] {
    TrashPurge purge;
    std::vector<std::string> expired;
    for (const auto& group : readGroups()) {
      // A group whose deletion time cannot be read is not taken as deleted in
      // 1970: it is left alone and reported.
      if (!group.hasDeletionTime) {
        purge.unreadableGroupIds.push_back(group.id);
      } else if (group.deletedAt + kRetention <= now) {
        expired.push_back(group.id);
      }
    }
    // Expired groups are deleted one by one within this one write. onPurged runs after each
    // deletion, when a callback is given.
    for (const auto& id : expired) {
      permanentlyDeleteGroupInWrite(id, now);
      purge.purgedGroupIds.push_back(id);
      if (onPurged) onPurged(id);
    }
    return purge;
  });
}

}  // namespace velmo
