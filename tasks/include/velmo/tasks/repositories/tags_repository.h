#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/result.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/errors/task_failure.h"
#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/receipts/undo_rows.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"
#include "velmo/tasks/repositories/undo_restore.h"

namespace velmo {

// How a tag update names one optional field: leave it, or set it (to no value
// to clear it).
struct TagFieldUnchanged {
  bool operator==(const TagFieldUnchanged&) const = default;
};
template <class T>
struct TagFieldSet {
  std::optional<T> value;
  bool operator==(const TagFieldSet&) const = default;
};
template <class T>
using TagFieldPatch = std::variant<TagFieldUnchanged, TagFieldSet<T>>;

// The changes of one tag update; each part left out stays as it is.
struct TagUpdate {
  std::optional<std::string> name;
  TagFieldPatch<std::string> parentTag;
  TagFieldPatch<std::string> shortcut;
  TagFieldPatch<TagColor> color;
};

using TagsReceipt = UndoRowReceipt<TagUndoField>;

struct TagUpdateResult {
  TagsReceipt receipt;
  Tag tag;  // as stored after the write
};

struct TagReorderResult {
  TagsReceipt receipt;
  std::vector<Tag> tags;  // the siblings in their new order
};

// What deleting a tag touches: live links of tasks (also of tasks in Recently
// Deleted), projects and areas of the account, and its child tags, which move
// up to its parent (none: they become root tags).
struct TagDeletionImpact {
  int taskCount = 0;
  int projectCount = 0;
  int areaCount = 0;
  int childTagCount = 0;
  std::optional<Tag> parentTag;
  bool operator==(const TagDeletionImpact&) const = default;
};

struct TagDeletionResult {
  Tag tag;                 // as it was before the deletion
  TagDeletionImpact impact;  // counted before the deletion
  std::vector<Tag> tags;   // the deleted tag's level afterwards, children included
};

// The user's tag tree (tags). Tags are never removed: a deleted tag keeps its
// row with deleted_at set, and so do its links.
class TagsRepository {
 public:
  virtual ~TagsRepository() = default;

  // The active tags in tree order: depth first from the roots, siblings by
  // sort key, then the tags that walk cannot reach.
  virtual Observable<std::vector<Tag>> watchTags() = 0;
  // A new root tag at the end of the roots, or the active tag that already
  // has the name (compared trimmed and case-insensitively), unchanged.
  virtual Result<Tag, TaskFailure> createTag(const std::string& name, std::optional<TagColor> color = std::nullopt) = 0;
  virtual Result<TagUpdateResult, TaskFailure> updateTagWithReceipt(const std::string& id, const TagUpdate& update) = 0;
  // Moves the tag to the index among its siblings; every sibling gets a new key.
  virtual Result<TagReorderResult, TaskFailure> reorderTag(const std::string& id, int index) = 0;
  // Undo and redo of a receipt; stale when the rows changed since.
  virtual Result<UndoRestore<TagsReceipt>, TaskFailure> restoreTagFields(const TagsReceipt& receipt) = 0;

  // Read outside the write queue, so a write queued before may not count yet.
  virtual Result<TagDeletionImpact, TaskFailure> getTagDeletionImpact(const std::string& id) = 0;
  // Not undoable: the answer is no receipt.
  virtual Result<TagDeletionResult, TaskFailure> deleteTag(const std::string& id) = 0;
  // The five default tags, once per repository instance: later calls answer
  // the first call's outcome.
  virtual Result<void, TaskFailure> ensureDefaultTags() = 0;
};

class TagsRepositoryImpl final : public TagsRepository {
 public:
  TagsRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks);

  Observable<std::vector<Tag>> watchTags() override;
  Result<Tag, TaskFailure> createTag(const std::string& name, std::optional<TagColor> color = std::nullopt) override;
  Result<TagUpdateResult, TaskFailure> updateTagWithReceipt(const std::string& id, const TagUpdate& update) override;
  Result<TagReorderResult, TaskFailure> reorderTag(const std::string& id, int index) override;
  Result<UndoRestore<TagsReceipt>, TaskFailure> restoreTagFields(const TagsReceipt& receipt) override;
  Result<TagDeletionImpact, TaskFailure> getTagDeletionImpact(const std::string& id) override;
  Result<TagDeletionResult, TaskFailure> deleteTag(const std::string& id) override;
  Result<void, TaskFailure> ensureDefaultTags() override;

 private:
  struct DeletionContext;

  template <class Body>
  auto write(Body&& body) {
    return runRepositoryWrite(*queue_, std::forward<Body>(body));
  }

  // Reads of active tags (deleted_at null) of the user.
  std::vector<TagRow> activeRows();
  std::vector<TagRow> activeRowsForParent(const std::optional<std::string>& parentId);
  std::optional<TagRow> findActiveTagById(const std::string& id);
  TagRow requireActiveTag(const std::string& id);
  std::optional<TagRow> findActiveTagByName(const std::string& name, const std::optional<std::string>& excludingId);
  std::optional<TagRow> findTagByShortcut(const std::optional<std::string>& shortcut,
                                          const std::optional<std::string>& excludingId);
  std::vector<Tag> activeSiblings(const std::optional<std::string>& parentId);

  // The snapshots of the tags with these ids and of every tag under these
  // parents (none: the roots).
  UndoRowSnapshots<TagUndoField> tagSnapshots(const std::vector<std::string>& ids,
                                              const std::set<std::optional<std::string>>& parentIds);

  std::string nextSortKeyAfter(const std::vector<TagRow>& rows);
  std::string nextSequentialSortKey();
  std::string nowText() const;

  DeletionContext loadDeletionContext(const std::string& id);
  void seedDefaultTags();

  LocalDatabase& database_;
  LocalTaskScope scope_;
  UtcClock clock_;
  std::shared_ptr<SerializedWriteQueue> queue_;
  std::int64_t lastSortKey_ = 0;
  std::optional<Result<void, TaskFailure>> defaultTags_;
  // Declared last, so its streams end before any other member goes.
  RepositoryStreams streams_{database_};
};

std::unique_ptr<TagsRepositoryImpl> createLocalTagsRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks);

// A tag as the repositories read it from its row; an unknown colour reads as none.
Tag mapTag(const TagRow& row);

}  // namespace velmo
