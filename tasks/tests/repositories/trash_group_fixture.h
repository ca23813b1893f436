/*
 * Adds helpers for trash tests on top of RepositoryFixture. trash() marks rows of any table as
 * deleted into a named group, and the add helpers insert areas and smart lists with placeholder
 * timestamps. count() gives the size of a query's result, and recentlyDeleted is a repository over
 * the same database and scope, built with no gateway argument.
 */
#pragma once

#include <string>
#include <vector>

#include "repositories/repository_fixture.h"
#include "velmo/tasks/repositories/recently_deleted_repository.h"

namespace velmo::testing {

// Rows of every trashable table, put into trash groups by hand.
class TrashGroupFixture : public RepositoryFixture {
 protected:
  // Stamps rows of one table (its name as in SQL) into a group.
  void trash(const std::string& table, const std::vector<std::string>& ids, const std::string& group,
             const std::string& deletedAt = "2026-01-05T09:00:00.000Z") {
    for (const auto& id : ids) {
      // The table name is spliced into the SQL text while the values are bound, so it must be a
      // literal table name. Every id gets the same deletedAt and group.
      db.execute("UPDATE " + table + " SET deleted_at = ?, trash_group_id = ? WHERE id = ?", {deletedAt, group, id});
    }
  }

  void addArea(const std::string& id) {
    db.areas().insert(AreasCompanion::insert({.id = id,
                                              .accessScopeId = kScope,
                                              .userId = kScope,
                                              .title = id,
                                              .status = AreaStatus::active,
                                              .sortKey = id,
                                              .createdAt = "c",
                                              .updatedAt = "u"}));
  }

  void addSmartList(const std::string& id) {
    db.smartLists().insert(
        SmartListsCompanion::insert({.id = id, .userId = kScope, .title = id, .createdAt = "c", .updatedAt = "u"}));
  }

  // Returns the number of rows the query yields.
  std::size_t count(const std::string& sql, const SqlArgs& args = {}) { return db.select(sql, args).size(); }

  RecentlyDeletedRepositoryImpl recentlyDeleted{db, LocalTaskScope{kScope, kScope}, clocks()};
};

}  // namespace velmo::testing
