// Each built-in list's query (whole rows, read into row records) beside the
// bare SQL floor: a plain SELECT id with the same WHERE and ORDER BY.

#include <benchmark/benchmark.h>

#include <map>

#include "generated_database.h"

namespace velmo::bench {
namespace {

LocalDatabase& database(int taskCount) {
  // Databases are cached per task count and kept for the whole process, so each size is generated
  // once and shared by listRows and listFloor.
  static std::map<int, std::unique_ptr<LocalDatabase>> open;
  auto& db = open[taskCount];
  if (!db) db = openGeneratedDatabase(taskCount);
  return *db;
}

void listRows(benchmark::State& state, SystemTaskListId list) {
  LocalDatabase& db = database(static_cast<int>(state.range(0)));
  // The query is built once, with every column; only running it and mapping rows into TaskRow
  // records are timed.
  const ListQuery query = listQuery(db, list, "*");
  std::size_t rows = 0;
  for (auto _ : state) {
    const std::vector<TaskRow> mapped = db.tasks().query(query.sql, query.args);
    rows = mapped.size();
    benchmark::DoNotOptimize(mapped);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void listFloor(benchmark::State& state, SystemTaskListId list) {
  LocalDatabase& db = database(static_cast<int>(state.range(0)));
  // The same query selects only id and reads it raw, which gives the floor for the same WHERE and
  // ORDER BY.
  const ListQuery query = listQuery(db, list, "id");
  std::size_t rows = 0;
  for (auto _ : state) {
    const auto result = db.select(query.sql, query.args);
    rows = result.size();
    benchmark::DoNotOptimize(result);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// This runs during static initialization and registers two cases per list id, "list/<name>" and
// "floor/<name>", each at 10,000 and 100,000 tasks.
const int registered = [] {
  for (SystemTaskListId list : allValues<SystemTaskListId>()) {
    const std::string name(storageValue(list));
    benchmark::RegisterBenchmark(("list/" + name).c_str(), listRows, list)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("floor/" + name).c_str(), listFloor, list)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

}  // namespace
}  // namespace velmo::bench
