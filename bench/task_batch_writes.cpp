// A batch creation of 1,000 Inbox tasks (each with a tag and two checklist
// lines) placed at the bottom of the Inbox, and the undo of such a creation:
// the check that the new rows are active and unchanged, and their move to
// Recently Deleted as one group. The rows are removed again between rounds,
// outside the timing. "statements" counts what one write runs: the reads are a
// fixed number, only the rows written cost one statement each.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "bench_repository.h"
#include "velmo/tasks/ids/app_ids.h"
#include "velmo/tasks/repositories/trash_rows.h"

namespace velmo::bench {
namespace {

constexpr int kBatch = 1000;

std::vector<TaskRepositoryCreateRequest> pastedTasks() {
  std::vector<TaskRepositoryCreateRequest> requests(kBatch);
  for (int i = 0; i < kBatch; ++i) {
    auto& r = requests[static_cast<std::size_t>(i)];
    r.title = "Pasted " + std::to_string(i);
    r.placement = TaskCreateInboxPlacement{};
    r.tags = {i % 2 ? "Errand" : "Home"};
    r.checklistItems = {{"first", false}, {"second", true}};
  }
  return requests;
}

// Counts the statements the connection starts while it lives.
class StatementCount {
 public:
  explicit StatementCount(LocalDatabase& db) : handle_(db.connection().handle()) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementCount::count, this);
  }
  ~StatementCount() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  double value() const { return static_cast<double>(count_); }

 private:
  static int count(unsigned, void* self, void*, void*) {
    ++static_cast<StatementCount*>(self)->count_;
    return 0;
  }
  sqlite3* handle_;
  long count_ = 0;
};

TaskCreateReceipt create(Fixture& f) {
  auto receipt = f.repository->createTasksWithReceipt(pastedTasks());
  if (!receipt) throw std::runtime_error(toString(receipt.error()));
  return *receipt;
}

// Removes the batch's rows so that every round starts from the same file.
void removeBatch(Fixture& f, const TaskCreateReceipt& receipt) {
  std::vector<std::string> ids;
  for (const auto& task : receipt.tasks) ids.push_back(task.id);
  const std::string list = nlohmann::json(ids).dump();
  f.db->transaction([&] {
    for (const char* table : {"task_checklist_items", "task_tags"}) {
      f.db->execute(std::string("DELETE FROM ") + table + " WHERE task_id IN (SELECT value FROM json_each(?))", {list});
    }
    f.db->execute("DELETE FROM tasks WHERE id IN (SELECT value FROM json_each(?))", {list});
  });
}

void batchCreate(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::optional<StatementCount> statements(*f.db);
    const auto receipt = create(f);
    state.PauseTiming();
    state.counters["statements"] = statements->value();
    statements.reset();
    removeBatch(f, receipt);
    state.ResumeTiming();
  }
}

void undoOfBatchCreate(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const LocalTaskScope scope{kScope, kScope};
  for (auto _ : state) {
    state.PauseTiming();
    const auto receipt = create(f);
    state.ResumeTiming();
    std::optional<StatementCount> statements(*f.db);
    const auto undone = f.repository->runWrite([&] {
      return f.db->transaction([&] {
        if (!trashItemsAreActive(*f.db, scope, receipt.trashItems) ||
            !trashItemsMatchFingerprints(*f.db, scope, receipt.trashItems)) {
          return false;
        }
        const std::string now = formatStorageTimestamp(f.repository->utcNow());
        stampTrashGroup(*f.db, scope, now, newAppId(), receipt.trashItems, now);
        return true;
      });
    });
    if (!undone || !*undone) state.SkipWithError("the undo was refused");
    state.PauseTiming();
    state.counters["statements"] = statements->value();
    statements.reset();
    removeBatch(f, receipt);
    state.ResumeTiming();
  }
}

BENCHMARK(batchCreate)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(undoOfBatchCreate)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace velmo::bench
