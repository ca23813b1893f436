// Deleting a tag (its children move up, its links end) and the default tags.

#include <utility>

#include "repositories/tasks/id_list.h"
#include "velmo/tasks/domain/tag_rules.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/tags_repository.h"

namespace velmo {
namespace {

// The live links of the tag to tasks (projects, areas) of the open account;
// the owner's own trash state does not matter.
std::vector<std::string> linkedOwnerIds(LocalDatabase& database, const LocalTaskScope& scope, const std::string& links,
                                        const std::string& owners, const std::string& ownerColumn,
                                        const std::string& tagId) {
  // Table and column names are constants of this file, never input.
  std::vector<std::string> ids;
  // The join keeps only owners in this access scope and of this user, so the counts and ended
  // links cover the open account only.
  for (const auto& row : database.select("SELECT " + links + "." + ownerColumn + " AS owner_id FROM " + links +
                                             " JOIN " + owners + " ON " + owners + ".id = " + links + "." + ownerColumn +
                                             " WHERE " + links + ".tag_id = ? AND " + links +
                                             ".deleted_at IS NULL AND " + owners + ".access_scope_id = ? AND " +
                                             owners + ".user_id = ?",
                                         {tagId, scope.accessScopeId, scope.userId})) {
    ids.push_back(row.text("owner_id"));
  }
  return ids;
}

void endLinks(LocalDatabase& database, const std::string& links, const std::string& ownerColumn,
              const std::vector<std::string>& ownerIds, const std::string& tagId, const std::string& now) {
  // With no owners nothing is done, which also keeps an empty list out of the IN clause.
  if (ownerIds.empty()) return;
  // Limited to the given owners; links of this tag to owners outside the scope are not ended.
  database.execute("UPDATE " + links + " SET deleted_at = ?, updated_at = ? WHERE tag_id = ? AND deleted_at IS NULL AND " +
                       ownerColumn + kInIdList,
                   {now, now, tagId, idListArgument(ownerIds)});
}

// The default tags sort before every tag made later (those take clock keys):
// their keys are 1 to 5 in the 20-digit form.
std::string defaultTagSortKey(std::size_t index) {
  // For example index 2 gives nineteen zeros followed by '3'.
  std::string key(20, '0');
  key.back() = static_cast<char>('1' + index);
  return key;
}

}  // namespace

// Everything a deletion touches, gathered before any write, so the reported impact and the rows
// changed come from the same reads.
struct TagsRepositoryImpl::DeletionContext {
  TagRow tag;
  std::vector<TagRow> childTags;
  std::optional<Tag> parentTag;
  std::vector<std::string> taskIds;
  std::vector<std::string> projectIds;
  std::vector<std::string> areaIds;

  TagDeletionImpact impact() const {
    return TagDeletionImpact{.taskCount = static_cast<int>(taskIds.size()),
                             .projectCount = static_cast<int>(projectIds.size()),
                             .areaCount = static_cast<int>(areaIds.size()),
                             .childTagCount = static_cast<int>(childTags.size()),
                             .parentTag = parentTag};
  }
};

TagsRepositoryImpl::DeletionContext TagsRepositoryImpl::loadDeletionContext(const std::string& id) {
  // requireActiveTag fails first when the tag is not active, before any links are counted.
  DeletionContext context{.tag = requireActiveTag(id)};
  context.childTags = activeRowsForParent(id);
  context.taskIds = linkedOwnerIds(database_, scope_, "task_tags", "tasks", "task_id", id);
  context.projectIds = linkedOwnerIds(database_, scope_, "project_tags", "projects", "project_id", id);
  context.areaIds = linkedOwnerIds(database_, scope_, "area_tags", "areas", "area_id", id);
  if (context.tag.parentTagId) {
    // The parent is reported only while it is still active.
    if (const auto parent = findActiveTagById(*context.tag.parentTagId)) context.parentTag = mapTag(*parent);
  }
  return context;
}

Result<TagDeletionImpact, TaskFailure> TagsRepositoryImpl::getTagDeletionImpact(const std::string& id) {
  // A read-only query, so every error is caught here and mapped to a TaskFailure.
  try {
    return loadDeletionContext(id).impact();
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

Result<TagDeletionResult, TaskFailure> TagsRepositoryImpl::deleteTag(const std::string& id) {
  return write([&] {
    const TagRow tag = requireActiveTag(id);
    // Default tags are refused before their impact is loaded.
    if (isDefaultTag(tag.id, scope_.userId)) {
      throw TaskFailureException(TaskValidationFailure{"Default tags can’t be deleted."});
    }
    const DeletionContext context = loadDeletionContext(id);
    const std::string now = nowText();
    database_.transaction([&] {
      TagsCompanion deleted;
      deleted.deletedAt = std::optional<std::string>(now);
      deleted.updatedAt = now;
      // The deleted tag is also detached from its parent.
      deleted.parentTagId = std::optional<std::string>();
      database_.tags().update(deleted, "id = ? AND user_id = ?", {id, scope_.userId});
      // The children keep their keys and fall into place among their new siblings.
      for (const auto& child : context.childTags) {
        TagsCompanion movedUp;
        movedUp.parentTagId = tag.parentTagId;
        movedUp.updatedAt = now;
        database_.tags().update(movedUp, "id = ? AND user_id = ?", {child.id, scope_.userId});
      }
      // Links are ended only for the owners counted in the context, so the result matches the
      // impact it reports.
      endLinks(database_, "task_tags", "task_id", context.taskIds, id, now);
      endLinks(database_, "project_tags", "project_id", context.projectIds, id, now);
      endLinks(database_, "area_tags", "area_id", context.areaIds, id, now);
    });
    // Siblings are read after the transaction, so they include the children that moved up.
    return TagDeletionResult{mapTag(context.tag), context.impact(), activeSiblings(tag.parentTagId)};
  });
}

Result<void, TaskFailure> TagsRepositoryImpl::ensureDefaultTags() {
  // The first outcome, success or failure, is kept in defaultTags_ and returned by every later
  // call without seeding again.
  if (!defaultTags_) defaultTags_ = write([&] { seedDefaultTags(); });
  return *defaultTags_;
}

// The ids depend only on the user and the name, so two devices that seed on
// their own write the same rows; a deleted default tag comes back as a root
// tag without shortcut or colour.
void TagsRepositoryImpl::seedDefaultTags() {
  database_.transaction([&] {
    const auto& names = defaultTagNames();
    for (std::size_t index = 0; index < names.size(); ++index) {
      const std::string& name = names[index];
      const std::string id = defaultTagId(name, scope_.userId);
      // A default tag is skipped when its derived id is active or findActiveTagByName already
      // finds a tag with that name.
      if (findActiveTagById(id) || findActiveTagByName(name, std::nullopt)) continue;
      const std::string now = nowText();
      // The upsert on the derived id also replaces a deleted row of the same id. The index-based
      // sort key keeps the defaults in their listed order.
      database_.tags().insertOnConflictUpdate(TagsCompanion::insert({.id = id,
                                                                     .userId = scope_.userId,
                                                                     .name = name,
                                                                     .parentTagId = std::optional<std::string>(),
                                                                     .shortcut = std::optional<std::string>(),
                                                                     .color = std::optional<std::string>(),
                                                                     .sortKey = defaultTagSortKey(index),
                                                                     .createdAt = now,
                                                                     .updatedAt = now,
                                                                     .deletedAt = std::optional<std::string>()}));
    }
  });
}

}  // namespace velmo
