#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/local_db/local_database.h"
#include "velmo/tasks/receipts/task_status_receipt.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// Rows of the five trashable tables go to Recently Deleted by getting
// `deleted_at`, `trash_group_id` and `updated_at`; a restore clears the first
// two. One delete action is one trash group: one new group id, one deletion
// instant. Everything here runs inside the caller's write and transaction and
// opens none of its own; each operation is one statement per table, all ids
// in one list argument.

// One trashable table and the account condition its rows are confined to
// (`access_scope_id`, or `user_id` for smart lists).
struct TrashTable {
  TrashItemKind kind;
  std::string_view tableName;
  std::string_view scopeColumn;

  // The rows of the group: kind, id and deleted_at (no fingerprint).
  std::vector<TrashItem> readGroupItems(LocalDatabase& database, const LocalTaskScope& scope,
                                        const std::string& groupId) const;
  // The ids among these whose rows exist with neither trash column set.
  std::set<std::string> readActiveIds(LocalDatabase& database, const LocalTaskScope& scope,
                                      const std::vector<std::string>& ids) const;
  // Stamps the rows whatever their trash state (a trashed row moves groups).
  void stamp(LocalDatabase& database, const LocalTaskScope& scope, const std::vector<std::string>& ids,
             const std::string& deletedAt, const std::string& groupId, const std::string& updatedAt) const;
  // Makes every row of the group active again.
  void restore(LocalDatabase& database, const LocalTaskScope& scope, const std::string& groupId,
               const std::string& updatedAt) const;
  // Tasks only (whatever their trash state): id to row fingerprint. The other
  // tables answer an empty map without a query.
  std::map<std::string, std::string> readFingerprints(LocalDatabase& database, const LocalTaskScope& scope,
                                                      const std::vector<std::string>& ids) const;
};

// tasks, projects, project_sections, areas, smart_lists: the order of every walk.
const std::array<TrashTable, 5>& trashTables();
const TrashTable& trashTableFor(TrashItemKind kind);

// The group's rows: its tasks first, then projects, sections, areas and smart lists.
std::vector<TrashItem> readTrashGroupItems(LocalDatabase& database, const LocalTaskScope& scope,
                                           const std::string& groupId);

// Stamps the items' rows into the group; tables without items are not touched.
void stampTrashGroup(LocalDatabase& database, const LocalTaskScope& scope, const std::string& deletedAt,
                     const std::string& groupId, const std::vector<TrashItem>& items, const std::string& updatedAt);

// True when every item's row exists, active, and no row is named twice (an
// empty list is active). Stops at the first table that fails.
bool trashItemsAreActive(LocalDatabase& database, const LocalTaskScope& scope, const std::vector<TrashItem>& items);

// True when every task item that carries a fingerprint still matches its row;
// reads nothing when no item carries one. A missing row does not match.
bool trashItemsMatchFingerprints(LocalDatabase& database, const LocalTaskScope& scope,
                                 const std::vector<TrashItem>& items);

// Same rows (matched by item key, in any order) with the same deletion texts.
bool sameTrashItems(const std::vector<TrashItem>& current, const std::vector<TrashItem>& expected);

// A text equal for two task rows exactly when their own columns are equal,
// leaving out updated_at and the two trash columns: stamping and restoring
// keep it, an edit of the row changes it, changes to tags, checklist or
// attachments (other tables) do not. Compared in memory only, never stored.
std::string taskRowFingerprint(const TaskRow& row);

// The ids of the items of that kind, in item order, repeats kept.
std::vector<std::string> trashItemIdsOf(const std::vector<TrashItem>& items, TrashItemKind kind);

}  // namespace velmo
