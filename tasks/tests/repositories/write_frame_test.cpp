/*
 * Exercises the repository's runWrite frame over the fixture database: any failure thrown inside a
 * job comes back as the error side of the returned value and does not escape. A failed write rolls
 * back, and table-update subscribers run only after the queue has stopped. Writes of one database
 * share one SerializedWriteQueue. The file also pins how nextSortKey keeps rising when the clock
 * stalls or goes back, and how distinctIds drops repeats.
 */
#include <gtest/gtest.h>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::RepositoryFixture;

class WriteFrameTest : public RepositoryFixture {};

TEST_F(WriteFrameTest, FailuresReachTheirOwnCallerAndTheNextJobStillRuns) {
  // An exception that is not a TaskFailureException is reported as a TaskStorageFailure.
  const auto broken = repository.runWrite([]() -> int { throw std::runtime_error("disk on fire"); });
  ASSERT_FALSE(broken.has_value());
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(broken.error()));

  // The earlier failure does not block the queue, and a successful job's return value is passed
  // through.
  const auto next = repository.runWrite([&] {
    db.tasks().insert(taskRow("t1"));
    return 7;
  });
  EXPECT_EQ(next, 7);

  // Validation failures keep their kind, and toString renders them as "Kind: message".
  const auto transition = repository.runWrite([] { assertTaskCompletionTransition(TaskStatus::canceled); });
  ASSERT_FALSE(transition.has_value());
  EXPECT_EQ(toString(transition.error()), "TaskValidationFailure: Only active Tasks can be completed.");

  const TaskFailure notFound = TaskNotFoundFailure{"task", "42"};
  // A TaskFailureException hands its own failure back unchanged, so the two compare equal.
  const auto missing = repository.runWrite([&] { throw TaskFailureException(notFound); });
  EXPECT_EQ(missing.error(), notFound);
}

TEST_F(WriteFrameTest, AFailedWriteLeavesNothingBehind) {
  const auto result = repository.runWrite([&] {
    // The exception escapes the transaction, so the inserted row is rolled back.
    db.transaction([&] {
      db.tasks().insert(taskRow("t1"));
      throw TaskFailureException(TaskValidationFailure{"Title cannot be empty."});
    });
  });
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(repository.readTaskRow("t1").has_value());
}

TEST_F(WriteFrameTest, SubscribersHearOfAWriteAfterItAndMayWriteThemselves) {
  int runningWhenHeard = 0;
  int heard = 0;
  // The guard on heard == 1 lets only the first notice start a write; that write's own notice
  // brings heard to 2 and stops there.
  auto subscription = db.tableUpdates().subscribe([&](const TableUpdate&) {
    ++heard;
    // isRunning counts as 0 or 1, so a total of 0 shows the queue was idle at every notice.
    runningWhenHeard += SerializedWriteQueue::forOwner(db)->isRunning();
    if (heard == 1) {
      const auto reaction = repository.runWrite([&] { db.tasks().insert(taskRow("reaction")); });
      EXPECT_TRUE(reaction.has_value());
    }
  });
  ASSERT_TRUE(repository.runWrite([&] { db.tasks().insert(taskRow("t1")); }).has_value());
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(runningWhenHeard, 0);
}

TEST_F(WriteFrameTest, RepositoriesOfOneDatabaseShareItsQueue) {
  TaskRepositoryImpl other(db, LocalTaskScope{"user-1", "user-1"}, clocks());
  LocalDatabase elsewhere(SqliteConnection::open(":memory:"), clock.asClock());
  // Building a second repository on db still yields db's one queue, and a separate database gets a
  // queue of its own.
  EXPECT_EQ(SerializedWriteQueue::forOwner(db), SerializedWriteQueue::forOwner(db));
  EXPECT_NE(SerializedWriteQueue::forOwner(db), SerializedWriteQueue::forOwner(elsewhere));
}

TEST_F(WriteFrameTest, QueueingFromInsideAWriteFailsLoudly) {
#ifndef NDEBUG
  // In debug builds a nested runWrite aborts with a message containing "InWrite".
  EXPECT_DEATH(
      {
        (void)repository.runWrite([&] { (void)repository.runWrite([] {}); });
      },
      "InWrite");
#else
  const auto outer = repository.runWrite([&] {
    // In release builds the inner call returns an error, which is rethrown so the outer write
    // fails as well.
    const auto inner = repository.runWrite([] {});
    if (!inner) throw TaskFailureException(inner.error());
  });
  EXPECT_FALSE(outer.has_value());
#endif
}

TEST_F(WriteFrameTest, SortKeysKeepRisingWhenTheClockStandsStillOrGoesBack) {
  clock.set(Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}});
  // Each second of clock time moves the key by 1,000,000; while the clock has not passed the last
  // key, the next key is the last plus one.
  EXPECT_EQ(repository.nextSortKey(), "1767571200000000");
  EXPECT_EQ(repository.nextSortKey(), "1767571200000001");
  clock.advance(-std::chrono::seconds{5});
  EXPECT_EQ(repository.nextSortKey(), "1767571200000002");
  clock.advance(std::chrono::seconds{10});
  EXPECT_EQ(repository.nextSortKey(), "1767571205000000");

  // The last-key floor belongs to each repository, so a fresh one starts from the clock value
  // already handed out above.
  TaskRepositoryImpl fresh(db, LocalTaskScope{"user-1", "user-1"}, clocks());
  EXPECT_EQ(fresh.nextSortKey(), "1767571205000000");
}

TEST_F(WriteFrameTest, IdsLoseRepeatsKeepingFirstOccurrences) {
  EXPECT_EQ(TaskRepositoryImpl::distinctIds({"a", "b", "a", "c", "b"}), (std::vector<std::string>{"a", "b", "c"}));
  // The fixture clock starts on the same day that the sort-key test sets.
  EXPECT_EQ(repository.today(), std::chrono::year{2026} / 1 / 5);
}

}  // namespace
}  // namespace velmo
