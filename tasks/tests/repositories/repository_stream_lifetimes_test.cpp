// Every kind of repository stream against the end of its owners: the
// repository or the database goes (before a write, or during a delivery), and
// the stream ends; the sanitizer build proves that nothing reads freed memory.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "repositories/repository_fixture.h"
#include "repositories/sidebar_rows.h"
#include "velmo/tasks/repositories/area_repository.h"
#include "velmo/tasks/repositories/attachments_repository.h"
#include "velmo/tasks/repositories/project_repository.h"
#include "velmo/tasks/repositories/project_section_repository.h"
#include "velmo/tasks/repositories/recently_deleted_repository.h"
#include "velmo/tasks/repositories/repository_streams.h"
#include "velmo/tasks/repositories/sidebar_placement_repository.h"
#include "velmo/tasks/repositories/smart_list_repository.h"
#include "velmo/tasks/repositories/tags_repository.h"
#include "velmo/tasks/repositories/task_view_repository.h"

namespace velmo::testing {
namespace {

// The same scope the fixture's repository uses, so repositories opened here see the fixture's
// rows.
const LocalTaskScope kTestScope{kScope, kScope};

// Midnight UTC of the given January 2026 day; no range check.
Instant day(int dayOfMonth) { return Instant{std::chrono::sys_days{std::chrono::year{2026} / 1 / dayOfMonth}}; }

struct Deliveries {
  int values = 0;
  int errors = 0;
};

// One stream and the repository it came from, held apart so that the test can
// destroy the repository and keep the stream.
struct OwnedStream {
  // Held as void so repositories of every type fit one field; resetting it destroys the repository
  // while follow keeps only a copy of the stream.
  std::shared_ptr<void> repository;
  // Each call makes a new subscription on the same stream.
  std::function<Subscription(Deliveries&, std::function<void()> afterValue)> follow;
};

template <class T>
std::function<Subscription(Deliveries&, std::function<void()>)> followerOf(Observable<T> stream) {
  // The stream is captured by value, so follow keeps working after the repository is gone. seen is
  // captured by reference and must outlive the subscription. afterValue runs after each counted
  // value, letting a test act in the middle of a delivery.
  return [stream](Deliveries& seen, std::function<void()> afterValue) {
    return stream.subscribe(
        [&seen, afterValue](const T&) {
          ++seen.values;
          if (afterValue) afterValue();
        },
        [&seen](std::exception_ptr) { ++seen.errors; });
  };
}

template <class Repository, class Watch>
OwnedStream streamOf(std::unique_ptr<Repository> repository, Watch watch) {
  // The stream is taken while the unique_ptr still owns the repository; the shared_ptr made from
  // it keeps the right deleter when stored as void.
  auto follow = followerOf(watch(*repository));
  return {std::shared_ptr<Repository>(std::move(repository)), std::move(follow)};
}

class StreamLifetimeTest;

// A kind of stream: how to open it, the rows it needs first, and a write
// (the n-th) that changes what it shows.
struct StreamKind {
  const char* name;
  std::function<OwnedStream(LocalDatabase&, RepositoryClocks)> open;
  // Called with n = 1 and then 2; each call must change what the stream shows.
  std::function<void(StreamLifetimeTest&, int n)> write;
  // Rows the stream needs before it opens; by default none.
  std::function<void(StreamLifetimeTest&)> seed = [](StreamLifetimeTest&) {};
};

// gtest prints a parameter with this, by name, instead of dumping its bytes.
void PrintTo(const StreamKind& kind, std::ostream* out) { *out << kind.name; }

// The using declarations make the fixture's protected members public, so the lambdas in kKinds can
// reach them through a StreamLifetimeTest reference.
class StreamLifetimeTest : public RepositoryFixture, public ::testing::WithParamInterface<StreamKind> {
 public:
  using RepositoryFixture::addProject;
  using RepositoryFixture::addSection;
  using RepositoryFixture::addTag;
  using RepositoryFixture::addTask;
  using RepositoryFixture::addTaskAttachment;
  using RepositoryFixture::clock;
  using RepositoryFixture::db;
  using RepositoryFixture::taskRow;

  TasksCompanion finishedTask(const std::string& id, Instant finishedAt) {
    // Completed, with its completion time stored as text; the title contains "finished", the
    // search term below.
    auto task = taskRow(id, "Finished " + id);
    task.status = TaskStatus::completed;
    task.completedAt = std::optional(formatStorageTimestamp(finishedAt));
    return task;
  }
};

// Each kind's open, seed and write are run by the three lifetime tests below, one test case per
// kind.
const StreamKind kKinds[] = {
    {"PatchedTaskList",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       // A new default task is an anytime task, so each write adds a row to this list.
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks),
                       [](TaskRepositoryImpl& r) { return r.watchSystemTaskListTasks(SystemTaskListId::anytime); });
     },
     [](StreamLifetimeTest& t, int n) { t.addTask(t.taskRow("t" + std::to_string(n))); }},
    {"TaskById",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks),
                       [](TaskRepositoryImpl& r) { return r.watchTaskById("t"); });
     },
     [](StreamLifetimeTest& t, int n) {
       t.db.execute("UPDATE tasks SET title = ? WHERE id = 't'", {"renamed " + std::to_string(n)});
     },
     [](StreamLifetimeTest& t) { t.addTask(t.taskRow("t")); }},
    {"Reminders",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks),
                       [](TaskRepositoryImpl& r) { return r.watchUpcomingReminders(); });
     },
     [](StreamLifetimeTest& t, int n) {
       auto task = t.taskRow("t" + std::to_string(n));
       task.whenKind = TaskWhenKind::date;
       task.whenOn = std::optional<std::string>("2026-01-20");
       task.reminderTime = std::optional<std::string>("09:00:00");
       t.addTask(task);
     }},
    {"FinishedTasksSearch",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks), [](TaskRepositoryImpl& r) {
         // Searches finished tasks between day 1 and day 31 for "finished"; write n adds one
         // finished on day 2 + n.
         return r.watchFinishedTasks(day(1), "finished", std::nullopt, day(31));
       });
     },
     [](StreamLifetimeTest& t, int n) { t.addTask(t.finishedTask("t" + std::to_string(n), day(2 + n))); }},
    {"CompletedCycles",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks),
                       [](TaskRepositoryImpl& r) { return r.watchCompletedTaskCycles(day(1), "task", day(31)); });
     },
     [](StreamLifetimeTest& t, int n) {
       // Occurrence n belongs to the seeded task "t" and is handled on day 2 + n, inside the
       // watched range.
       const std::string handled = formatStorageTimestamp(day(2 + n));
       t.db.recurrenceOccurrences().insert(RecurrenceOccurrencesCompanion::insert({
           .id = "o" + std::to_string(n), .accessScopeId = kScope, .userId = kScope, .recurrenceRuleId = "r",
           .taskId = "t", .occurrenceOn = "2026-01-0" + std::to_string(n), .status = TaskRecurrenceOccurrenceStatus::completed,
           .handledAt = handled, .createdAt = handled, .updatedAt = handled}));
     },
     [](StreamLifetimeTest& t) { t.addTask(t.taskRow("t")); }},
    {"OldestFinishedTask",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTaskRepository(db, kTestScope, clocks),
                       [](TaskRepositoryImpl& r) { return r.watchOldestFinishedAt(std::nullopt); });
     },
     [](StreamLifetimeTest& t, int n) { t.addTask(t.finishedTask("t" + std::to_string(n), day(20 - n))); }},
    {"Projects",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalProjectRepository(db, kTestScope, clocks),
                       [](ProjectRepositoryImpl& r) { return r.watchAllProjects(); });
     },
     [](StreamLifetimeTest& t, int n) { t.addProject("p" + std::to_string(n)); }},
    {"ProjectSections",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalProjectSectionRepository(db, kTestScope, clocks),
                       [](ProjectSectionRepositoryImpl& r) { return r.watchAllProjectSections(); });
     },
     [](StreamLifetimeTest& t, int n) { t.addSection("s" + std::to_string(n), "p"); },
     [](StreamLifetimeTest& t) { t.addProject("p"); }},
    {"Areas",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalAreaRepository(db, kTestScope, clocks),
                       [](AreaRepositoryImpl& r) { return r.watchAllAreas(); });
     },
     [](StreamLifetimeTest& t, int n) {
       const std::string id = "a" + std::to_string(n);
       t.db.areas().insert(AreasCompanion::insert({.id = id, .accessScopeId = kScope, .userId = kScope, .title = id,
                                                   .status = AreaStatus::active, .sortKey = id, .createdAt = "c",
                                                   .updatedAt = "u"}));
     }},
    {"Tags",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalTagsRepository(db, kTestScope, clocks),
                       [](TagsRepositoryImpl& r) { return r.watchTags(); });
     },
     [](StreamLifetimeTest& t, int n) { t.addTag("tag" + std::to_string(n), "Tag " + std::to_string(n)); }},
    {"SmartLists",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalSmartListRepository(db, kTestScope, clocks),
                       [](SmartListRepositoryImpl& r) { return r.watchLists(); });
     },
     [](StreamLifetimeTest& t, int n) {
       const std::string id = "list" + std::to_string(n);
       const std::string at = formatStorageTimestamp(day(1));
       t.db.smartLists().insert(
           SmartListsCompanion::insert({.id = id, .userId = kScope, .title = id, .createdAt = at, .updatedAt = at}));
     }},
    {"SmartListTaskOrder",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalSmartListRepository(db, kTestScope, clocks),
                       [](SmartListRepositoryImpl& r) { return r.watchTaskOrder("list"); });
     },
     [](StreamLifetimeTest& t, int n) {
       const std::string id = "order" + std::to_string(n);
       t.db.smartListTaskOrders().insert(SmartListTaskOrdersCompanion::insert(
           {.id = id, .userId = kScope, .smartListId = "list", .taskId = "t" + std::to_string(n), .sortKey = "1",
            .createdAt = "c", .updatedAt = "u"}));
     }},
    {"SidebarPlacements",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalSidebarPlacementRepository(db, kTestScope, clocks),
                       [](SidebarPlacementRepositoryImpl& r) { return r.watchPlacements(); });
     },
     [](StreamLifetimeTest& t, int n) {
       // Write 1 adds today and write 2 anytime, both shown, at positions 1 and 2; distinct keys,
       // so each write adds a row.
       const std::string key = n == 1 ? "system:today" : "system:anytime";
       addSidebarRow(t.db, "row-" + key, key, SidebarRegion::shown, n);
     }},
    {"RecentlyDeleted",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       return streamOf(createLocalRecentlyDeletedRepository(db, kTestScope, clocks),
                       [](RecentlyDeletedRepositoryImpl& r) { return r.watchGroups(); });
     },
     [](StreamLifetimeTest& t, int n) {
       auto task = t.taskRow("t" + std::to_string(n));
       task.deletedAt = std::optional<std::string>(formatStorageTimestamp(day(2 + n)));
       // Each write trashes one task under its own group, so the list gains a group.
       task.trashGroupId = std::optional<std::string>("group" + std::to_string(n));
       t.addTask(task);
     }},
    {"Attachments",
     [](LocalDatabase& db, RepositoryClocks) {
       return streamOf(createLocalAttachmentsRepository(db, kTestScope),
                       [](AttachmentsRepositoryImpl& r) { return r.watchAttachments(); });
     },
     [](StreamLifetimeTest& t, int n) { t.addTaskAttachment("file" + std::to_string(n), "t"); },
     [](StreamLifetimeTest& t) { t.addTask(t.taskRow("t")); }},
    {"TaskViews",
     [](LocalDatabase& db, RepositoryClocks clocks) {
       // Only the UTC clock is passed to this repository.
       return streamOf(std::make_unique<LocalTaskViewRepository>(db, kTestScope, clocks.utc),
                       [](LocalTaskViewRepository& r) { return r.watchScope(SystemTaskListScope{SystemTaskListId::today}); });
     },
     [](StreamLifetimeTest& t, int n) {
       // Another repository of the same kind writes, as another screen would.
       LocalTaskViewRepository writer(t.db, kTestScope, t.clock.asClock());
       const std::string id = "view" + std::to_string(n);
       // A view created under the same scope, by a separate instance, must reach the watching
       // stream.
       ASSERT_TRUE(writer.createView(SystemTaskListScope{SystemTaskListId::today},
                                     TaskViewConfig{.id = id, .name = id, .display = TaskViewDisplayOptions{}}, n));
     }},
};

TEST_P(StreamLifetimeTest, AfterItsRepositoryIsGoneAStreamReadsAndDeliversNothing) {
  // Some kinds need rows before their stream opens.
  GetParam().seed(*this);
  OwnedStream owned = GetParam().open(db, clocks());
  Deliveries seen;
  auto subscription = owned.follow(seen, {});
  GetParam().write(*this, 1);
  // One value on subscribe and one after write 1.
  ASSERT_EQ(seen.values, 2) << "the write must reach the stream while its repository lives";

  // Only the repository goes; the stream copy and the database stay.
  owned.repository.reset();
  GetParam().write(*this, 2);
  Deliveries late;
  // Subscribing again after the repository is gone delivers neither a value nor an error.
  auto lateSubscription = owned.follow(late, {});

  EXPECT_EQ(seen.values, 2);
  EXPECT_EQ(late.values, 0);
  EXPECT_EQ(seen.errors + late.errors, 0);
}

TEST_P(StreamLifetimeTest, ASubscriberMayDestroyTheRepositoryDuringADelivery) {
  GetParam().seed(*this);
  OwnedStream owned = GetParam().open(db, clocks());
  Deliveries destroyer, other;
  // The destroyer resets the repository during its second value, the one caused by write 1, while
  // the other subscriber may still be waiting for that same delivery.
  auto first = owned.follow(destroyer, [&] {
    if (destroyer.values == 2) owned.repository.reset();
  });
  auto second = owned.follow(other, {});
  GetParam().write(*this, 1);
  ASSERT_EQ(owned.repository, nullptr);
  // Whether the other subscriber received write 1's value depends on delivery order, so the count
  // is recorded rather than asserted.
  const int otherValues = other.values;

  // Nothing more arrives on either subscription once the repository is gone.
  GetParam().write(*this, 2);
  EXPECT_EQ(destroyer.values, 2);
  EXPECT_EQ(other.values, otherValues);
  EXPECT_EQ(destroyer.errors + other.errors, 0);
}

TEST_P(StreamLifetimeTest, AfterItsDatabaseIsGoneAStreamEndsAndItsRepositoryCanStillGo) {
  // A database of the test's own, so it can be destroyed while the stream lives; no seed is run,
  // and the stream still delivers its first value.
  auto database = std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), clock.asClock());
  database->open();
  OwnedStream owned = GetParam().open(*database, clocks());
  Deliveries seen;
  auto subscription = owned.follow(seen, {});
  ASSERT_EQ(seen.values, 1);

  // Destroys the database before the repository and the subscription.
  database.reset();
  Deliveries late;
  auto lateSubscription = owned.follow(late, {});
  // Cancelling and destroying the repository after the database is gone must neither deliver nor
  // raise an error.
  subscription.cancel();
  owned.repository.reset();

  EXPECT_EQ(seen.values, 1);
  EXPECT_EQ(late.values, 0);
  EXPECT_EQ(seen.errors + late.errors, 0);
}

// Each case is named after its kind, so names must stay letters, digits and underscores, as gtest
// requires.
INSTANTIATE_TEST_SUITE_P(EveryStreamKind, StreamLifetimeTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<StreamKind>& kind) { return std::string(kind.param.name); });

// The reads of a repository's streams, on their own.
class RepositoryStreamsTest : public RepositoryFixture {};

TEST_F(RepositoryStreamsTest, WritesDuringAReadCostExactlyOneMoreReadAndErrorsArriveAsTaskFailures) {
  addTask(taskRow("t"));
  RepositoryStreams streams(db);
  int reads = 0;
  // Read 1 writes twice while running, and read 3 throws.
  std::function<int()> read = [&] {
    ++reads;
    if (reads == 1) {
      db.execute("UPDATE tasks SET title = 'x'");
      db.execute("UPDATE tasks SET title = 'y'");
    }
    if (reads == 3) throw std::runtime_error("disk");
    return reads;
  };
  StreamLog<int> log;
  auto subscription = log.follow(streams.watchTables({"tasks"}, read));
  // The two writes during read 1 cause a single extra read, run only after read 1 returned.
  EXPECT_EQ(log.values, (std::vector<int>{1, 2}));  // the second read, after the first returned

  // Only "tasks" is watched, so this write triggers no read.
  db.execute("UPDATE projects SET title = 'ignored'");
  // Triggers read 3, which throws; the exception reaches the error callback as a storage failure.
  db.execute("UPDATE tasks SET title = 'z'");
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<TaskStorageFailure>(log.errors[0]));
  // The stream keeps running after an error: read 4 is delivered.
  db.execute("UPDATE tasks SET title = 'w'");
  EXPECT_EQ(log.values, (std::vector<int>{1, 2, 4}));

  subscription.cancel();
  // After cancel no read runs, so the count stays at 4.
  db.execute("UPDATE tasks SET title = 'v'");
  EXPECT_EQ(reads, 4);
}

}  // namespace
}  // namespace velmo::testing
