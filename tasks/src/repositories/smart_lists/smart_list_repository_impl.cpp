/*
 * Keeps a user's smart lists in the local database and serves them as query streams and validated
 * edits. Reads filter by the scope's user id and skip rows with deleted_at set, and each row
 * passes through mapSmartList, which checks its stamps and derives the match mode from the stored
 * conditions JSON. Edits run inside write. rename, setIcon, setIconColor and saveConditions
 * validate their input first, then hand a companion to update, which adds updatedAt and reports
 * not-found when no live row matched. create also places the new list in the shown sidebar region
 * in the same transaction. deleteList moves the list to trash as a one-item group.
 */
#include "velmo/tasks/repositories/smart_list_repository.h"

#include "velmo/tasks/domain/smart_list_condition_completeness.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/models/sidebar.h"
#include "velmo/tasks/models/smart_list_conditions_json.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo {
namespace {

// Compared with utf16Length rather than the byte count, so 32 four-byte emoji (64 units) still
// pass and 33 fail.
constexpr std::size_t kMaxIconKeyLength = 64;
// Has no ORDER BY, so watchList can append a further condition, and the order of the lists is left
// to the database.
constexpr const char* kLiveLists = "SELECT * FROM smart_lists WHERE user_id = ? AND deleted_at IS NULL";

// Throws FormatError when the stamps or the conditions document cannot be read.
SmartList mapSmartList(const SmartListRow& row) {
  // The parsed values are discarded; these calls only make a row with unreadable stamps fail
  // before a SmartList is built.
  parseStorageTimestampUtcRequired(row.createdAt);
  parseStorageTimestampUtcRequired(row.updatedAt);
  return SmartList{.id = row.id,
                   .title = row.title,
                   .iconKey = row.iconKey,
                   .iconColor = iconColorFromStorageKey(row.iconColor),
                   .matchMode = decodeSmartListMatchMode(row.conditionsJson),
                   .conditionsJson = row.conditionsJson};
}

TaskFailureException notFound(const std::string& id) { return TaskFailureException(TaskNotFoundFailure{"Smart List", id}); }

// The title trimmed, or the failure an empty one gives.
Result<std::string, TaskFailure> checkedTitle(const std::string& title) {
  // For example "  Work  " becomes "Work", while a title of only spaces gives the validation
  // failure below.
  std::string trimmed(trimWhiteSpace(title));
  if (trimmed.empty()) return std::unexpected(TaskValidationFailure{"Enter a Smart List title."});
  return trimmed;
}

// Length in UTF-16 code units, as the icon picker counts characters.
std::size_t utf16Length(std::string_view text) {
  std::size_t length = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Only lead bytes are counted, so each encoded character counts once however many bytes it
    // spans.
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte
    // For example "a😀" is five bytes: 'a' counts 1, the lead byte 0xF0 counts 2 and its three
    // continuation bytes count 0, giving 3.
    length += byte >= 0xF0 ? 2 : 1;       // four-byte sequences need a surrogate pair
  }
  return length;
}

}  // namespace

// Only the UTC clock is kept from clocks, and the write queue is obtained from the database
// through forOwner.
SmartListRepositoryImpl::SmartListRepositoryImpl(LocalDatabase& database, LocalTaskScope scope, RepositoryClocks clocks)
    : database_(database),
      scope_(std::move(scope)),
      clock_(std::move(clocks.utc)),
      queue_(SerializedWriteQueue::forOwner(database)) {}

std::unique_ptr<SmartListRepositoryImpl> createLocalSmartListRepository(LocalDatabase& database, LocalTaskScope scope,
                                                                        RepositoryClocks clocks) {
  return std::make_unique<SmartListRepositoryImpl>(database, std::move(scope), std::move(clocks));
}

// Formats the injected clock's time for storage; callers take it once per operation so all rows
// they write share one stamp.
std::string SmartListRepositoryImpl::nowText() const { return formatStorageTimestamp(clock_()); }

Observable<std::vector<SmartList>> SmartListRepositoryImpl::watchLists() {
  // The reader captures this, so a subscriber must not keep the stream alive past the repository.
  std::function<std::vector<SmartList>()> read = [this] {
    std::vector<SmartList> lists;
    // A malformed row throws out of mapSmartList, so the whole read fails rather than skipping
    // that row.
    for (const auto& row : database_.smartLists().query(kLiveLists, {scope_.userId})) lists.push_back(mapSmartList(row));
    return lists;
  };
  return streams_.watchQuery(kLiveLists, std::move(read));
}

Observable<std::optional<SmartList>> SmartListRepositoryImpl::watchList(const std::string& id) {
  const std::string sql = std::string(kLiveLists) + " AND id = ?";
  std::function<std::optional<SmartList>()> read = [this, sql, id]() -> std::optional<SmartList> {
    const auto rows = database_.smartLists().query(sql, {scope_.userId, id});
    // A missing id, another user's list and a deleted list all give an empty value here.
    if (rows.empty()) return std::nullopt;
    return mapSmartList(rows.front());
  };
  return streams_.watchQuery(sql, std::move(read));
}

Result<SmartList, TaskFailure> SmartListRepositoryImpl::create(const std::string& id, const std::string& title) {
  return write([&] {
    const auto trimmed = checkedTitle(title);
    if (!trimmed) throw TaskFailureException(trimmed.error());
    // The title is checked before the id, so when both are bad the title failure is reported.
    if (id.empty()) throw TaskFailureException(TaskValidationFailure{"Smart List ID is required."});
    const std::string now = nowText();
    database_.transaction([&] {
      // Read in the same transaction as the inserts, so two creations never
      // take the same place.
      const auto shown = database_.sidebarPlacements().query(
          "SELECT * FROM sidebar_placements WHERE user_id = ? AND region = 'shown' AND item_key LIKE 'smart:%'",
          {scope_.userId});
      // The new list goes after the last smart list in the shown region. Placements at 0, 1 and 4
      // give 5, and none give 0; other kinds of sidebar item are not counted.
      std::int64_t position = 0;
      for (const auto& placement : shown) position = std::max(position, placement.position + 1);
      database_.smartLists().insert(SmartListsCompanion::insert(
          {.id = id, .userId = scope_.userId, .title = *trimmed, .createdAt = now, .updatedAt = now}));
      // The placement id is derived from the item key and the user, so a given list always maps to
      // the same placement id.
      const std::string itemKey = SidebarItemKeyCodec::encode(SmartListSidebarKey{id});
      database_.sidebarPlacements().insert(SidebarPlacementsCompanion::insert({.id = sidebarPlacementId(itemKey, scope_.userId),
                                                                               .userId = scope_.userId,
                                                                               .itemKey = itemKey,
                                                                               .region = SidebarRegion::shown,
                                                                               .position = position,
                                                                               .createdAt = now,
                                                                               .updatedAt = now}));
    });
    // Built from the inputs rather than read back, so icon, colour and conditions keep SmartList's
    // defaults.
    return SmartList{.id = id, .title = *trimmed};
  });
}

Result<void, TaskFailure> SmartListRepositoryImpl::update(const std::string& id, SmartListsCompanion values) {
  return write([&] {
    // Every edit refreshes updatedAt, whichever field the caller set.
    values.updatedAt = nowText();
    const auto changed =
        database_.smartLists().update(values, "id = ? AND user_id = ? AND deleted_at IS NULL", {id, scope_.userId});
    // A missing id, another user's list or a deleted list all match no row and become
    // TaskNotFoundFailure.
    if (changed == 0) throw notFound(id);
  });
}

Result<void, TaskFailure> SmartListRepositoryImpl::rename(const std::string& id, const std::string& title) {
  // Validation happens before write is entered, so an empty title fails without any database work.
  const auto trimmed = checkedTitle(title);
  if (!trimmed) return std::unexpected(trimmed.error());
  SmartListsCompanion values;
  values.title = *trimmed;
  return update(id, std::move(values));
}

Result<void, TaskFailure> SmartListRepositoryImpl::setIcon(const std::string& id, const std::string& iconKey) {
  const std::string trimmed(trimWhiteSpace(iconKey));
  // The key is trimmed before it is measured, so surrounding spaces never count toward the limit.
  if (trimmed.empty() || utf16Length(trimmed) > kMaxIconKeyLength) {
    return std::unexpected(TaskValidationFailure{"Choose a valid icon."});
  }
  SmartListsCompanion values;
  values.iconKey = trimmed;
  return update(id, std::move(values));
}

Result<void, TaskFailure> SmartListRepositoryImpl::setIconColor(const std::string& id, std::optional<IconColor> color) {
  SmartListsCompanion values;
  // A colour is turned into its storage key with storageValue; mapSmartList reads it back with
  // iconColorFromStorageKey.
  values.iconColor = color ? std::optional<std::string>(storageValue(*color)) : std::nullopt;
  return update(id, std::move(values));
}

Result<void, TaskFailure> SmartListRepositoryImpl::saveConditions(const std::string& id,
                                                                  const std::vector<SmartListCondition>& conditions,
                                                                  SmartListMatchMode matchMode) {
  // The first incomplete condition rejects the whole save. An empty list passes and is stored as
  // no conditions.
  for (const auto& condition : conditions) {
    if (!isCompleteSmartListCondition(condition)) {
      return std::unexpected(TaskValidationFailure{"Complete every Smart List condition before saving."});
    }
  }
  SmartListsCompanion values;
  // The match mode is encoded into the same document as the conditions.
  values.conditionsJson = encodeSmartListConditions(conditions, matchMode);
  return update(id, std::move(values));
}

Result<TrashGroupReceipt, TaskFailure> SmartListRepositoryImpl::deleteList(const std::string& id) {
  return write([&] {
    return database_.transaction([&] {
      const std::string now = nowText();
      const std::string groupId = newAppId(clock_());
      const std::vector<TrashItem> items = {TrashItem{.kind = TrashItemKind::smartList, .id = id}};
      // Checked before anything is stamped, so a list that is missing or already in trash leaves
      // no empty group behind.
      if (!trashItemsAreActive(database_, scope_, items)) throw notFound(id);
      stampTrashGroup(database_, scope_, now, groupId, items, now);
      // The items are read back from the database after stamping, so the receipt shows what the
      // group actually holds.
      return TrashGroupReceipt{groupId, readTrashGroupItems(database_, scope_, groupId)};
    });
  });
}

// Returns the id only when the list exists, belongs to this user and is not deleted; the
// task-order code uses it as a liveness check.
std::optional<std::string> SmartListRepositoryImpl::readLiveSmartListId(const std::string& id) {
  const auto rows = database_.select("SELECT id FROM smart_lists WHERE id = ? AND user_id = ? AND deleted_at IS NULL",
                                     {id, scope_.userId});
  if (rows.empty()) return std::nullopt;
  return rows.front().text("id");
}

}  // namespace velmo
