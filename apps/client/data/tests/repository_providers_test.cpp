/*
 * Checks the repository stream providers through a ProviderContainer over ManualStorage, where
 * storage and application turns run only when the test calls run, and once over a real
 * StorageThread and WorkLoop. The tests show that streams fail without an open account's
 * repositories and that a family shares one stream per key, dropped when unheld. They also show
 * the today list following the overridden calendar day and the inbox keeping tasks completed today
 * on request. Finally, lists read on the storage thread reach the application thread and follow
 * its writes.
 */
#include <gtest/gtest.h>

#include <thread>

#include "manual_storage.h"
#include "velmo/base/errors.h"
#include "velmo/data/repositories/repository_providers.h"
#include "velmo/data/storage_thread.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "velmo/testing/temp_directory.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

using namespace std::chrono;

constexpr const char* kAccount = "account-1";

class RepositoryProvidersTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalDatabase> openDatabase() {
    auto opened = std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), clock.asClock());
    opened->open();
    return opened;
  }

  // A container with an open account over the test database and a fixed clock.
  std::unique_ptr<ProviderContainer> openAccount() {
    // Opens the account's repositories in storage before building the container, whose overrides
    // give the account id, the facade, the clock and a calendar day equal to the clock's day.
    storage.openAccount(kAccount, RepositoryClocks{clock.asClock(), [] { return LocalDateTime{}; }});
    return std::make_unique<ProviderContainer>(std::vector<ProviderContainer::Override>{
        ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::string(kAccount))),
        ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage.facade)),
        ProviderContainer::overrideWith(utcClockProvider.withValue(clock.asClock())),
        ProviderContainer::overrideWith(localCalendarDayProvider.withValue(CalendarDay{2026y / 1 / 5}))});
  }

  void addTask(const std::string& id, const std::string& whenOn) {
    // An active task scheduled for the date whenOn and owned by the test account.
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

  // Ids of a loaded list, in order; loading and error states give an empty vector.
  static std::vector<std::string> ids(const AsyncValue<TaskList>& state) {
    std::vector<std::string> result;
    if (const auto* list = valueOf(state)) {
      for (const auto& task : *list) result.push_back(task->id);
    }
    return result;
  }

  // 09:00 UTC on the same day as the calendar day that openAccount overrides.
  ManualUtcClock clock{sys_days{2026y / 1 / 5} + hours{9}};
  testing::ManualStorage storage{[this] { return openDatabase(); }};
  // Set once storage's constructor has run the opening turn.
  LocalDatabase* database = storage.database;
};

TEST_F(RepositoryProvidersTest, WithoutAnOpenAccountStreamsFail) {
  // Only the facade is overridden, so there is no open account id and the tags stream is an error
  // at once.
  ProviderContainer container({ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage.facade))});
  EXPECT_TRUE(std::holds_alternative<AsyncError>(container.read(tagsStreamProvider)));

  // The session says an account is open, but the core has not got its
  // repositories (or lost them): the stream fails rather than reading.
  container.set(openAccountIdProvider, std::optional<std::string>(kAccount));
  AsyncValue<std::vector<Tag>> tags;
  auto listening = container.listen<AsyncValue<std::vector<Tag>>>(tagsStreamProvider, [&](const auto& s) { tags = s; });
  storage.run();
  ASSERT_TRUE(std::holds_alternative<AsyncError>(tags));
  // The error is rethrown so that its type and text can be checked.
  try {
    std::rethrow_exception(std::get<AsyncError>(tags).error);
  } catch (const StateError& error) {
    EXPECT_STREQ(error.what(), "An open account is required for local data.");
  }
}

TEST_F(RepositoryProvidersTest, OneStreamPerProjectIdDroppedWhenItsPageIsLeft) {
  // Family members with equal ids are equal, and each is named after its id.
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
  // The today stream stays after its listener is cancelled, unlike a project's stream.
  EXPECT_TRUE(container->holds("systemListTasksStreamProvider(today)"));
}

TEST_F(RepositoryProvidersTest, ANewDayRebuildsTodayButNotATaskStream) {
  addTask("monday", "2026-01-05");
  // monday is on the overridden day, tuesday on the next.
  addTask("tuesday", "2026-01-06");
  auto container = openAccount();
  AsyncValue<TaskList> today;
  auto todayList = container->listen<AsyncValue<TaskList>>(
      systemListTasksStreamProvider(SystemTaskListId::today), [&](const AsyncValue<TaskList>& state) { today = state; },
      {});
  // listen reports only later changes, so the current state is read right after.
  today = container->read(systemListTasksStreamProvider(SystemTaskListId::today));
  storage.run();
  EXPECT_EQ(ids(today), (std::vector<std::string>{"monday"}));
  int editorUpdates = 0;
  auto editor = container->listen<AsyncValue<std::optional<Task>>>(taskByIdStreamProvider("tuesday"),
                                                                   [&](const auto&) { ++editorUpdates; });
  storage.run();
  const int editorBefore = editorUpdates;

  // Moving the day forward rebuilds the today list to hold tuesday and monday, while tuesday's own
  // stream sends nothing.
  container->set(localCalendarDayProvider, CalendarDay{2026y / 1 / 6});
  storage.run();
  EXPECT_EQ(ids(today), (std::vector<std::string>{"tuesday", "monday"}));
  EXPECT_EQ(editorUpdates, editorBefore) << "a task's stream does not follow the day";
}

TEST_F(RepositoryProvidersTest, TheInboxKeepsTasksFinishedTodayWhenAskedTo) {
  // Completed at 08:00 on the calendar day that openAccount sets.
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
  storage.run();
  // By default the completed task is left out of the inbox.
  EXPECT_TRUE(ids(inbox).empty());
  // untilEndOfDay shows tasks completed on the current day, so done comes back once storage runs.
  container->set(completedTaskVisibilityProvider, CompletedTaskVisibility::untilEndOfDay);
  storage.run();
  EXPECT_EQ(ids(inbox), (std::vector<std::string>{"done"}));
}

// With the threads apart: the list is read on the storage thread and its
// snapshots reach the application thread; a write there reaches it again.
TEST(RepositoryProvidersThreadsTest, AListIsReadOnTheStorageThreadAndFollowsItsWrites) {
  testing::TempDirectory directory;
  testing::WorkLoop ui;
  // A file database in a temporary directory; ui is the loop this thread runs as the application
  // thread.
  StorageThread storage((directory.path() / "velmo_sync.db").string(), systemUtcClock(), ui, {});
  const auto uiThread = std::this_thread::get_id();
  std::optional<std::thread::id> storageThread;
  // Opens the account's repositories on the storage thread and sends back that thread's id, or a
  // default id if the answer holds none.
  storage.facade().run(
      [&](LocalDataCore& core) {
        openAccountRepositories(core, LocalTaskScope{kAccount, kAccount}, RepositoryClocks::system());
        return std::this_thread::get_id();
      },
      [&](LocalDataStorage::Answer<std::thread::id> id) { storageThread = id.value_or(std::thread::id()); });
  ProviderContainer container({ProviderContainer::overrideWith(localDataStorageProvider.withValue(&storage.facade())),
                               ProviderContainer::overrideWith(openAccountIdProvider.withValue(std::string(kAccount)))});
  std::vector<std::size_t> sizes;
  // Every snapshot must arrive on the test's own thread, where ui runs.
  auto listening = container.listen<AsyncValue<TaskList>>(inboxTasksStreamProvider, [&](const AsyncValue<TaskList>& s) {
    EXPECT_EQ(std::this_thread::get_id(), uiThread);
    if (const auto* list = valueOf(s)) sizes.push_back(list->size());
  });
  // Runs the ui loop until the first loaded list arrives; runUntil must report success.
  ASSERT_TRUE(ui.runUntil([&] { return !sizes.empty(); }));
  EXPECT_NE(storageThread, uiThread);
  // A write on the storage thread with the inbox placement; the watched list follows it to one
  // task.
  storage.facade().run([](LocalDataCore& core) {
    (void)core.tasks->createTaskWithReceipt(
        TaskRepositoryCreateRequest{.title = "Call back", .placement = TaskCreateInboxPlacement{}});
  });
  ASSERT_TRUE(ui.runUntil([&] { return sizes.back() == 1; }));
  // The first snapshot was the empty inbox.
  EXPECT_EQ(sizes.front(), 0u);
}

}  // namespace
}  // namespace velmo
