// The live lists as the app uses them: a write on the storage thread until
// every open list has its snapshot on the UI thread; one list read with
// hydration beside its bare SQL floor and the SQL of its whole rows; the first
// Today snapshot of a fresh core.

#include <benchmark/benchmark.h>

#include <map>

#include "live_core.h"
#include "velmo/tasks/mappers/task_mapper.h"

namespace velmo::bench {
namespace {

void BM_WriteRefreshAllLists(benchmark::State& state) {
  const std::string path = generatedPath(static_cast<int>(state.range(0)));
  BenchCore core(path);
  auto& [storage, ui, facade] = core;
  std::size_t snapshots = 0;
  const auto subscriptions = watchOpenLists(facade, ui, snapshots);
  ui.resetLongest();

  // Rename a task that is in Today, Anytime and Deadlines; every list refreshes.
  int round = 0;
  std::size_t delivered = 0;
  for (auto _ : state) {
    bool settled = false;
    const std::size_t before = snapshots;
    facade.run(
        [title = "Renamed " + std::to_string(++round)](LocalDataCore& core) {
          return core.tasks->runWrite([&] {
            core.database->execute("UPDATE tasks SET title = ? WHERE id = 'task-00000000'", {title});
          });
        },
        [&](std::expected<Result<void, TaskFailure>, std::exception_ptr>) {
          // Queued behind the announcement the write posted: once it is back,
          // every list has refreshed and posted its snapshot before it.
          facade.run([](LocalDataCore&) { return 0; }, [&](std::expected<int, std::exception_ptr>) { settled = true; });
        });
    ui.runUntil([&] { return settled; });
    delivered += snapshots - before;
  }
  state.counters["snapshots/write"] = static_cast<double>(delivered) / static_cast<double>(state.iterations());
  state.counters["ui_longest_ms"] = ui.longestMs();
}

struct ReadFixture {
  std::unique_ptr<LocalDatabase> db;
  std::unique_ptr<TaskRepositoryImpl> repository;
};

ReadFixture& readFixture(int taskCount) {
  static std::map<int, ReadFixture> open;
  ReadFixture& f = open[taskCount];
  if (!f.db) {
    f.db = openGeneratedDatabase(taskCount);
    f.repository = createLocalTaskRepository(*f.db, LocalTaskScope{kScope, kScope}, benchClocks());
  }
  return f;
}

Observable<TaskList> listStream(TaskRepositoryImpl& tasks, SystemTaskListId list) {
  if (list != SystemTaskListId::logbook) return tasks.watchSystemTaskListTasks(list, kToday);
  const auto [from, to] = logbookWindow();
  return tasks.watchFinishedTasks(from, std::nullopt, std::nullopt, to);
}

// One whole read of the list into hydrated tasks, nothing cached before it.
void BM_ListQueryHydrated(benchmark::State& state, SystemTaskListId list) {
  ReadFixture& f = readFixture(static_cast<int>(state.range(0)));
  const auto stream = listStream(*f.repository, list);
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.repository->forgetHydratedTasks();
    state.ResumeTiming();
    auto subscription = stream.subscribe([&](const TaskList& tasks) { rows = tasks.size(); });
    // Ending the stream is not part of the read.
    state.PauseTiming();
    subscription.cancel();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The same read of the list when its tasks are already held by another list.
void BM_ListQueryCached(benchmark::State& state, SystemTaskListId list) {
  ReadFixture& f = readFixture(static_cast<int>(state.range(0)));
  const auto stream = listStream(*f.repository, list);
  auto holder = stream.subscribe([](const TaskList&) {});
  for (auto _ : state) {
    auto subscription = stream.subscribe([](const TaskList& tasks) { benchmark::DoNotOptimize(tasks.data()); });
  }
}

// The list's statement selecting `columns`; the Logbook over the window its
// page watches.
ListQuery listReadQuery(LocalDatabase& db, SystemTaskListId list, const std::string& columns) {
  if (list != SystemTaskListId::logbook) return listQuery(db, list, columns);
  const auto [from, to] = logbookWindow();
  const SqlExpression where = allOf({SqlExpression::withArgument("tasks.access_scope_id = ?", kScope),
                                     SystemTaskListQuery::logbookDateFilter(from, std::nullopt, db.tasks(), to)});
  return {"SELECT " + columns + " FROM tasks WHERE " + where.sql +
              " ORDER BY coalesce(completed_at, canceled_at) DESC, sort_key DESC, id DESC",
          where.args};
}

// The bare SQL: ids of the list's rows in its order, nothing mapped.
void BM_ListQueryFloor(benchmark::State& state, SystemTaskListId list) {
  ReadFixture& f = readFixture(static_cast<int>(state.range(0)));
  const ListQuery query = listReadQuery(*f.db, list, "id");
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto result = f.db->select(query.sql, query.args);
    rows = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// SQLite's own share of a hydrated read: the same statement selecting the
// columns a task is read from, in the list's order, each value looked at and
// nothing mapped. Beside the floor it shows what carrying whole rows costs
// before any task is made.
void BM_ListQueryColumns(benchmark::State& state, SystemTaskListId list) {
  ReadFixture& f = readFixture(static_cast<int>(state.range(0)));
  const ListQuery query = listReadQuery(*f.db, list, TaskRecordReader::selectList());
  std::size_t rows = 0;
  std::size_t textBytes = 0;
  for (auto _ : state) {
    rows = 0;
    f.db->forEachRow(query.sql, query.args, [&](const StatementRow& row) {
      std::optional<std::string_view> text;
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i].readTextOrNull(text) && text) textBytes += text->size();
      }
      ++rows;
    });
  }
  benchmark::DoNotOptimize(textBytes);
  state.counters["rows"] = static_cast<double>(rows);
}

// A fresh connection, database and repository to the first Today snapshot.
void BM_FirstSnapshot(benchmark::State& state) {
  const std::string path = generatedPath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    InlineScheduler storage;
    auto core = openLocalDataCore(path, storage, LocalTaskScope{kScope, kScope}, benchClocks());
    std::size_t rows = 0;
    auto subscription = core->tasks->watchSystemTaskListTasks(SystemTaskListId::today, kToday)
                            .subscribe([&](const TaskList& tasks) { rows = tasks.size(); });
    benchmark::DoNotOptimize(rows);
  }
}

const int registered = [] {
  for (const int size : {10'000, 100'000}) {
    benchmark::RegisterBenchmark("BM_WriteRefreshAllLists", BM_WriteRefreshAllLists)
        ->Arg(size)
        ->Unit(benchmark::kMillisecond);
  }
  for (SystemTaskListId list : allValues<SystemTaskListId>()) {
    const std::string name(storageValue(list));
    const std::string shown = std::string(1, static_cast<char>(std::toupper(name[0]))) + name.substr(1);
    for (const int size : {10'000, 100'000}) {
      benchmark::RegisterBenchmark(("BM_ListQueryHydrated/" + shown).c_str(), BM_ListQueryHydrated, list)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_ListQueryFloor/" + shown).c_str(), BM_ListQueryFloor, list)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_ListQueryColumns/" + shown).c_str(), BM_ListQueryColumns, list)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("BM_ListQueryCached/" + shown).c_str(), BM_ListQueryCached, list)
          ->Arg(size)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("BM_FirstSnapshot/Today", BM_FirstSnapshot)->Arg(100'000)->Unit(benchmark::kMillisecond);
  return 0;
}();

}  // namespace
}  // namespace velmo::bench
