// Lists patched from the rows a commit wrote must always equal a fresh full
// read of the same list, whatever the write.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <random>

#include "repository_fixture.h"

namespace velmo {
namespace {

using testing::kScope;
using testing::RepositoryFixture;

// The reference day for every date-based list and for the dates and deadlines of the random rows.
constexpr CalendarDay kDay{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{5}};

// Every kind of live list, opened on a repository.
std::vector<std::pair<std::string, Observable<TaskList>>> allLists(TaskRepositoryImpl& repository) {
  // The names become the keys of latest_ and appear in failure messages; a fresh repository's
  // lists get the same names, so the two can be matched.
  std::vector<std::pair<std::string, Observable<TaskList>>> lists;
  // One list per SystemTaskListId, named by its storage value; names such as "logbook" used below
  // come from here.
  for (SystemTaskListId list : allValues<SystemTaskListId>()) {
    lists.emplace_back(std::string(storageValue(list)), repository.watchSystemTaskListTasks(list, kDay));
  }
  lists.emplace_back("inbox", repository.watchInboxTasks(std::nullopt, kDay));
  lists.emplace_back("project", repository.watchProjectTasks("p1"));
  lists.emplace_back("area", repository.watchAreaContentTasks("a1"));
  lists.emplace_back("all", repository.watchAllTasks());
  lists.emplace_back("active", repository.watchActiveTasks());
  lists.emplace_back("due tomorrow", repository.watchDueTomorrowTasks(kDay));
  lists.emplace_back("still open", repository.watchStillOpenTodayTasks(kDay));
  // The finished window starts three days before kDay and ends at the start of the following day.
  const Instant windowStart{std::chrono::sys_days{kDay} - std::chrono::days{3}};
  lists.emplace_back("finished window",
                     repository.watchFinishedTasks(windowStart, std::nullopt, std::nullopt,
                                                   Instant{std::chrono::sys_days{kDay} + std::chrono::days{1}}));
  return lists;
}

// Copies the pointed-to tasks, so two lists compare by content rather than by pointer.
std::vector<Task> values(const TaskList& list) {
  std::vector<Task> tasks;
  for (const auto& task : list) tasks.push_back(*task);
  return tasks;
}

class PatchedListsTest : public RepositoryFixture {
 protected:
  // Builds the same world on every run: one area, p1 inside it and p2 outside, two tags, 60 tasks
  // from a generator seeded with 7, tags on every third task and a checklist line on every fifth;
  // then subscribes every list.
  PatchedListsTest() {
    db.execute("INSERT INTO areas (id, access_scope_id, user_id, title, status, sort_key, created_at, updated_at) "
               "VALUES ('a1', 'user-1', 'user-1', 'Area', 'active', '1', 'c', 'u')");
    addProject("p1", ProjectStatus::active, TaskWhenKind::anytime, std::nullopt, std::string("a1"));
    addProject("p2");
    addTag("g1", "Home");
    addTag("g2", "Work");
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) addTask(randomRow("t" + std::to_string(i), random));
    // Odd i link g1 and even i link g2, so t0 gets g2 and t3 gets g1.
    for (int i = 0; i < 60; i += 3) linkTag("t" + std::to_string(i), i % 2 ? "g1" : "g2");
    for (int i = 0; i < 60; i += 5) addChecklistItem("t" + std::to_string(i), "c" + std::to_string(i), "1");
    for (auto& [name, stream] : allLists(repository)) {
      auto& latest = latest_[name];
      // Subscriptions are kept so the lists go on patching for the whole test; latest refers into
      // the map, and std::map never moves its nodes.
      subscriptions_.push_back(stream.subscribe([&latest](const TaskList& list) { latest = list; }));
    }
  }

  // A task dated on kDay, with its id as its title.
  TasksCompanion datedRow(const std::string& id) {
    auto row = taskRow(id, id);
    row.whenKind = TaskWhenKind::date;
    row.whenOn = std::optional<std::string>("2026-01-05");
    return row;
  }

  TasksCompanion randomRow(const std::string& id, std::mt19937& random) {
    // Returns 0 to n-1; every call advances the shared engine, so the order of calls fixes each
    // row.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto row = taskRow(id, "Task " + id);
    row.sortKey = std::to_string(100 + pick(40));  // repeats: the id breaks ties
    // Values 0 and 1 date the task within two days either side of kDay, 2 makes it someday, 3 and
    // 4 keep taskRow's when.
    const int when = pick(5);
    if (when < 2) {
      row.whenKind = TaskWhenKind::date;
      row.whenOn = std::optional<std::string>(formatDateOnly(CalendarDay{std::chrono::sys_days{kDay} + std::chrono::days{pick(5) - 2}}));
      if (pick(2)) row.todaySortKey = std::optional<std::string>(std::to_string(pick(10)));
    } else if (when == 2) {
      row.whenKind = TaskWhenKind::someday;
    }
    // One row in four gets a deadline, from the day before kDay to four days after it.
    if (pick(4) == 0) row.deadlineOn = std::optional<std::string>(formatDateOnly(CalendarDay{std::chrono::sys_days{kDay} + std::chrono::days{pick(6) - 1}}));
    // 0 puts the task in the inbox, 1 and 2 in p1 and p2, 3 in area a1, and 4 keeps taskRow's
    // home.
    const int home = pick(5);
    if (home == 0) row.homeType = TaskHomeType::inbox;
    if (home == 1 || home == 2) {
      row.homeType = TaskHomeType::project;
      row.projectId = std::optional<std::string>(home == 1 ? "p1" : "p2");
    }
    if (home == 3) {
      row.homeType = TaskHomeType::area;
      row.areaId = std::optional<std::string>("a1");
    }
    // One row in four finishes: two in three of those complete and the rest cancel, stamped at
    // 10:00 on one of the five days ending with kDay.
    if (pick(4) == 0) {
      row.status = pick(3) ? TaskStatus::completed : TaskStatus::canceled;
      const std::string at = "2026-01-0" + std::to_string(1 + pick(5)) + "T10:00:00.000Z";
      (row.status == TaskStatus::completed ? row.completedAt : row.canceledAt) = std::optional<std::string>(at);
    }
    return row;
  }

  // Every watched list equals what a repository without any history reads now.
  void expectListsEqualFreshReads(const std::string& after) {
    // A new repository on the same database has no patched state, so its first delivery is a full
    // read.
    TaskRepositoryImpl fresh(db, LocalTaskScope{kScope, kScope}, clocks());
    for (auto& [name, stream] : allLists(fresh)) {
      TaskList read;
      // The first value arrives during subscribe, so read is filled before the comparison.
      auto once = stream.subscribe([&](const TaskList& list) { read = list; });
      const TaskList& patched = latest_.at(name);
      if (values(patched) == values(read)) continue;
      std::string shown;
      for (std::size_t i = 0; i < std::max(patched.size(), read.size()); ++i) {
        const std::string left = i < patched.size() ? patched[i]->id : "-";
        const std::string right = i < read.size() ? read[i]->id : "-";
        const bool same = i < patched.size() && i < read.size() && *patched[i] == *read[i];
        // Each position shows the patched id, plus "/", the fresh id and "*" where the two rows
        // differ; "-" marks a missing row, for example " t4 t7/t9*".
        shown += " " + left + (same ? "" : "/" + right + "*");
      }
      // FAIL returns from this function, so each call reports only the first list that differs.
      FAIL() << "list " << name << " after " << after << ":" << shown;
    }
  }

  // The latest value delivered for each list name.
  std::map<std::string, TaskList> latest_;
  std::vector<Subscription> subscriptions_;
};

// Each write lands on top of all the earlier ones, and every list is checked after each.
TEST_F(PatchedListsTest, EveryKindOfWriteLeavesEveryListEqualToAFreshRead) {
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"insert", [&] { addTask(datedRow("new")); }},
      {"complete", [&] { db.execute("UPDATE tasks SET status = 'completed', completed_at = '2026-01-05T09:00:00.000Z' WHERE id = 't4'"); }},
      {"deadline", [&] { db.execute("UPDATE tasks SET deadline_on = '2026-01-06' WHERE id = 't7'"); }},
      {"trash", [&] { db.execute("UPDATE tasks SET deleted_at = '2026-01-05T09:00:00.000Z' WHERE id = 't9'"); }},
      {"hard delete", [&] { db.execute("DELETE FROM tasks WHERE id IN ('t10', 't11')"); }},
      {"project someday", [&] { db.execute("UPDATE projects SET when_kind = 'someday' WHERE id = 'p1'"); }},
      // A list follows the tables its query reads: a write to the tags alone
      // shows with the next write to a task.
      {"tags only, then a rename", [&] {
         db.execute("UPDATE tags SET name = 'House' WHERE id = 'g1'");
         db.execute("UPDATE tasks SET title = 'renamed' WHERE id = 't1'");
       }},
      {"checklist line, then a rename", [&] {
         db.execute("UPDATE task_checklist_items SET title = 'ticked' WHERE id = 'c5'");
         db.execute("UPDATE tasks SET title = 'renamed again' WHERE id = 't1'");
       }},
      {"2000-row update", [&] {
         // One commit holding 2000 updates, so each of the 60 tasks is written many times before
         // the lists react.
         db.transaction([&] {
           for (int i = 0; i < 2000; ++i) db.execute("UPDATE tasks SET updated_at = ? WHERE id = ?", {std::to_string(i), "t" + std::to_string(i % 60)});
         });
       }},
      {"rolled-back savepoint", [&] {
         // The inner transaction undoes its change to t3 while the outer one commits t2's title;
         // the lists must show only the kept change.
         db.transaction([&] {
           db.execute("UPDATE tasks SET title = 'kept' WHERE id = 't2'");
           EXPECT_THROW(db.transaction([&] {
             db.execute("UPDATE tasks SET title = 'dropped', when_kind = 'someday' WHERE id = 't3'");
             throw std::runtime_error("undo the inner part");
           }), std::runtime_error);
         });
       }},
      {"order keys swapped", [&] {
         // Both order changes commit together, so the lists must move both rows at once.
         db.transaction([&] {
           db.execute("UPDATE tasks SET sort_key = '9999' WHERE id = 't12'");
           db.execute("UPDATE tasks SET sort_key = '1' WHERE id = 't13'");
         });
       }},
  };
  for (const auto& [name, write] : writes) {
    write();
    expectListsEqualFreshReads(name);
  }
}

TEST_F(PatchedListsTest, ManyRandomWritesKeepEveryListEqualToAFreshRead) {
  // A fixed seed, so a failing round repeats exactly.
  std::mt19937 random(2026);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 120; ++round) {
    // Drawn from the original 60 ids; a row already deleted just makes the statement match
    // nothing.
    const std::string id = "t" + std::to_string(pick(60));
    switch (pick(8)) {
      case 0:
        // New rows are named r plus the round, so they never clash with the t ids.
        addTask(randomRow("r" + std::to_string(round), random));
        break;
      case 1:
        db.execute("UPDATE tasks SET status = 'completed', completed_at = '2026-01-05T11:00:00.000Z' WHERE id = ?", {id});
        break;
      case 2:
        db.execute("UPDATE tasks SET when_kind = 'date', when_on = ?, today_sort_key = ? WHERE id = ?",
                   {"2026-01-0" + std::to_string(4 + pick(3)), std::to_string(pick(9)), id});
        break;
      case 3:
        // Toggles the trash: a trashed row gets NULL back, a live one is marked.
        db.execute("UPDATE tasks SET deleted_at = CASE WHEN deleted_at IS NULL THEN 'x' END WHERE id = ?", {id});
        break;
      case 4:
        db.execute("UPDATE tasks SET sort_key = ? WHERE id = ?", {std::to_string(100 + pick(40)), id});
        break;
      case 5:
        // Flips p2 between active and completed, a write to the projects table only.
        db.execute("UPDATE projects SET status = CASE WHEN status = 'active' THEN 'completed' ELSE 'active' END WHERE id = 'p2'");
        break;
      case 6:  // children alone, then any task write
        // Upserts a link between the task and one tag, trashed on odd rounds and live on even
        // ones; the conflict clause keeps one row per task and tag.
        db.execute(
            "INSERT INTO task_tags (id, task_id, tag_id, user_id, created_at, updated_at, deleted_at) "
            "VALUES (?1 || ?2, ?1, ?2, 'user-1', 'c', 'u', ?3) "
            "ON CONFLICT (task_id, tag_id) DO UPDATE SET deleted_at = excluded.deleted_at",
            {id, pick(2) ? "g1" : "g2", round % 2 ? SqlValue("gone") : SqlValue()});
        // The task write that follows the link change.
        db.execute("UPDATE tasks SET title = ? WHERE id = 't0'", {"round " + std::to_string(round)});
        break;
      default:
        // Case 7 hard-deletes the chosen row.
        db.execute("DELETE FROM tasks WHERE id = ?", {id});
    }
    expectListsEqualFreshReads("round " + std::to_string(round));
  }
}

// Finish stamps in millisecond and microsecond form must order by time in the finished lists, and
// the patched lists must match fresh reads after each one.
TEST_F(PatchedListsTest, TimestampsOfBothStoredFormsKeepTimeOrderInPatchedLists) {
  // One millisecond and its neighbours in both stored forms; as text
  // "...30.123Z" sorts after "...30.123456Z" although it is earlier.
  const std::vector<std::pair<std::string, std::string>> finishes = {
      {"t20", "2026-01-04T10:00:30.123456Z"}, {"t21", "2026-01-04T10:00:30.123Z"},
      {"t22", "2026-01-04T10:00:30.122999Z"}, {"t23", "2026-01-04T10:00:30.123001Z"},
      {"t24", "2026-01-04T10:00:30.124Z"},
  };
  // Newest first by time: .124, then .123456, .123001, .123 and .122999.
  const std::vector<std::string> latestFirst = {"t24", "t20", "t23", "t21", "t22"};
  for (const auto& [id, at] : finishes) {
    // Clears the other finish and trash fields, so each row shows in the finished lists whatever
    // randomRow gave it.
    db.execute("UPDATE tasks SET status = 'completed', completed_at = ?1, canceled_at = NULL, updated_at = ?1, "
               "deleted_at = NULL, archived_at = NULL WHERE id = ?2",
               {at, id});
    expectListsEqualFreshReads("finishing " + id + " at " + at);
  }
  // Keeps only the five ids above, in the order the list shows them.
  const auto shownInOrder = [&](const std::string& list) {
    std::vector<std::string> ids;
    for (const auto& task : latest_.at(list)) {
      if (std::find(latestFirst.begin(), latestFirst.end(), task->id) != latestFirst.end()) ids.push_back(task->id);
    }
    return ids;
  };
  EXPECT_EQ(shownInOrder("finished window"), latestFirst);
  EXPECT_EQ(shownInOrder("logbook"), latestFirst);
  EXPECT_EQ(shownInOrder("all"), latestFirst);
}

// Traces every statement SQLite runs during one rename, to count how the lists read again.
TEST_F(PatchedListsTest, AOneRowWriteReadsOnlyThatRowAgain) {
  std::vector<std::string> statements;
  sqlite3_trace_v2(
      db.connection().handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* sink, void* statement, void*) {
        // The expanded text may be null and must be released with sqlite3_free.
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
        static_cast<std::vector<std::string>*>(sink)->emplace_back(sql ? sql : "");
        sqlite3_free(sql);
        return 0;
      },
      &statements);
  db.execute("UPDATE tasks SET title = 'renamed' WHERE id = 't1'");
  // Tracing stops before statements goes out of scope.
  sqlite3_trace_v2(db.connection().handle(), 0, nullptr, nullptr);
  // List queries carry the velmo_key0 alias; a patch also narrows them with tasks.rowid IN.
  const auto listReads = std::count_if(statements.begin(), statements.end(), [](const std::string& sql) {
    return sql.find("AS velmo_key0") != std::string::npos;
  });
  const auto patches = std::count_if(statements.begin(), statements.end(), [](const std::string& sql) {
    return sql.find("AS velmo_key0") != std::string::npos && sql.find("AND tasks.rowid IN") != std::string::npos;
  });
  // Lists that cannot be patched read their whole statement again.
  const auto wholeReads = std::count_if(statements.begin(), statements.end(), [](const std::string& sql) {
    return sql.starts_with("SELECT * FROM tasks WHERE");
  });
  EXPECT_GT(listReads, 0);
  EXPECT_EQ(patches, listReads);  // no list was read whole
  EXPECT_EQ(wholeReads, 0);
  // The renamed task is hydrated once for all the lists that show it.
  const auto hydrations = std::count_if(statements.begin(), statements.end(), [](const std::string& sql) {
    return sql.starts_with("SELECT * FROM \"task_checklist_items\"");
  });
  EXPECT_EQ(hydrations, 1);
}

}  // namespace
}  // namespace velmo
