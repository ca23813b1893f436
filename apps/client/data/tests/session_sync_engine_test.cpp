/*
 * Checks the account-facing sync engine wrapper against a real PowerSync local store over an
 * in-memory synced database, with one work loop driving every callback. A plain SQL insert into
 * tasks must show as one pending change. Clearing local data inside an exclusive turn must then
 * bring the count to zero and empty the table itself.
 */
#include "velmo/data/account/session_sync_engine.h"

#include <gtest/gtest.h>

#include "velmo/sync_engine/sync_engine.h"
#include "velmo/sync_engine/sync_local_store.h"
#include "velmo/sync_engine/synced_database.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

// A fixed clock, so the timestamps the database writes do not depend on when the test runs.
Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 3 / 4}}; }

// The account session's view of the real engine, over a real synced
// database: what a local write queues and what a cleared turn removes.
TEST(SessionSyncEngineTest, CountsQueuedChangesAndClearsThemInAnExclusiveTurn) {
  testing::WorkLoop loop;
  auto database = openSyncedDatabase(":memory:", fixedInstant);
  auto store = std::make_shared<PowerSyncLocalStore>(
      PowerSyncLocalStore::Options{*database, loop, loop, nullptr, nullptr, {}, std::chrono::milliseconds(5000)});
  auto engine = sessionSyncEngine(std::make_shared<PowerSyncSyncEngine>(store, std::nullopt));
  const auto pending = [&] {
    return loop.await<AccountOutcome<std::int64_t>>([&](auto done) { engine->pendingChangeCount(done); });
  };

  // A plain local write through the synced database is enough to queue an upload, so no engine
  // call is needed to make the count 1.
  database->execute(
      "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, sort_key, "
      "created_at, updated_at) VALUES ('t', 'u', 'u', 'Task', 'active', 'inbox', 'anytime', 'day', '5', 'c', 'u')");
  auto before = pending();
  // The result is checked twice: once that an answer arrived, and once that it holds a value
  // rather than an error.
  ASSERT_TRUE(before && *before);
  EXPECT_EQ(**before, 1);

  // The clearing runs inside the turn the engine grants, and the outer completion fires only after
  // the turn's own finished callback.
  auto cleared = loop.await<AccountOutcome<void>>([&](auto done) {
    engine->exclusive([](SyncEngineTurnControl& turn, Completion finished) { turn.clearLocalData(finished); }, done);
  });
  ASSERT_TRUE(cleared && *cleared);
  auto after = pending();
  ASSERT_TRUE(after && *after);
  EXPECT_EQ(**after, 0);
  // Clearing removes the synced rows themselves, not only the queue of changes.
  EXPECT_TRUE(database->select("SELECT 1 FROM tasks").empty());
}

}  // namespace
}  // namespace velmo
