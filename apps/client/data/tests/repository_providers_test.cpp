#include <gtest/gtest.h>

#include "velmo/base/errors.h"
#include "velmo/data/repositories/repository_providers.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr const char* kAccount = "account-1";

class RepositoryProvidersTest : public ::testing::Test {
 protected:
  RepositoryProvidersTest() { database->open(); }

  std::shared_ptr<LocalDatabase> openDatabase() {
    return std::make_shared<LocalDatabase>(SqliteConnection::open(":memory:"), clock.asClock());
  }

  // A container with an open account over the test database and a fixed clock.
  std::unique_ptr<ProviderContainer> openAccount() {
    return std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
        ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::string(kAccount))),
        ProviderContainer::overrideWith(localDatabaseProvider.withBody([this](ProviderRef& ref) {
          ref.watch(localTaskScopeProvider);
          return database;
        })),
        ProviderContainer::overrideWith(utcClockProvider.withValue(clock.asClock())),
        ProviderContainer::overrideWith(localCalendarDayProvider.withValue(CalendarDay{2026y / 1 / 5}))});
  }

  void addTask(const std::string& id, const std::string& whenOn) {
    database->tasks().insert(TasksCompanion::insert({.id = id,
                                                     .accessScopeId = kAccount,
                                                     .userId = kAccount,
                                                     .title = id,
                                                     .status = TaskStatus::active,
                                                     .homeType = TaskHomeType::none,
                                                     .whenKind = TaskWhenKind::date,
                                                     .whenOn = std::optional<std::string>(whenOn),
                                                     .whenSlot = TaskWhenSlot::day,
                                                     .sortKey = "1",
                                                     .createdAt = "2026-01-01T00:00:00.000Z",
                                                     .updatedAt = "2026-01-01T00:00:00.000Z"}));
  }

  static std::vector<std::string> ids(const AsyncValue<TaskList>& state) {
    std::vector<std::string> result;
    if (const auto* list = valueOf(state)) {
      for (const auto& task : *list) result.push_back(task->id);
    }
    return result;
  }

  ManualUtcClock clock{sys_days{2026y / 1 / 5} + hours{9}};
  std::shared_ptr<LocalDatabase> database = openDatabase();
};

TEST_F(RepositoryProvidersTest, WithoutAnOpenAccountRepositoriesAndStreamsFail) {
  ProviderContainer container;
  try {
    container.read(taskRepositoryProvider);
    FAIL() << "no account is open";
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "An open account is required for local data.");
  }
  const auto state = container.read(tagsStreamProvider);
  EXPECT_TRUE(std::holds_alternative<AsyncError>(state));
}

TEST_F(RepositoryProvidersTest, OneStreamPerProjectIdDroppedWhenItsPageIsLeft) {
  EXPECT_EQ(projectTasksStreamProvider("p"), projectTasksStreamProvider("p"));
  EXPECT_FALSE(projectTasksStreamProvider("p") == projectTasksStreamProvider("q"));
  EXPECT_EQ(projectTasksStreamProvider("p").name(), "projectTasksStreamProvider(p)");

  auto container = openAccount();
  auto page = container->listen<AsyncValue<TaskList>>(projectTasksStreamProvider("p"), [](const auto&) {});
  auto again = container->listen<AsyncValue<TaskList>>(projectTasksStreamProvider("p"), [](const auto&) {});
  auto today = container->listen<AsyncValue<TaskList>>(systemListTasksStreamProvider(SystemTaskListId::today),
                                                       [](const auto&) {});
  page.cancel();
  again.cancel();
  today.cancel();
  EXPECT_FALSE(container->holds("projectTasksStreamProvider(p)"));
  EXPECT_TRUE(container->holds("systemListTasksStreamProvider(today)"));
}

TEST_F(RepositoryProvidersTest, ANewDayRebuildsTodayButNotATaskStream) {
  addTask("monday", "2026-01-05");
  addTask("tuesday", "2026-01-06");
  auto container = openAccount();
  AsyncValue<TaskList> today;
  auto todayList = container->listen<AsyncValue<TaskList>>(
      systemListTasksStreamProvider(SystemTaskListId::today), [&](const AsyncValue<TaskList>& state) { today = state; },
      {});
  today = container->read(systemListTasksStreamProvider(SystemTaskListId::today));
  EXPECT_EQ(ids(today), (std::vector<std::string>{"monday"}));
  int editorUpdates = 0;
  auto editor = container->listen<AsyncValue<std::optional<Task>>>(taskByIdStreamProvider("tuesday"),
                                                                   [&](const auto&) { ++editorUpdates; });
  const auto repository = container->read(taskRepositoryProvider);

  container->set(localCalendarDayProvider, CalendarDay{2026y / 1 / 6});
  EXPECT_EQ(ids(today), (std::vector<std::string>{"tuesday", "monday"}));
  EXPECT_EQ(editorUpdates, 0);
  EXPECT_EQ(container->read(taskRepositoryProvider), repository) << "repositories do not follow the day";
}

TEST_F(RepositoryProvidersTest, AnotherAccountRebuildsTheRepositories) {
  auto container = std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
      ProviderContainer::overrideWith(localDatabaseProvider.withBody([this](ProviderRef& ref) {
        ref.watch(localTaskScopeProvider);
        return database;
      }))});
  EXPECT_THROW(container->read(tagsRepositoryProvider), StateError);
  container->set(openAccountIdProvider, std::optional<std::string>(kAccount));
  const auto first = container->read(tagsRepositoryProvider);
  ASSERT_TRUE(first);
  container->set(openAccountIdProvider, std::optional<std::string>("account-2"));
  EXPECT_NE(container->read(tagsRepositoryProvider), first);
}

TEST_F(RepositoryProvidersTest, TheInboxKeepsTasksFinishedTodayWhenAskedTo) {
  database->tasks().insert(TasksCompanion::insert({.id = "done",
                                                   .accessScopeId = kAccount,
                                                   .userId = kAccount,
                                                   .title = "done",
                                                   .status = TaskStatus::completed,
                                                   .completedAt = std::optional<std::string>("2026-01-05T08:00:00.000Z"),
                                                   .homeType = TaskHomeType::inbox,
                                                   .whenKind = TaskWhenKind::anytime,
                                                   .whenSlot = TaskWhenSlot::day,
                                                   .sortKey = "1",
                                                   .createdAt = "2026-01-01T00:00:00.000Z",
                                                   .updatedAt = "2026-01-01T00:00:00.000Z"}));
  auto container = openAccount();
  AsyncValue<TaskList> inbox;
  auto listening = container->listen<AsyncValue<TaskList>>(inboxTasksStreamProvider,
                                                           [&](const AsyncValue<TaskList>& state) { inbox = state; });
  inbox = container->read(inboxTasksStreamProvider);
  EXPECT_TRUE(ids(inbox).empty());
  container->set(completedTaskVisibilityProvider, CompletedTaskVisibility::untilEndOfDay);
  EXPECT_EQ(ids(inbox), (std::vector<std::string>{"done"}));
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(RepositoryClocksTest, TheLocalClockTakesTheContainersDayWhileItLives) {
  ManualUtcClock clock{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours{15}};
  std::function<LocalDateTime()> local;
  {
    ProviderContainer container({ProviderContainer::overrideWith(utcClockProvider.withValue(clock.asClock())),
                                 ProviderContainer::overrideWith(localCalendarDayProvider.withValue(
                                     CalendarDay{std::chrono::year{2026} / 2 / 28}))});
    const Provider<RepositoryClocks> clocks("clocks", [](ProviderRef& ref) { return repositoryClocks(ref); });
    local = container.read(clocks).local;
    EXPECT_EQ(local(), LocalDateTime{std::chrono::local_days{std::chrono::year{2026} / 2 / 28}.time_since_epoch()} +
                           std::chrono::hours{15});
  }
  EXPECT_EQ(local(), LocalDateTime{std::chrono::local_days{std::chrono::year{2026} / 3 / 1}.time_since_epoch()} +
                         std::chrono::hours{15});
}

}  // namespace
}  // namespace velmo
