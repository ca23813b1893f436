// Watches cannot hurt their writer: a throwing subscriber, a subscriber that
// writes from its callback, a database that goes away.

#include <gtest/gtest.h>

#include <stdexcept>

#include "test_database.h"
#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using testing::newTask;
using testing::openMemoryDatabase;

// Collects what subscribers throw instead of printing it.
struct ReportedErrors {
  std::vector<std::string> messages;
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
  auto throwing = db->watch("SELECT id FROM tasks").subscribe([](const SqlRows& rows) {
    if (!rows.empty()) throw std::runtime_error("subscriber bug");
  });
  auto quiet = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) { ++quietValues; });
  auto updates = db->tableUpdates().subscribe([](const TableUpdate&) { throw std::runtime_error("listener bug"); });

  EXPECT_NO_THROW(db->tasks().insert(newTask("t1")));
  EXPECT_NO_THROW(db->transaction([&] { db->tasks().insert(newTask("t2")); }));
  EXPECT_EQ(quietValues, 3);
  EXPECT_EQ(reported.messages,
            (std::vector<std::string>{"subscriber bug", "listener bug", "subscriber bug", "listener bug"}));
}

TEST(WatchSafetyTest, ASubscriptionWhoseFirstDeliveryThrowsLeavesNothingRegistered) {
  auto db = openMemoryDatabase();
  ReportedErrors reported;
  int calls = 0;
  {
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
      inner = db->watch("SELECT id FROM tasks").subscribe([&](const SqlRows&) { order.emplace_back("inner"); });
      order.emplace_back("outer returns");
    }
  });
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "outer returns", "inner"}));
}

TEST(WatchSafetyTest, ADestroyedDatabaseEndsItsStreamsWithoutTouchingFreedMemory) {
  auto db = openMemoryDatabase();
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
