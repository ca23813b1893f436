// The data core on its storage thread, reached from another thread through the facade.

#include <gtest/gtest.h>

#include <future>

#include "repository_fixture.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"
#include "velmo/tasks/repositories/local_data_core.h"
#include "velmo/tasks/repositories/serialized_write_queue.h"

namespace velmo {
namespace {

using enum SystemTaskListId;
using testing::kScope;
using testing::RepositoryFixture;

// Adds nothing to RepositoryFixture; the tests below use its db and repository members directly.
class DataCoreThreadsTest : public RepositoryFixture {};

// Three committed writes while announcements wait on a ManualScheduler: one delivery at subscribe,
// then exactly one more once the scheduler runs, so the burst collapses into a single refresh.
TEST_F(DataCoreThreadsTest, ABurstOfWritesRefreshesEachListOnce) {
  ManualScheduler storage;
  // Change announcements now go through this scheduler, so subscribers hear nothing until
  // runPending is called.
  db.announceOn(&storage);
  int refreshes = 0;
  auto s = repository.watchSystemTaskListTasks(anytime).subscribe([&](const TaskList&) { ++refreshes; });
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(repository.runWrite([&] { db.tasks().insert(taskRow("t" + std::to_string(i))); }));
  }
  // All three writes have committed, but their announcements are still queued on the scheduler.
  EXPECT_EQ(refreshes, 1);
  storage.runPending();
  EXPECT_EQ(refreshes, 2);
}

// A subscription outlives the repository that made it; closing the database and then cancelling
// must not touch state the repository owned.
TEST_F(DataCoreThreadsTest, ClosingTheDatabaseWhileAListOutlivesItsRepository) {
  addTask(taskRow("t1"));
  std::size_t delivered = 0;
  Subscription list;
  {
    TaskRepositoryImpl shortLived(db, LocalTaskScope{kScope, kScope}, clocks());
    list = shortLived.watchSystemTaskListTasks(anytime).subscribe([&](const TaskList& tasks) { delivered = tasks.size(); });
  }
  // The first list arrived during subscribe and held the one task added above.
  EXPECT_EQ(delivered, 1u);
  // The list's watch is the last thing holding its task cache, which watches too.
  db.close();
  // Cancelling after the close is the order under test; the test has no further checks, so it
  // passes as long as neither call fails.
  list.cancel();
}

// A queue belongs to the database it was made for; a new database, even one built at a reused
// address, must get a fresh queue.
TEST(SerializedWriteQueueTest, EachDatabaseOwnsItsOwnQueue) {
  auto open = [] { return std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), [] { return Instant{}; }); };
  auto first = open();
  const auto queue = SerializedWriteQueue::forOwner(*first);
  // Asking again for the same owner returns the very same queue.
  EXPECT_EQ(SerializedWriteQueue::forOwner(*first), queue);
  first.reset();
  // Made where the first one was, most likely: it must not find the old queue.
  auto second = open();
  EXPECT_NE(SerializedWriteQueue::forOwner(*second), queue);
}

// Two worker threads: the facade opens the core on the storage thread, the UI thread subscribes
// and writes through it, and the titles come back on the UI thread.
TEST(DataCoreOnItsThreadTest, WritesAndSnapshotsTravelBetweenTheThreads) {
  const Instant now = Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}};
  RepositoryClocks clocks{[now] { return now; }, [] { return LocalDateTime{std::chrono::local_days{std::chrono::year{2026} / 1 / 5}}; }};
  // The storage thread goes first: work it still has may post to the UI
  // thread, which must outlive it.
  WorkerThread ui;
  WorkerThread storage;
  // Carries the titles of the first non-empty list from the UI thread to the test thread.
  std::promise<std::vector<std::string>> seen;
  std::thread::id deliveredOn;
  Subscription subscription;
  {
    // The factory is run by the facade; it opens an in-memory core bound to the storage thread,
    // using the fixed clocks above.
    StorageFacade<LocalDataCore> facade(storage, ui, [&] {
      return openLocalDataCore(":memory:", storage, LocalTaskScope{kScope, kScope}, clocks);
    });
    ui.post([&] {
      subscription = facade.watch<TaskList>(
          [](LocalDataCore& core) { return core.tasks->watchAllTasks(); },
          [&](std::shared_ptr<const TaskList> list) {
            // Skips the initial empty list, so the promise is set with the written row; a
            // promise's value can be set only once.
            if (list->empty()) return;
            deliveredOn = std::this_thread::get_id();
            std::vector<std::string> titles;
            for (const auto& task : *list) titles.push_back(task->title);
            seen.set_value(titles);
          });
      // The first lambda runs against the core on the storage thread; its outcome is handed to the
      // second.
      facade.run([](LocalDataCore& core) {
        return core.tasks->runWrite([&] {
          core.database->execute(
              "INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, "
              "sort_key, created_at, updated_at) VALUES ('t1', ?, ?, 'written', 'active', 'inbox', 'anytime', 'day', "
              "'1', 'c', 'u')",
              {kScope, kScope});
        });
      }, [](std::expected<Result<void, TaskFailure>, std::exception_ptr> answer) {
        // The outer expected carries an exception thrown on the storage side, the inner Result the
        // write's own failure; both must hold a value.
        EXPECT_TRUE(answer.has_value() && answer->has_value());
      });
    });
    EXPECT_EQ(seen.get_future().get(), std::vector<std::string>{"written"});
    std::promise<void> cancelled;
    // Cancels on the UI thread, where the subscription was made, and waits for it before the
    // facade leaves scope.
    ui.post([&] {
      subscription.cancel();
      cancelled.set_value();
    });
    cancelled.get_future().wait();
  }
  // The UI thread's id is fetched by posting to it, then compared with the id recorded at
  // delivery.
  EXPECT_EQ(deliveredOn, [&] {
    std::promise<std::thread::id> id;
    ui.post([&] { id.set_value(std::this_thread::get_id()); });
    return id.get_future().get();
  }());
}

}  // namespace
}  // namespace velmo
