/*
 * Reads and acknowledges the sync rejections recorded for the scope's user. watchUnseen streams
 * the unseen rows, newest first, rerunning the query through streams_. markSeen stamps the given
 * ids with the clock's time through the database's serialized write queue.
 */
#include <nlohmann/json.hpp>

#include "velmo/data/repositories/sync_rejection_repository.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"

namespace velmo {
namespace {

// Newest first means ordering created_at with the velmo_timestamp collation, descending.
constexpr std::string_view kUnseenQuery =
    "SELECT id, table_name, reason_code FROM sync_rejections "
    "WHERE user_id = ? AND seen_at IS NULL ORDER BY created_at COLLATE velmo_timestamp DESC";

// Sets seen_at once: a row seen before keeps its first time.
constexpr std::string_view kMarkSeen =
    "UPDATE sync_rejections SET seen_at = ? "
    "WHERE user_id = ? AND seen_at IS NULL AND id IN (SELECT value FROM json_each(?))";

}  // namespace

LocalSyncRejectionRepository::LocalSyncRejectionRepository(LocalDatabase& database, LocalTaskScope scope,
                                                           UtcClock clock)
    : database_(database), scope_(std::move(scope)), clock_(std::move(clock)), queue_(SerializedWriteQueue::forOwner(database)) {}

Observable<SyncRejectionNotices> LocalSyncRejectionRepository::watchUnseen() {
  return streams_.watchQuery<SyncRejectionNotices>(std::string(kUnseenQuery), [this] {
    SyncRejectionNotices notices;
    // Each row becomes a notice built from its id, its table name and its reason code, in query
    // order.
    for (const auto& row : database_.select(kUnseenQuery, {scope_.userId})) {
      notices.push_back({row.text("id"), row.text("table_name"), row.text("reason_code")});
    }
    return notices;
  });
}

Result<void, TaskFailure> LocalSyncRejectionRepository::markSeen(const std::vector<std::string>& ids) {
  const std::vector<std::string> fixedIds = ids;
  // An empty list returns success without touching the write queue.
  if (fixedIds.empty()) return {};
  return runRepositoryWrite(*queue_, [&] {
    // The ids travel as one JSON array that json_each expands into the IN list, so any number of
    // ids binds as a single parameter.
    database_.execute(kMarkSeen, {formatStorageTimestamp(clock_()), scope_.userId,
                                  nlohmann::json(fixedIds).dump()});
  });
}

}  // namespace velmo
