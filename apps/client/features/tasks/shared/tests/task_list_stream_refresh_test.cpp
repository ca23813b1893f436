// A list page's retry refreshes its own task stream only.

#include <gtest/gtest.h>

#include "velmo/data/repositories/repository_providers.h"
#include "velmo/task_list_shared/providers/task_list_stream_refresh.h"

namespace velmo {
namespace {

TEST(TaskListStreamRefreshTest, RetryingOneListRefreshesOnlyItsStream) {
  auto database = std::make_shared<LocalDatabase>(SqliteConnection::open(":memory:"),
                                                  [] { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}}; });
  database->open();
  ProviderContainer container({
      ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::string("account-1"))),
      ProviderContainer::overrideWith(localDatabaseProvider.withBody([database](ProviderRef& ref) {
        ref.watch(localTaskScopeProvider);
        return database;
      })),
      ProviderContainer::overrideWith(localCalendarDayProvider.withValue(CalendarDay{std::chrono::year{2026} / 1 / 5})),
  });
  // Every list fails to load while its table is out of reach.
  database->execute("ALTER TABLE tasks RENAME TO tasks_away");
  AsyncValue<TaskList> inbox = AsyncLoading{};
  AsyncValue<TaskList> anytime = AsyncLoading{};
  AsyncValue<TaskList> someday = AsyncLoading{};
  auto watching = [&](const Provider<AsyncValue<TaskList>>& provider, AsyncValue<TaskList>& latest) {
    latest = container.read(provider);
    return container.listen<AsyncValue<TaskList>>(provider, [&latest](const auto& value) { latest = value; });
  };
  auto inboxPage = watching(inboxTasksStreamProvider, inbox);
  auto anytimePage = watching(systemListTasksStreamProvider(SystemTaskListId::anytime), anytime);
  auto somedayPage = watching(systemListTasksStreamProvider(SystemTaskListId::someday), someday);
  ASSERT_TRUE(std::holds_alternative<AsyncError>(anytime));
  database->execute("ALTER TABLE tasks_away RENAME TO tasks");

  invalidateTaskListTasksStream(container, SystemTaskListId::anytime);
  EXPECT_TRUE(valueOf(anytime));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(inbox));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(someday));

  invalidateTaskListTasksStream(container, std::nullopt);
  EXPECT_TRUE(valueOf(inbox));
  EXPECT_TRUE(std::holds_alternative<AsyncError>(someday));
}

}  // namespace
}  // namespace velmo
