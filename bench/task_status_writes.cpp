// Completing 1,000 open tasks in one write, and the undo of that completion
// (the check that every row is still as completed, then the old finish back).
// Each round ends where it began: the part not measured puts it back.

#include <benchmark/benchmark.h>

#include "bench_repository.h"

namespace velmo::bench {
namespace {

constexpr int kBatch = 1000;

std::vector<std::string> openTaskIds(Fixture& f) {
  std::vector<std::string> ids;
  for (const auto& row : f.db->select("SELECT id FROM tasks WHERE status = 'active' AND deleted_at IS NULL "
                                      "AND recurrence_rule_id IS NULL ORDER BY id LIMIT ?",
                                      {std::int64_t{kBatch}})) {
    ids.push_back(row.text("id"));
  }
  return ids;
}

TaskStatusReceipt complete(Fixture& f, const std::vector<std::string>& ids) {
  auto receipt = f.repository->completeTasks(ids);
  if (!receipt || receipt->changes.size() != ids.size()) throw std::runtime_error("the completion failed");
  return *receipt;
}

void undo(Fixture& f, const TaskStatusReceipt& receipt) {
  const auto restored = f.repository->restoreTaskStatuses(receipt);
  if (!restored || isStale(*restored)) throw std::runtime_error("the undo was refused");
}

void completeOneThousandTasks(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const auto ids = openTaskIds(f);
  for (auto _ : state) {
    const auto receipt = complete(f, ids);
    state.PauseTiming();
    undo(f, receipt);
    state.ResumeTiming();
  }
}

void undoOfOneThousandCompletions(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const auto ids = openTaskIds(f);
  for (auto _ : state) {
    state.PauseTiming();
    const auto receipt = complete(f, ids);
    state.ResumeTiming();
    undo(f, receipt);
  }
}

BENCHMARK(completeOneThousandTasks)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(undoOfOneThousandCompletions)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace velmo::bench
