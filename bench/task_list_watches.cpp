// (a) One task write, from its start to all eight built-in list watches having
// re-emitted. (b) One list's re-query with hydration beside the bare SQL floor.

#include <benchmark/benchmark.h>

#include "bench_repository.h"

namespace velmo::bench {
namespace {

void writeToAllListsRefreshed(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  int emissions = 0;
  std::vector<Subscription> subscriptions;
  auto count = [&](const TaskList&) { ++emissions; };
  for (SystemTaskListId list : allValues<SystemTaskListId>()) {
    subscriptions.push_back(f.repository->watchSystemTaskListTasks(list, kToday).subscribe(count));
  }
  subscriptions.push_back(f.repository->watchInboxTasks(std::nullopt, kToday).subscribe(count));

  // Rename a task that is in Today, so every list re-runs and Today re-emits.
  int round = 0;
  for (auto _ : state) {
    const auto result = f.repository->runWrite([&] {
      f.db->execute("UPDATE tasks SET title = ? WHERE id = 'task-00000000'", {"Renamed " + std::to_string(++round)});
    });
    benchmark::DoNotOptimize(result);
  }
  state.counters["emissions/write"] = static_cast<double>(emissions - 8) / static_cast<double>(state.iterations());
}

void listWithHydration(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const ListQuery query = listQuery(*f.db, static_cast<SystemTaskListId>(state.range(1)), "*");
  for (auto _ : state) {
    const auto tasks = f.repository->hydrateTasks(f.db->tasks().query(query.sql, query.args));
    benchmark::DoNotOptimize(tasks);
  }
}

void listFloor(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const ListQuery query = listQuery(*f.db, static_cast<SystemTaskListId>(state.range(1)), "id");
  for (auto _ : state) benchmark::DoNotOptimize(f.db->select(query.sql, query.args));
}

BENCHMARK(writeToAllListsRefreshed)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(listWithHydration)
    ->ArgsProduct({{10'000, 100'000},
                   {static_cast<int>(SystemTaskListId::today), static_cast<int>(SystemTaskListId::anytime)}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(listFloor)
    ->ArgsProduct({{10'000, 100'000},
                   {static_cast<int>(SystemTaskListId::today), static_cast<int>(SystemTaskListId::anytime)}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo::bench
