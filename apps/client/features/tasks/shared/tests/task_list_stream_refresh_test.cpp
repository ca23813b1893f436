// A list page's retry refreshes its own task stream only.

#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/data/repositories/repository_providers.h"
#include "velmo/task_list_shared/providers/task_list_stream_refresh.h"

namespace velmo {
namespace {

// Checks that invalidating one list's task stream reloads that stream alone, on one manual
// scheduler that runs both storage and application turns. The test opens an in-memory database
// with account repositories, renames the tasks table away so every watched stream settles on an
// error, then restores it. It then invalidates anytime and later the nullopt id, and after each
// runPending checks which of the three listened values has recovered.
TEST(TaskListStreamRefreshTest, RetryingOneListRefreshesOnlyItsStream) {
  // Storage and application turns on one manual scheduler, on this thread.
  ManualScheduler turns;
  // Set inside the storage open callback, so it stays null until the first runPending runs that
  // callback.
  LocalDatabase* database = nullptr;
  LocalDataStorage storage(turns, turns, [&] {
    // The fixed clock gives the same day the container's calendar day is set to below.
    const UtcClock clock = [] { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; };
    auto opened = std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), clock);
    opened->open();
    auto core = openLocalDataCore(std::move(opened), turns);
    openAccountRepositories(*core, LocalTaskScope{"account-1", "account-1"}, RepositoryClocks::system());
    database = core->database.get();
    return core;
  });
  // Runs the open, so database is set before the container is built and the table is renamed.
  turns.runPending();
  ProviderContainer container({
      ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::string("account-1"))),
      ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage)),
      ProviderContainer::overrideWith(localCalendarDayProvider.withValue(CalendarDay{std::chrono::year{2026} / 1 / 5})),
  });
  // Every list fails to load while its table is out of reach.
  database->execute("ALTER TABLE tasks RENAME TO tasks_away");
  AsyncValue<TaskList> inbox = AsyncLoading{};
  AsyncValue<TaskList> anytime = AsyncLoading{};
  AsyncValue<TaskList> someday = AsyncLoading{};
  // Reads the current value first, then keeps latest up to date through the listener; each
  // returned handle is kept in a local for the rest of the test.
  auto watching = [&](const Provider<AsyncValue<TaskList>>& provider, AsyncValue<TaskList>& latest) {
    latest = container.read(provider);
    return container.listen<AsyncValue<TaskList>>(provider, [&latest](const auto& value) { latest = value; });
  };
  auto inboxPage = watching(inboxTasksStreamProvider, inbox);
  auto anytimePage = watching(systemListTasksStreamProvider(SystemTaskListId::anytime), anytime);
  auto somedayPage = watching(systemListTasksStreamProvider(SystemTaskListId::someday), someday);
  // Each stream runs its query against the renamed table and settles on an error.
  turns.runPending();
  ASSERT_TRUE(std::holds_alternative<AsyncError>(anytime));
  // The table is back, but no stream loads again until it is invalidated.
  database->execute("ALTER TABLE tasks_away RENAME TO tasks");

  invalidateTaskListTasksStream(container, SystemTaskListId::anytime);
  turns.runPending();
  EXPECT_TRUE(valueOf(anytime));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(inbox));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(someday));

  // The nullopt id reloads the inbox stream, while someday still holds its error.
  invalidateTaskListTasksStream(container, std::nullopt);
  turns.runPending();
  EXPECT_TRUE(valueOf(inbox));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(someday));
}

}  // namespace
}  // namespace velmo
