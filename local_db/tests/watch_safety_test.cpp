// Watches cannot hurt their writer: a throwing subscriber, a subscriber that
// writes from its callback, a database that goes away.

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "test_database.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using testing::newTask;
using testing::openMemoryDatabase;

// Collects what subscribers throw instead of printing it.
struct ReportedErrors {
  // Filled in the order the reporter is called, so tests can check the order of failures.
  std::vector<std::string> messages;
  // The reporter receives an exception_ptr; rethrowing it is the only way to reach what(), and
  // only std::exception types are caught here.
  ScopedErrorReporter reporter{[this](std::exception_ptr error, std::string_view) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      messages.emplace_back(e.what());
    }
  }};
};

TEST(WatchSafetyTest, AThrowingSubscriberFailsNeitherTheWriteNorTheOtherSubscribers) {
  auto db = openMemoryDatabase();
  ReportedErrors reported;
  int quietValues = 0;
  // Throws only for non-empty results, so the first delivery made during subscribe, on an empty
  // table, succeeds.
  auto throwing = db->watch("SELECT id FROM tasks").subscribe([](const SqlRows& rows) {
    if (!rows.empty()) throw std::runtime_error("subscriber bug");
  });
  auto quiet = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) { ++quietValues; });
  auto updates = db->tableUpdates().subscribe([](const TableUpdate&) { throw std::runtime_error("listener bug"); });

  EXPECT_NO_THROW(db->tasks().insert(newTask("t1")));
  EXPECT_NO_THROW(db->transaction([&] { db->tasks().insert(newTask("t2")); }));
  // One value on subscribe and one per commit; the insert inside the transaction is delivered
  // once, after it commits.
  EXPECT_EQ(quietValues, 3);
  // Each write reports the watch subscriber's error before the table-update listener's, and both
  // writes report both.
  EXPECT_EQ(reported.messages,
            (std::vector<std::string>{"subscriber bug", "listener bug", "subscriber bug", "listener bug"}));
}

TEST(WatchSafetyTest, ASubscriptionWhoseFirstDeliveryThrowsLeavesNothingRegistered) {
  auto db = openMemoryDatabase();
  ReportedErrors reported;
  int calls = 0;
  {
    // The first value is delivered during subscribe and throws; the subscription then ends with
    // this block, so the later insert does not call it and only one error is reported.
    auto subscription = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) {
      ++calls;
      throw std::runtime_error("first value refused");
    });
  }
  db->tasks().insert(newTask("t1"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(reported.messages.size(), 1u);
}

TEST(WatchSafetyTest, ASubscriberWritingFromItsFirstValueIsNotReEntered) {
  auto db = openMemoryDatabase();
  int depth = 0;
  int deepest = 0;
  std::vector<std::size_t> seen;
  // The insert made from the first value is delivered after this callback returns, not inside it,
  // so depth never exceeds 1 and the sizes arrive as 0 then 1.
  auto subscription = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows& rows) {
    ++depth;
    deepest = std::max(deepest, depth);
    seen.push_back(rows.size());
    if (seen.size() == 1) db->tasks().insert(newTask("from the first value"));
    --depth;
  });
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1}));  // the write still reaches it, afterwards
}

TEST(WatchSafetyTest, ASubscriptionMadeFromACallbackStartsAfterIt) {
  auto db = openMemoryDatabase();
  std::vector<std::string> order;
  Subscription inner;
  auto outer = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) {
    order.emplace_back("outer");
    if (!inner.active()) {
      // inner lives outside the callback so it outlives it, and the active() check keeps later
      // outer calls from subscribing again; the new subscription's first value is delivered only
      // after the outer callback returns.
      inner = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) { order.emplace_back("inner"); });
      order.emplace_back("outer returns");
    }
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "outer returns", "inner"}));
}

TEST(WatchSafetyTest, ADestroyedDatabaseEndsItsStreamsWithoutTouchingFreedMemory) {
  auto db = openMemoryDatabase();
  // The stream is kept past the database; cancelling and subscribing after db.reset() deliver
  // nothing, so values stays at the one delivery made before the reset.
  const Observable<SqlRows> stream = db->watch("SELECT id FROM tasks");
  int values = 0;
  auto subscription = stream.subscribe([&](const SqlRows&) { ++values; });
  db.reset();
  subscription.cancel();
  auto late = stream.subscribe([&](const SqlRows&) { ++values; });
  EXPECT_EQ(values, 1);
}

}  // namespace
}  // namespace velmo

#include "velmo/base/manual_scheduler.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

TEST(AnnouncementTest, CommitsBeforeThePostedAnnouncementAreAnnouncedOnce) {
  auto db = testing::openMemoryDatabase();
  ManualScheduler storage;
  // With a manual scheduler, deliveries wait for runPending, so the three commits produce one
  // watch value and one TableUpdate naming both written tables, after the synchronous first value.
  db->announceOn(&storage);
  std::vector<std::size_t> counts;
  std::vector<TableUpdate> updates;
  auto watch = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows& rows) { counts.push_back(rows.size()); });
  auto tables = db->tableUpdates().subscribe([&](const TableUpdate& update) { updates.push_back(update); });
  db->tasks().insert(testing::newTask("t1"));
  db->tasks().insert(testing::newTask("t2"));
  db->taskChecklistItems().insert(testing::newChecklistItem("c1", "t1"));
  EXPECT_EQ(counts, std::vector<std::size_t>{0});
  storage.runPending();
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(updates, (std::vector<TableUpdate>{{"task_checklist_items", "tasks"}}));
}

TEST(AnnouncementTest, AnInlineSchedulerAnnouncesAtOnce) {
  auto db = testing::openMemoryDatabase();
  // An inline scheduler delivers at commit time; the insert made from the first value yields 1,
  // then the insert of t2 yields 2.
  InlineScheduler storage;
  db->announceOn(&storage);
  std::vector<std::size_t> counts;
  auto watch = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows& rows) {
    counts.push_back(rows.size());
    if (counts.size() == 1) db->tasks().insert(testing::newTask("from the first value"));
  });
  db->tasks().insert(testing::newTask("t2"));
  EXPECT_EQ(counts, (std::vector<std::size_t>{0, 1, 2}));
}

#ifndef NDEBUG
// Only in debug builds: a connection used from a thread that does not own it aborts with this
// message.
TEST(ConnectionThreadDeathTest, UseFromAnotherThreadStopsTheProgram) {
  auto connection = SqliteConnection::open(":memory:");
  EXPECT_DEATH(std::thread([&] { connection->execute("SELECT 1"); }).join(), "thread that does not own it");
}
#endif

TEST(ConnectionThreadTest, TheThreadThatAdoptsTheConnectionMayUseIt) {
  auto connection = SqliteConnection::open(":memory:");
  std::thread([&] {
    // Adopting moves ownership to the calling thread, so its queries pass the owner check.
    connection->adoptCurrentThread();
    EXPECT_EQ(connection->select("SELECT 7").at(0)[0].integer(), 7);
  }).join();
  // Takes the connection back for the main thread, where it is destroyed.
  connection->adoptCurrentThread();
}

}  // namespace
}  // namespace velmo
