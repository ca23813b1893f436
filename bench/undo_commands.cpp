// The undo service: a record into a full history with toasts tied to steps,
// the undo and redo of a 1,000-task completion through the storage facade
// (restore committed, history published), a recorded one-task write, and a
// key press dispatched to the root's action.

#include <benchmark/benchmark.h>

#include "generated_database.h"
#include "velmo/app_shortcuts/command_actions.h"
#include "velmo/app_undo/undo_commands.h"
#include "velmo/base/worker_thread.h"

namespace velmo::bench {
namespace {

// The service over a core on the calling thread (both schedulers inline).
struct Service {
  // The factory builds the core. A task count of 0 gives a bare LocalDataCore with no database or
  // repositories, which is enough for the history-only benchmark.
  explicit Service(int taskCount)
      : storage(storageThread, uiThread, [this, taskCount] {
          if (taskCount == 0) return std::make_unique<LocalDataCore>();
          auto core = openLocalDataCore(openGeneratedDatabase(taskCount), storageThread);
          // Repositories get the system UTC clock and a local clock pinned to midnight of kToday,
          // so "today" does not move during a run.
          RepositoryClocks clocks{systemUtcClock(), [] { return LocalDateTime{std::chrono::local_days{kToday}}; }};
          // Both repositories share one scope and one set of clocks over the same database.
          core->tasks = createLocalTaskRepository(*core->database, LocalTaskScope{kScope, kScope}, clocks);
          core->recentlyDeleted =
              createLocalRecentlyDeletedRepository(*core->database, LocalTaskScope{kScope, kScope}, clocks);
          return core;
        }) {
    // Built in the body because it needs history and storage, and both are initialized by then.
    commands = UndoCommands::create(history, storage, {std::make_shared<AppToasts>(), std::make_shared<DiscardedDiagnostics>()},
                                    std::make_shared<TaskListSelectionRequests>());
  }

  // Runs a job on the core through the storage facade. Because both schedulers run inline, the
  // answer callback has already filled result by the time run returns, and the value is taken from
  // it.
  template <class T>
  T onCore(std::function<T(LocalDataCore&)> job) {
    std::optional<T> result;
    storage.run(std::move(job), [&](std::expected<T, std::exception_ptr> answer) {
      if (answer) result = std::move(*answer);
    });
    return std::move(*result);
  }

  // Declared before storage on purpose: members are initialized in declaration order, so both
  // schedulers exist when storage is constructed with them.
  InlineScheduler storageThread;
  InlineScheduler uiThread;
  UndoStorage storage;
  std::shared_ptr<AppUndoHistory> history = AppUndoHistory::create();
  std::shared_ptr<UndoCommands> commands;
};

// Every step this file records refers to this one trash item.
const std::vector<TrashItem> kOneTask{TrashItem{TrashItemKind::task, "t", std::nullopt, std::nullopt}};

// Starts with range(0) steps already recorded, 100 here, so the history is full-sized from the
// first timed record.
void BM_UndoHistoryRecord(benchmark::State& state) {
  Service service(0);
  auto& commands = *service.commands;
  std::vector<std::string> ids;
  for (int i = 0; i < state.range(0); ++i) ids.push_back(commands.recordActive(kOneTask, "New Task"));
  // Twenty toasts tied to recent steps, so every record checks twenty ties
  // and none goes: they are tied again long before their steps leave.
  auto tieNewest = [&] {
    for (std::size_t i = 0; i < 20; ++i) commands.tieToast(ids[ids.size() - 1 - i], "toast-" + std::to_string(i));
  };
  tieNewest();
  std::size_t recorded = 0;
  for (auto _ : state) {
    ids.push_back(commands.recordActive(kOneTask, "New Task"));
    if (++recorded % 50 == 0) {
      tieNewest();
      // Keeps only the newest 20 ids, so the vector stays small while tieNewest still has its 20.
      // After 50 more records it holds 70 and drops back to 20.
      ids.erase(ids.begin(), ids.end() - 20);
    }
  }
}
BENCHMARK(BM_UndoHistoryRecord)->Arg(100)->Unit(benchmark::kMicrosecond);

// Selects the first count tasks by id that are active, not deleted and not recurring.
std::vector<std::string> openTaskIds(Service& service, int count) {
  return service.onCore<std::vector<std::string>>([count](LocalDataCore& core) {
    std::vector<std::string> ids;
    for (const auto& row : core.database->select("SELECT id FROM tasks WHERE status = 'active' AND deleted_at IS NULL "
                                                 "AND recurrence_rule_id IS NULL ORDER BY id LIMIT ?",
                                                 {std::int64_t{count}})) {
      ids.push_back(row.text("id"));
    }
    return ids;
  });
}

// The job gets its own copy of ids through the by-value capture. The success callback records the
// receipt as one completion step named "Complete".
void completeRecorded(Service& service, const std::vector<std::string>& ids) {
  service.commands->writeRecorded<TaskStatusReceipt>(
      "Unable to complete task.", [ids](LocalDataCore& core) { return core.tasks->completeTasks(ids); },
      [&service](const TaskStatusReceipt& r) { service.commands->recordTaskStatus(true, r, "Complete"); });
}

// Arguments are the number of tasks to complete and the size of the generated database. One
// recorded completion is set up first. Each round times only the undo, and the untimed redo brings
// back the step the next round undoes.
void BM_UndoWrite(benchmark::State& state) {
  Service service(static_cast<int>(state.range(1)));
  const auto ids = openTaskIds(service, static_cast<int>(state.range(0)));
  completeRecorded(service, ids);
  for (auto _ : state) {
    service.commands->undo();
    state.PauseTiming();
    service.commands->redo();
    state.ResumeTiming();
  }
  // Leaves the tasks reopened, as they were before the setup completion.
  service.commands->undo();
}
BENCHMARK(BM_UndoWrite)->Args({1000, 10'000})->Args({1000, 100'000})->Unit(benchmark::kMillisecond)->Iterations(20);

// The mirror of BM_UndoWrite: the undo is untimed and the redo is timed.
void BM_RedoWrite(benchmark::State& state) {
  Service service(static_cast<int>(state.range(1)));
  const auto ids = openTaskIds(service, static_cast<int>(state.range(0)));
  completeRecorded(service, ids);
  for (auto _ : state) {
    state.PauseTiming();
    service.commands->undo();
    state.ResumeTiming();
    service.commands->redo();
  }
  service.commands->undo();
}
BENCHMARK(BM_RedoWrite)->Args({1000, 10'000})->Args({1000, 100'000})->Unit(benchmark::kMillisecond)->Iterations(20);

// A one-task write with and without recording its step.
void BM_WriteRecorded(benchmark::State& state) {
  Service service(10'000);
  const auto ids = openTaskIds(service, 1);
  // Argument 1 completes through writeRecorded, which records a step. Argument 0 calls the
  // repository directly with no step.
  const bool recorded = state.range(0) == 1;
  for (auto _ : state) {
    if (recorded) {
      completeRecorded(service, ids);
    } else {
      service.onCore<bool>([&ids](LocalDataCore& core) { return core.tasks->completeTasks(ids).has_value(); });
    }
    state.PauseTiming();
    // Untimed reopen so every round completes the same active task.
    service.onCore<bool>([&ids](LocalDataCore& core) { return core.tasks->reopenTasks(ids).has_value(); });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WriteRecorded)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two page scopes have no keybinding table and only a deleteSelection handler. The root scope
// holds the real keybindings and root actions, so Ctrl+1 has to pass the page scopes to open a
// list.
void BM_KeyDispatch(benchmark::State& state) {
  int opened = 0;
  RootShortcutCallbacks callbacks;
  callbacks.onOpenSystemList = [&](std::optional<SystemTaskListId>) { ++opened; };
  const auto keys = rootKeybindings(AppKeybindingRegistry(true), Platform::linuxDesktop);
  const auto root = rootActionTable(callbacks);
  const ActionTable page = {{IntentType::deleteSelection, CommandHandler{[](const Intent&, const CommandContext&) {}, {}}}};
  const std::vector<CommandTables> scopes = {{nullptr, &page}, {nullptr, &page}, {&keys, &root}};
  const KeyCombination ctrl1{"1", true};
  for (auto _ : state) benchmark::DoNotOptimize(dispatchKeys(scopes, ctrl1, {}));
  // A run in which no dispatch reached the callback is reported as an error instead of a timing.
  if (opened == 0) state.SkipWithError("the key reached nothing");
}
BENCHMARK(BM_KeyDispatch)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo::bench
