// The tag tree: reads, creation, field changes, sibling order and their undo.

#include "velmo/tasks/repositories/tags_repository.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "repositories/row_restore.h"
#include "repositories/tasks/id_list.h"
#include "velmo/local_db/sql_expression.h"
#include "velmo/tasks/domain/lower_case.h"
#include "velmo/tasks/domain/tag_rules.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

// Every tag read starts from this text: the scope user's rows with no deleted_at. The other
// queries append " AND ..." clauses to it, so it must stay a bare WHERE condition with no ORDER
// BY. watchTags also passes it as the watched query.
constexpr const char* kActiveTags = "SELECT * FROM tags WHERE user_id = ? AND deleted_at IS NULL";
// Sort keys are stored as decimal text left-padded with zeros to this width, so comparing the text
// gives the same order as comparing the numbers for non-negative keys.
constexpr std::size_t kSortKeyDigits = 20;

// Both helpers throw instead of returning, so a check anywhere inside a write body ends the whole
// body at that point.
[[noreturn]] void refuse(const std::string& message) { throw TaskFailureException(TaskValidationFailure{message}); }
[[noreturn]] void conflict(const std::string& message) { throw TaskFailureException(TaskConflictFailure{message}); }

// Trimmed and case-folded: how two tag names are the same name.
std::string nameKey(std::string_view name) { return caseFolded(trimWhiteSpace(name)); }

// Trimmed and upper-cased (ASCII: a valid shortcut is one letter A to Z).
std::string shortcutKey(std::string_view shortcut) {
  // Case-folding is per byte with std::toupper, and the cast to unsigned char keeps bytes above
  // 127 valid input. For example, " q " becomes "Q".
  std::string key(trimWhiteSpace(shortcut));
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

// None for no shortcut; one letter A to Z, else the validation failure.
std::optional<std::string> normalizedShortcut(const std::optional<std::string>& value) {
  // A missing or all-blank value means no shortcut. " b" yields "B", "ab" or "7" is refused, and "
  // " yields none.
  if (!value) return std::nullopt;
  std::string key = shortcutKey(*value);
  if (key.empty()) return std::nullopt;
  if (key.size() != 1 || key[0] < 'A' || key[0] > 'Z') refuse("Tag Shortcut must be one letter from A to Z.");
  return key;
}

// Example: 42 becomes "00000000000000000042", twenty characters in all.
std::string formatSortKey(std::int64_t key) {
  std::string digits = std::to_string(key);
  if (digits.size() < kSortKeyDigits) digits.insert(0, kSortKeyDigits - digits.size(), '0');
  return digits;
}

// from_chars must consume the whole text, so "12x" or "" gives none while "0042" gives 42.
// nextSortKeyAfter skips keys that give none.
std::optional<std::int64_t> parseSortKey(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Sorts by compareTagOrder over (sortKey, id). activeRowsForParent relies on this, so reorderTag's
// indexes follow this order.
std::vector<TagRow> sortedRows(std::vector<TagRow> rows) {
  std::sort(rows.begin(), rows.end(), [](const TagRow& a, const TagRow& b) {
    return compareTagOrder(a.sortKey, a.id, b.sortKey, b.id) < 0;
  });
  return rows;
}

// Captures the five fields an undo can put back. diffUndoRows compares two sets of these
// snapshots, so other columns such as updatedAt are never part of a receipt.
UndoRowSnapshot<TagUndoField> snapshotOf(const TagRow& row) {
  return {{{TagUndoField::name, SqlValue(row.name)},
           {TagUndoField::parentTagId, SqlValue(row.parentTagId)},
           {TagUndoField::shortcut, SqlValue(row.shortcut)},
           {TagUndoField::color, SqlValue(row.color)},
           {TagUndoField::sortKey, SqlValue(row.sortKey)}}};
}

// The columns a restore writes back: the before values of the changed fields.
TagsCompanion restoreCompanion(const UndoRowChange<TagUndoField>& change, const std::string& now) {
  // Only the fields this change touched get set, so an undo leaves the tag's other columns as they
  // are now.
  TagsCompanion values;
  for (const TagUndoField field : change.fields()) {
    const auto before = snapshotText(*change.before, field);
    switch (field) {
      // name and sortKey are plain strings, so an absent before value becomes "". The optional
      // columns take the absent value as-is, which clears them.
      case TagUndoField::name: values.name = before.value_or(""); break;
      case TagUndoField::parentTagId: values.parentTagId = before; break;
      case TagUndoField::shortcut: values.shortcut = before; break;
      case TagUndoField::color: values.color = before; break;
      case TagUndoField::sortKey: values.sortKey = before.value_or(""); break;
    }
  }
  // The restored row gets the current time, not the before value of updatedAt.
  values.updatedAt = now;
  return values;
}

TaskFailureException tagNotFound(const std::string& kind, const std::string& id) {
  return TaskFailureException(TaskNotFoundFailure{kind, id});
}

}  // namespace

// Every row mapped here is marked available. The stored color text is converted back with
// tagColorFromStorageKey.
Tag mapTag(const TagRow& row) {
  return Tag{.id = row.id,
             .name = row.name,
             .parentTagId = row.parentTagId,
             .shortcut = row.shortcut,
             .color = tagColorFromStorageKey(row.color),
             .sortKey = row.sortKey,
             .isAvailable = true};
}

// Only the UTC clock from clocks is kept. It drives timestamps, new ids and sort keys.
TagsRepositoryImpl::TagsRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clock_(std::move(clocks.utc)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<TagsRepositoryImpl> createLocalTagsRepository(LocalDatabase& database, LocalTaskScope scope,
                                                              RepositoryClocks clocks) {
  return std::make_unique<TagsRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

std::string TagsRepositoryImpl::nowText() const { return formatStorageTimestamp(clock_()); }

// --- Reads -------------------------------------------------------------------

Observable<std::vector<Tag>> TagsRepositoryImpl::watchTags() {
  // Each time the watched query fires, every active tag is re-read and ordered with orderTags.
  std::function<std::vector<Tag>()> read = [this] {
    std::vector<Tag> tags;
    for (const auto& row : activeRows()) tags.push_back(mapTag(row));
    return orderTags(tags);
  };
  return streams_.watchQuery(kActiveTags, std::move(read));
}

std::vector<TagRow> TagsRepositoryImpl::activeRows() { return database_.tags().query(kActiveTags, {scope_.userId}); }

std::vector<TagRow> TagsRepositoryImpl::activeRowsForParent(const std::optional<std::string>& parentId) {
  // Root tags need their own query because "parent_tag_id = ?" bound to null matches no row in
  // SQL.
  if (!parentId) return sortedRows(database_.tags().query(std::string(kActiveTags) + " AND parent_tag_id IS NULL", {scope_.userId}));
  return sortedRows(database_.tags().query(std::string(kActiveTags) + " AND parent_tag_id = ?", {scope_.userId, *parentId}));
}

std::vector<Tag> TagsRepositoryImpl::activeSiblings(const std::optional<std::string>& parentId) {
  std::vector<Tag> tags;
  for (const auto& row : activeRowsForParent(parentId)) tags.push_back(mapTag(row));
  return tags;
}

std::optional<TagRow> TagsRepositoryImpl::findActiveTagById(const std::string& id) {
  // If several rows match, the first one returned is used.
  auto rows = database_.tags().query(std::string(kActiveTags) + " AND id = ?", {scope_.userId, id});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

TagRow TagsRepositoryImpl::requireActiveTag(const std::string& id) {
  auto row = findActiveTagById(id);
  if (!row) throw tagNotFound("tag", id);
  return std::move(*row);
}

std::optional<TagRow> TagsRepositoryImpl::findActiveTagByName(const std::string& name,
                                                              const std::optional<std::string>& excludingId) {
  // Scans all active tags and compares trimmed, case-folded names, so "Work " finds "work".
  // excludingId lets a tag keep its own name; none excludes nothing.
  const std::string wanted = nameKey(name);
  for (auto& row : activeRows()) {
    if (row.id != excludingId && nameKey(row.name) == wanted) return std::move(row);
  }
  return std::nullopt;
}

std::optional<TagRow> TagsRepositoryImpl::findTagByShortcut(const std::optional<std::string>& shortcut,
                                                            const std::optional<std::string>& excludingId) {
  // The shortcut passed in is expected to be normalized already. Stored shortcuts are normalized
  // here before comparing, so a stored "q" matches "Q".
  if (!shortcut) return std::nullopt;
  for (auto& row : activeRows()) {
    if (row.id != excludingId && row.shortcut && shortcutKey(*row.shortcut) == *shortcut) return std::move(row);
  }
  return std::nullopt;
}

// Collects snapshots of the listed ids plus every active tag in the named sibling groups. A null
// parent stands for the root group.
UndoRowSnapshots<TagUndoField> TagsRepositoryImpl::tagSnapshots(
    const std::vector<std::string>& ids, const std::set<std::optional<std::string>>& parentIds) {
  UndoRowSnapshots<TagUndoField> snapshots;
  // With nothing to select, it returns early instead of building an empty anyOf.
  if (ids.empty() && parentIds.empty()) return snapshots;
  std::vector<SqlExpression> any;
  if (!ids.empty()) any.push_back(SqlExpression::withArgument(std::string("id") + kInIdList, idListArgument(ids)));
  std::vector<std::string> parents;
  for (const auto& parent : parentIds) {
    if (parent) parents.push_back(*parent);
  }
  // The root group needs IS NULL, because a null inside the id list would match nothing.
  if (parentIds.contains(std::nullopt)) any.push_back(SqlExpression::literal("parent_tag_id IS NULL"));
  if (!parents.empty()) {
    any.push_back(SqlExpression::withArgument(std::string("parent_tag_id") + kInIdList, idListArgument(parents)));
  }
  const SqlExpression where = anyOf(any);
  // The user id comes first, matching the first placeholder in kActiveTags, followed by the
  // arguments of the OR-ed clauses in order.
  SqlArgs args{scope_.userId};
  args.insert(args.end(), where.args.begin(), where.args.end());
  // ORDER BY sort_key, id makes the before and after snapshots come out in the same row order for
  // diffUndoRows.
  for (const auto& row : database_.tags().query(std::string(kActiveTags) + " AND " + where.sql + " ORDER BY sort_key, id", args)) {
    snapshots.emplace_back(row.id, snapshotOf(row));
  }
  return snapshots;
}

// --- Sort keys ---------------------------------------------------------------

std::string TagsRepositoryImpl::nextSortKeyAfter(const std::vector<TagRow>& rows) {
  // Gives a key above every parseable key in the group and no lower than the clock count. With a
  // largest key of 1000 and a clock of 5000, the result is 5000; with a largest key of 6000, it is
  // 6001.
  std::int64_t largest = 0;
  for (const auto& row : rows) {
    if (const auto key = parseSortKey(row.sortKey)) largest = std::max(largest, *key);
  }
  const std::int64_t micros = clock_().time_since_epoch().count();
  // Storing the result in lastSortKey_ lets a following nextSequentialSortKey continue above it.
  lastSortKey_ = largest >= micros ? largest + 1 : micros;
  return formatSortKey(lastSortKey_);
}

std::string TagsRepositoryImpl::nextSequentialSortKey() {
  const std::int64_t micros = clock_().time_since_epoch().count();
  // Keys rise strictly within this object even if the clock stalls or goes back. With a last key
  // of 5000 and a clock of 5000, successive calls give 5001, then 5002.
  lastSortKey_ = lastSortKey_ >= micros ? lastSortKey_ + 1 : micros;
  return formatSortKey(lastSortKey_);
}

// --- Writes ------------------------------------------------------------------

Result<Tag, TaskFailure> TagsRepositoryImpl::createTag(const std::string& name, std::optional<TagColor> color) {
  const std::string trimmed(trimWhiteSpace(name));
  // A blank name is refused before the write queue is entered.
  if (trimmed.empty()) return std::unexpected(TaskValidationFailure{"Tag name cannot be empty."});
  return write([&] {
    // An active tag with the same name key is returned as it is, without an error. The requested
    // color is not applied to it.
    if (auto existing = findActiveTagByName(trimmed, std::nullopt)) return mapTag(*existing);
    const std::string now = nowText();
    const std::string id = newAppId(clock_());
    // A new tag is always a root tag and goes after every current root tag.
    const std::string sortKey = nextSortKeyAfter(activeRowsForParent(std::nullopt));
    database_.tags().insertOnConflictUpdate(TagsCompanion::insert(
        {.id = id,
         .userId = scope_.userId,
         .name = trimmed,
         .color = color ? std::optional<std::string>(storageValue(*color)) : std::optional<std::string>(),
         .sortKey = sortKey,
         .createdAt = now,
         .updatedAt = now}));
    // The result is read back from storage rather than built from the values passed in.
    return mapTag(requireActiveTag(id));
  });
}

Result<TagUpdateResult, TaskFailure> TagsRepositoryImpl::updateTagWithReceipt(const std::string& id,
                                                                              const TagUpdate& update) {
  return write([&] {
    // The row is read inside the write body, so every check below sees the state left by earlier
    // queued writes.
    const TagRow tag = requireActiveTag(id);

    std::optional<std::string> name;
    if (update.name) {
      name = std::string(trimWhiteSpace(*update.name));
      if (name->empty()) refuse("Tag name cannot be empty.");
      // Checks run only when the trimmed name differs. A case-only rename such as "work" to "Work"
      // passes the duplicate check, because the tag's own id is excluded.
      if (*name != tag.name) {
        if (isDefaultTag(tag.id, scope_.userId)) refuse("Default tags can’t be renamed.");
        if (findActiveTagByName(*name, tag.id)) conflict("A Tag named “" + *name + "” already exists.");
      }
    }

    // Only a TagFieldSet means "set". A set value of none means "move to the root".
    const auto* parentSet = std::get_if<TagFieldSet<std::string>>(&update.parentTag);
    const bool parentChanged = parentSet && parentSet->value != tag.parentTagId;
    if (parentChanged) {
      // Maps each active tag's id to its parent id, so tagParentViolation can walk the paths from
      // the proposed parent.
      std::map<std::string, std::optional<std::string>> parents;
      for (const auto& row : activeRows()) parents.emplace(row.id, row.parentTagId);
      if (const auto violation = tagParentViolation(tag.parentTagId, parentSet->value, parents, tag.id)) {
        switch (*violation) {
          case TagParentViolation::unknownParent: throw tagNotFound("parent tag", *parentSet->value);
          case TagParentViolation::insideOwnTagPath:
            refuse("“" + tag.name + "” can’t be moved inside one of its Child Tags.");
          case TagParentViolation::cyclicPath: refuse("Tag hierarchy contains a cycle.");
          case TagParentViolation::alreadyParent: break;  // the parent did change: never answered here
        }
      }
    }

    const auto* shortcutSet = std::get_if<TagFieldSet<std::string>>(&update.shortcut);
    std::optional<std::string> shortcut;
    // A set shortcut that is none or blank clears it. A holder can only be found for a real
    // letter, so *shortcut is present in the message.
    if (shortcutSet) {
      shortcut = normalizedShortcut(shortcutSet->value);
      if (auto holder = findTagByShortcut(shortcut, tag.id)) {
        conflict("Shortcut " + *shortcut + " is already used by “" + holder->name + "”.");
      }
    }

    const auto* colorSet = std::get_if<TagFieldSet<TagColor>>(&update.color);
    const std::optional<std::string> color =
        colorSet && colorSet->value ? std::optional<std::string>(storageValue(*colorSet->value)) : std::nullopt;
    // A color change is detected by comparing storage text. A name or shortcut that was supplied
    // always counts as a change, even when equal to the stored value.
    const bool colorChanged = colorSet && color != tag.color;

    // Nothing to write: the current tag comes back with an empty receipt.
    if (!update.name && !parentChanged && !shortcutSet && !colorChanged) {
      return TagUpdateResult{TagsReceipt{}, mapTag(tag)};
    }

    const std::string now = nowText();
    std::set<std::optional<std::string>> parentIds;
    // On a move, both the old and the new sibling groups are snapshotted so the receipt covers
    // them.
    if (parentChanged) parentIds = {tag.parentTagId, parentSet->value};
    return database_.transaction([&] {
      // The before snapshot is taken inside the same transaction as the update.
      const auto before = tagSnapshots({id}, parentIds);
      TagsCompanion values;
      if (name) values.name = *name;
      if (parentChanged) {
        // The tag goes to the end of its new sibling group.
        values.sortKey = nextSortKeyAfter(activeRowsForParent(parentSet->value));
        values.parentTagId = parentSet->value;
      }
      if (shortcutSet) values.shortcut = shortcut;
      if (colorChanged) values.color = color;
      values.updatedAt = now;
      database_.tags().update(values, "id = ? AND user_id = ?", {id, scope_.userId});
      // The read-back does not filter on deleted_at. at(0) throws if the row is gone.
      const Tag stored = mapTag(database_.tags().select("WHERE id = ? AND user_id = ?", {id, scope_.userId}).at(0));
      // The receipt is the difference between the before snapshots and the after snapshots taken
      // in the same transaction.
      return TagUpdateResult{TagsReceipt{diffUndoRows(before, tagSnapshots({id}, parentIds))}, stored};
    });
  });
}

Result<TagReorderResult, TaskFailure> TagsRepositoryImpl::reorderTag(const std::string& id, int index) {
  return write([&] {
    const TagRow tag = requireActiveTag(id);
    // The index refers to positions in the sorted list of active siblings under the same parent.
    std::vector<TagRow> siblings = activeRowsForParent(tag.parentTagId);
    const auto found = std::find_if(siblings.begin(), siblings.end(), [&](const TagRow& row) { return row.id == id; });
    if (found == siblings.end()) throw StateError("Tag is missing from its sibling group.");
    const auto from = found - siblings.begin();
    // An out-of-range index or the current position changes nothing. With three siblings, index 3
    // or -1 returns the siblings and an empty receipt.
    if (index < 0 || index >= static_cast<int>(siblings.size()) || index == from) {
      return TagReorderResult{TagsReceipt{}, activeSiblings(tag.parentTagId)};
    }
    // The tag is moved within the list. Moving A from 0 to 2 in [A, B, C] gives [B, C, A].
    TagRow moved = std::move(*found);
    siblings.erase(found);
    siblings.insert(siblings.begin() + index, std::move(moved));

    const std::string now = nowText();
    const std::set<std::optional<std::string>> parentIds{tag.parentTagId};
    return database_.transaction([&] {
      const auto before = tagSnapshots({}, parentIds);
      // Every sibling is given a fresh, strictly rising key in the new order, including siblings
      // whose relative order did not change.
      for (const auto& row : siblings) {
        TagsCompanion values;
        values.sortKey = nextSequentialSortKey();
        values.updatedAt = now;
        database_.tags().update(values, "id = ? AND user_id = ?", {row.id, scope_.userId});
      }
      auto tags = activeSiblings(tag.parentTagId);
      return TagReorderResult{TagsReceipt{diffUndoRows(before, tagSnapshots({}, parentIds))}, std::move(tags)};
    });
  });
}

Result<UndoRestore<TagsReceipt>, TaskFailure> TagsRepositoryImpl::restoreTagFields(const TagsReceipt& receipt) {
  return write([&]() -> UndoRestore<TagsReceipt> {
    // An empty receipt counts as restored, with no write.
    if (receipt.isEmpty()) return UndoRestored<TagsReceipt>{receipt};
    const std::string now = nowText();
    const std::vector<std::string> ids = receipt.ids();
    return restoreInTransaction(database_, [&] {
      // The current values of the receipt's rows are snapshotted first, so the returned receipt
      // can undo this restore.
      const auto before = tagSnapshots(ids, {});
      std::map<std::string, TagRow> current;
      // This select does not filter on deleted_at, so deleted tags are present in current and
      // liveSnapshot reports them as gone.
      for (auto& row : database_.tags().select(std::string("WHERE user_id = ? AND id") + kInIdList,
                                               {scope_.userId, idListArgument(ids)})) {
        current.emplace(row.id, std::move(row));
      }
      auto liveSnapshot = [](const TagRow& row) -> std::optional<UndoRowSnapshot<TagUndoField>> {
        if (row.deletedAt) return std::nullopt;
        return snapshotOf(row);
      };
      // The old name, parent and shortcut must still be free to go back to.
      auto stillValid = [&](const UndoRowChange<TagUndoField>& change) {
        // A change with no before snapshot is never restored by this path.
        if (!change.before) return false;
        const auto fields = change.fields();
        auto touches = [&](TagUndoField field) { return std::find(fields.begin(), fields.end(), field) != fields.end(); };
        const auto name = snapshotText(*change.before, TagUndoField::name);
        const auto parent = snapshotText(*change.before, TagUndoField::parentTagId);
        const auto shortcut = snapshotText(*change.before, TagUndoField::shortcut);
        // A change is restorable only if, among the fields it touched, the old name is free among
        // other active tags, the old parent is still active, and the old shortcut is not held by
        // another tag.
        return !(touches(TagUndoField::name) && name && findActiveTagByName(*name, change.id)) &&
               !(touches(TagUndoField::parentTagId) && parent && !findActiveTagById(*parent)) &&
               !(touches(TagUndoField::shortcut) && shortcut && findTagByShortcut(shortcutKey(*shortcut), change.id));
      };
      // All changes are checked before any row is written.
      requireFreshRowChanges(receipt, current, liveSnapshot, stillValid);
      for (const auto& change : receipt.changes) {
        // Each change writes back its before values for its own row.
        database_.tags().update(restoreCompanion(change, now), "id = ? AND user_id = ?", {change.id, scope_.userId});
      }
      // The result records this restore as its own before and after, so applying it reverses the
      // restore.
      return TagsReceipt{diffUndoRows(before, tagSnapshots(ids, {}))};
    });
  });
}

}  // namespace velmo
