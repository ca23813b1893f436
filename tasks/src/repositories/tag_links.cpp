/*
 * Makes one owner's live tag links in a link table match a wanted tag list. Validation reads the
 * tags table, and the writes start only after every wanted id has been found. Dropped links are
 * then soft-deleted, and missing ones are inserted or revived by upserting on a derived id.
 */
#include "tag_links.h"

#include <algorithm>
#include <set>

#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "tasks/id_list.h"

namespace velmo {

void writeTagLinks(LocalDatabase& database, const LocalTaskScope& scope, const TaggedTable& shape,
                   const char* ownerKind, const std::string& ownerId, const std::vector<std::string>& tagIds,
                   Instant now) {
  std::vector<std::string> wanted;
  std::set<std::string> seen;
  for (const auto& id : tagIds) {
    const std::string trimmed(trimWhiteSpace(id));
    // The seen set holds the trimmed ids and is used again below to decide which links stay.
    if (!trimmed.empty() && seen.insert(trimmed).second) wanted.push_back(trimmed);
  }
  if (!wanted.empty()) {
    std::set<std::string> live;
    for (const auto& row : database.select(std::string("SELECT id FROM tags WHERE user_id = ? AND deleted_at IS NULL "
                                                       "AND id") + kInIdList,
                                           {scope.userId, idListArgument(wanted)})) {
      live.insert(row.text("id"));
    }
    for (const auto& id : wanted) {
      if (!live.contains(id)) throw TaskFailureException(TaskNotFoundFailure{"tag", id});
    }
  }

  // The table and column names come from TaggedTable and are pasted into the SQL text; only the
  // values are bound.
  const std::string links = shape.links;
  const std::string owner = shape.linkColumn;
  const std::string nowText = formatStorageTimestamp(now);
  std::set<std::string> linked;
  for (const auto& row : database.select("SELECT tag_id FROM " + links + " WHERE " + owner +
                                             " = ? AND deleted_at IS NULL",
                                         {ownerId})) {
    linked.insert(row.text("tag_id"));
  }
  // A link whose tag is not wanted gets its updated and deleted stamps set to the same time.
  for (const auto& tagId : linked) {
    if (seen.contains(tagId)) continue;
    database.execute("UPDATE " + links + " SET updated_at = ?, deleted_at = ? WHERE " + owner + " = ? AND tag_id = ?",
                     {nowText, nowText, ownerId, tagId});
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (linked.contains(wanted[i])) continue;
    // Offsets keep the wanted order: the third new tag is stamped now + 2 ms, and links are read
    // back in creation order.
    const std::string createdAt = formatStorageTimestamp(now + std::chrono::milliseconds(i));
    // Because of the upsert on the derived id, an earlier soft-deleted link is revived with
    // deleted_at cleared and fresh stamps.
    database.execute("INSERT INTO " + links + " (id, " + owner +
                         ", tag_id, user_id, created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, NULL) "
                         "ON CONFLICT(id) DO UPDATE SET " + owner +
                         " = excluded." + owner +
                         ", tag_id = excluded.tag_id, user_id = excluded.user_id, created_at = excluded.created_at, "
                         "updated_at = excluded.updated_at, deleted_at = NULL",
                     {tagLinkId(ownerKind, ownerId, wanted[i]), ownerId, wanted[i], scope.userId, createdAt, nowText});
  }
}

}  // namespace velmo
