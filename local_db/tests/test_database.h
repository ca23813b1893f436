/*
 * Shared helpers that open a ready in-memory LocalDatabase with a fixed clock and build complete
 * insert companions for a task and a checklist item. Every caller gets its own database, so tests
 * share no state.
 */
#pragma once

#include <memory>

#include "velmo/local_db/local_database.h"

namespace velmo::testing {

// Midnight UTC on 2026-01-05, matching the timestamp strings the builders write.
inline Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

// The hook defaults to empty; open() runs before the pointer is returned, so callers never see an
// unopened database.
inline std::unique_ptr<LocalDatabase> openMemoryDatabase(LocalDatabase::RawTableSyncHook hook = {}) {
  // The clock always returns the same instant, so any time the database stamps is predictable.
  auto database = std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), [] { return fixedInstant(); },
                                                  std::move(hook));
  database->open();
  return database;
}

// A tasks row with every required column, as a fresh Inbox task.
inline TasksCompanion newTask(std::string id, std::string title = "Pay rent") {
  return TasksCompanion::insert({
      .id = std::move(id),
      .accessScopeId = "user-1",
      .userId = "user-1",
      .title = std::move(title),
      .status = TaskStatus::active,
      .homeType = TaskHomeType::inbox,
      .whenKind = TaskWhenKind::anytime,
      .whenSlot = TaskWhenSlot::day,
      .sortKey = "5",
      .createdAt = "2026-01-05T00:00:00.000Z",
      .updatedAt = "2026-01-05T00:00:00.000Z",
  });
}

// The task id is not checked against the tasks table by the builder; callers pass the id of a task
// they inserted.
inline TaskChecklistItemsCompanion newChecklistItem(std::string id, std::string taskId) {
  return TaskChecklistItemsCompanion::insert({
      .id = std::move(id),
      .accessScopeId = "user-1",
      .userId = "user-1",
      .taskId = std::move(taskId),
      .title = "Milk",
      .sortKey = "5",
      .createdAt = "2026-01-05T00:00:00.000Z",
      .updatedAt = "2026-01-05T00:00:00.000Z",
  });
}

}  // namespace velmo::testing
