/*
 * Tests the change source over the local upload queue. nextTransaction gives the oldest queued
 * transaction without removing it, complete removes that transaction, and pendingCount counts
 * single queued changes rather than transactions. Each test opens a fresh synced test database.
 */
#include <gtest/gtest.h>

#include "synced_test_database.h"
#include "velmo/sync_engine/client_change.h"

namespace velmo {
namespace {

using Op = ClientChangeOperation;
using nlohmann::json;

Instant fixedInstant() { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; }

class ClientChangeSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> db = testing::openSyncedTestDatabase(fixedInstant);
  PowerSyncClientChangeSource source{*db};
};

TEST_F(ClientChangeSourceTest, AnEmptyQueueHasNoTransaction) {
  EXPECT_EQ(source.nextTransaction(), std::nullopt);
  EXPECT_EQ(source.pendingCount(), 0);
}

TEST_F(ClientChangeSourceTest, TransactionsLeaveOneAtATimeInQueueOrder) {
  // The insert and update share one transaction and the delete runs alone, so three queued changes
  // make two transactions.
  db->transaction([&] {
    testing::insertTask(*db, "t1", "Pay rent");
    db->execute("UPDATE tasks SET title = 'Pay the rent' WHERE id = 't1'");
  });
  db->execute("DELETE FROM tasks WHERE id = 't1'");
  EXPECT_EQ(source.pendingCount(), 3);

  auto first = source.nextTransaction();
  ASSERT_TRUE(first);
  ASSERT_EQ(first->changes.size(), 2u);
  EXPECT_EQ(first->changes[0].operation, Op::put);
  EXPECT_EQ(first->changes[0].table, "tasks");
  EXPECT_EQ(first->changes[0].id, "t1");
  EXPECT_EQ(first->changes[0].data.at("title"), "Pay rent");
  // An update is queued as a patch holding only the changed column.
  EXPECT_EQ(first->changes[1].operation, Op::patch);
  EXPECT_EQ(first->changes[1].data, (json{{"title", "Pay the rent"}}));
  // Asking again before completing gives the same transaction.
  EXPECT_EQ(source.nextTransaction()->lastEntryId, first->lastEntryId);

  // Completing removes both changes of the first transaction, leaving only the delete.
  source.complete(*first);
  EXPECT_EQ(source.pendingCount(), 1);
  auto second = source.nextTransaction();
  ASSERT_TRUE(second);
  ASSERT_EQ(second->changes.size(), 1u);
  EXPECT_EQ(second->changes[0].operation, Op::del);
  // A delete carries no values, and its upload entry leaves "data" out.
  EXPECT_EQ(second->changes[0].data, json::object());
  EXPECT_EQ(second->changes[0].toJson().dump(), R"({"op":"DELETE","table":"tasks","id":"t1"})");

  source.complete(*second);
  EXPECT_EQ(source.nextTransaction(), std::nullopt);
}

}  // namespace
}  // namespace velmo
