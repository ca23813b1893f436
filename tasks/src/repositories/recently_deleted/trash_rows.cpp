/*
 * Reads and writes the trash columns (deleted_at, trash_group_id, updated_at) of the five
 * trashable tables. A fixed list ties each item kind to its table and scope column. TrashTable
 * methods build scoped SQL for one table, and the free functions loop over that list, splitting
 * items by kind. The staleness checks compare given items with stored rows: liveness, task
 * fingerprints, or group membership with deletion times. taskRowFingerprint gives a canonical text
 * of a task row without its trash and update columns.
 */
#include "velmo/tasks/repositories/trash_rows.h"

#include <algorithm>
#include <unordered_map>

#include "../tasks/id_list.h"

namespace velmo {
namespace {

// Table and column names come from the fixed table list above, never from input.
std::string scoped(const TrashTable& table) {
  // The scope value is always bound as the first parameter after this clause's placeholder, so
  // callers put it before any later arguments.
  return " WHERE \"" + std::string(table.scopeColumn) + "\" = ?";
}

const std::string& scopeValue(const TrashTable& table, const LocalTaskScope& scope) {
  return table.scopeColumn == "user_id" ? scope.userId : scope.accessScopeId;
}

std::string from(const TrashTable& table) { return " FROM \"" + std::string(table.tableName) + "\""; }

}  // namespace

const std::array<TrashTable, 5>& trashTables() {
  // Built once. This order sets the order of items from readTrashGroupItems and of the updates in
  // stampTrashGroup and restore.
  static const std::array<TrashTable, 5> tables{{
      {TrashItemKind::task, "tasks", "access_scope_id"},
      {TrashItemKind::project, "projects", "access_scope_id"},
      {TrashItemKind::projectSection, "project_sections", "access_scope_id"},
      {TrashItemKind::area, "areas", "access_scope_id"},
      {TrashItemKind::smartList, "smart_lists", "user_id"},
  }};
  return tables;
}

const TrashTable& trashTableFor(TrashItemKind kind) {
  const auto& tables = trashTables();
  // The result is dereferenced unchecked, so kind must be one of the five kinds listed in
  // trashTables.
  return *std::find_if(tables.begin(), tables.end(), [&](const TrashTable& table) { return table.kind == kind; });
}

std::vector<TrashItem> TrashTable::readGroupItems(LocalDatabase& database, const LocalTaskScope& scope,
                                                  const std::string& groupId) const {
  std::vector<TrashItem> items;
  // Items come back with the optional deletion time and no fingerprint.
  for (const auto& row : database.select("SELECT id, deleted_at" + from(*this) + scoped(*this) + " AND trash_group_id = ?",
                                         {scopeValue(*this, scope), groupId})) {
    items.push_back({kind, row.text("id"), row.optionalText("deleted_at"), std::nullopt});
  }
  return items;
}

std::set<std::string> TrashTable::readActiveIds(LocalDatabase& database, const LocalTaskScope& scope,
                                                 const std::vector<std::string>& ids) const {
  std::set<std::string> active;
  // A row counts as active only when it is neither deleted nor in any trash group.
  for (const auto& row : database.select("SELECT id" + from(*this) + scoped(*this) + " AND id" + kInIdList +
                                             " AND deleted_at IS NULL AND trash_group_id IS NULL",
                                         {scopeValue(*this, scope), idListArgument(ids)})) {
    active.insert(row.text("id"));
  }
  return active;
}

void TrashTable::stamp(LocalDatabase& database, const LocalTaskScope& scope, const std::vector<std::string>& ids,
                       const std::string& deletedAt, const std::string& groupId, const std::string& updatedAt) const {
  // One UPDATE covers all given ids of this table. Ids outside the scope are left untouched.
  database.execute("UPDATE \"" + std::string(tableName) + "\" SET deleted_at = ?, trash_group_id = ?, updated_at = ?" +
                       scoped(*this) + " AND id" + kInIdList,
                   {deletedAt, groupId, updatedAt, scopeValue(*this, scope), idListArgument(ids)});
}

void TrashTable::restore(LocalDatabase& database, const LocalTaskScope& scope, const std::string& groupId,
                         const std::string& updatedAt) const {
  database.execute("UPDATE \"" + std::string(tableName) +
                       "\" SET updated_at = ?, deleted_at = NULL, trash_group_id = NULL" + scoped(*this) +
                       " AND trash_group_id = ?",
                   {updatedAt, scopeValue(*this, scope), groupId});
}

std::map<std::string, std::string> TrashTable::readFingerprints(LocalDatabase& database, const LocalTaskScope& scope,
                                                                const std::vector<std::string>& ids) const {
  std::map<std::string, std::string> fingerprints;
  // Only task rows have fingerprints. An empty id list returns before any query is built.
  if (kind != TrashItemKind::task || ids.empty()) return fingerprints;
  for (const auto& row : database.tasks().select(std::string("WHERE access_scope_id = ? AND id") + kInIdList,
                                                 {scope.accessScopeId, idListArgument(ids)})) {
    fingerprints.emplace(row.id, taskRowFingerprint(row));
  }
  return fingerprints;
}

// Keeps input order and duplicates.
std::vector<std::string> trashItemIdsOf(const std::vector<TrashItem>& items, TrashItemKind kind) {
  std::vector<std::string> ids;
  for (const auto& item : items) {
    if (item.kind == kind) ids.push_back(item.id);
  }
  return ids;
}

std::vector<TrashItem> readTrashGroupItems(LocalDatabase& database, const LocalTaskScope& scope,
                                           const std::string& groupId) {
  std::vector<TrashItem> items;
  for (const auto& table : trashTables()) {
    auto rows = table.readGroupItems(database, scope, groupId);
    items.insert(items.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
  }
  return items;
}

void stampTrashGroup(LocalDatabase& database, const LocalTaskScope& scope, const std::string& deletedAt,
                     const std::string& groupId, const std::vector<TrashItem>& items, const std::string& updatedAt) {
  for (const auto& table : trashTables()) {
    const auto ids = trashItemIdsOf(items, table.kind);
    // Tables with no items of their kind get no UPDATE.
    if (!ids.empty()) table.stamp(database, scope, ids, deletedAt, groupId, updatedAt);
  }
}

bool trashItemsAreActive(LocalDatabase& database, const LocalTaskScope& scope, const std::vector<TrashItem>& items) {
  for (const auto& table : trashTables()) {
    const auto ids = trashItemIdsOf(items, table.kind);
    if (ids.empty()) continue;
    // A row named twice leaves the set shorter than the list: never active.
    if (table.readActiveIds(database, scope, ids).size() != ids.size()) return false;
  }
  return true;
}

bool trashItemsMatchFingerprints(LocalDatabase& database, const LocalTaskScope& scope,
                                 const std::vector<TrashItem>& items) {
  std::vector<std::pair<std::string, std::string>> expected;  // id to fingerprint, first key first
  std::unordered_map<std::string, std::size_t> positionOfKey;
  for (const auto& item : items) {
    if (!item.fingerprint) continue;
    // The first occurrence of a key fixes its position. Later ones only overwrite the fingerprint.
    const auto [found, inserted] = positionOfKey.emplace(item.key(), expected.size());
    if (inserted) {
      expected.emplace_back(item.id, *item.fingerprint);
    } else {
      expected[found->second].second = *item.fingerprint;  // a later item replaces an earlier one
    }
  }
  // Items without fingerprints need no read.
  if (expected.empty()) return true;
  // Only task rows are read. A fingerprint given for another kind therefore finds no entry and
  // fails the check.
  const auto current = trashTableFor(TrashItemKind::task)
                           .readFingerprints(database, scope, trashItemIdsOf(items, TrashItemKind::task));
  return std::all_of(expected.begin(), expected.end(), [&](const auto& entry) {
    const auto found = current.find(entry.first);
    // A task row that is missing or out of scope fails, just like one that changed.
    return found != current.end() && found->second == entry.second;
  });
}

bool sameTrashItems(const std::vector<TrashItem>& current, const std::vector<TrashItem>& expected) {
  // Duplicate keys in expected collapse into one map entry, with the last deletedAt kept. Example:
  // current {task a, T1} against expected {task a, T1} is true; against expected {task a, T2} it
  // is false.
  if (current.size() != expected.size()) return false;
  std::unordered_map<std::string, std::optional<std::string>> deletedAtByKey;
  for (const auto& item : expected) deletedAtByKey.insert_or_assign(item.key(), item.deletedAt);
  return std::all_of(current.begin(), current.end(), [&](const TrashItem& item) {
    const auto found = deletedAtByKey.find(item.key());
    return found != deletedAtByKey.end() && found->second == item.deletedAt;
  });
}

std::string taskRowFingerprint(const TaskRow& row) {
  auto columns = toJson(row);
  // Dropping these columns keeps the fingerprint unchanged when a row is only trashed, restored or
  // touched.
  for (const char* left : {"updatedAt", "deletedAt", "trashGroupId"}) columns.erase(left);
  std::vector<std::pair<std::string, std::string>> entries;
  // Each value is kept as its JSON text.
  for (const auto& [key, value] : columns.items()) entries.emplace_back(key, value.dump());
  // Column names are ASCII, so byte order is UTF-16 code-unit order.
  std::sort(entries.begin(), entries.end());
  std::string text = "{";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) text += ", ";
    text += entries[i].first + ": " + entries[i].second;
  }
  // Keys stay unquoted, so {title:"x", done:false} gives "{done: false, title: \"x\"}".
  return text + "}";
}

}  // namespace velmo
