// The list model's work per snapshot: mapping a list into Today's sections,
// laying held completions and pending moves over it and diffing the rows, and
// the reorder preview and merge on large lists.

#include <benchmark/benchmark.h>

#include <string>

#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/task_list_shared/models/task_list/pending_task_completions.h"
#include "velmo/task_list_shared/models/task_list/pending_task_layouts.h"
#include "velmo/task_list_shared/models/task_list/task_list_rows.h"

namespace velmo {
namespace {

const CalendarDay kToday = std::chrono::year{2026} / 3 / 2;

TaskList plannedTasks(std::int64_t count) {
  TaskList tasks;
  tasks.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    Task task;
    task.id = "task-" + std::to_string(i);
    task.title = "Task " + std::to_string(i);
    task.when = TaskWhenDate{kToday, static_cast<TaskWhenSlot>(i % 4)};
    tasks.push_back(std::make_shared<const Task>(std::move(task)));
  }
  return tasks;
}

TaskListPaneState todayState(const TaskList& tasks) {
  return mapTaskListPaneState(
      TaskListBodyMode::sectioned, std::nullopt, "Today", AsyncData<TaskList>{tasks},
      {.sections = buildSystemTaskListTimeOfDaySections(
           tasks, {TaskWhenSlot::morning, TaskWhenSlot::afternoon, TaskWhenSlot::evening}, todaySectionNames())});
}

// One snapshot through the pane: mapper and sections, 100 held rows (half
// gone from the data), 5 pending moves and the row diff against the last render.
void BM_PaneStateRender(benchmark::State& state) {
  const auto tasks = plannedTasks(state.range(0));
  const auto first = todayState(tasks);
  PendingTaskCompletions completions;
  const auto step = tasks.size() / 100;
  for (std::size_t i = 0; i < 100; ++i) completions.hold(tasks[i * step], TaskStatus::completed, Instant{});
  const auto rendered = completions.apply(first, nullptr);
  PendingTaskLayouts layouts;
  for (std::size_t i = 0; i < 5; ++i) {
    layouts.holdReorder({{tasks[i * 7 + 1]->id}, i, "today", "today"}, rendered);
  }
  TaskList next;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    if (i % (2 * step) != 0) next.push_back(tasks[i]);
  }
  const auto previousRows = taskListRowsOf(layouts.apply(rendered));
  for (auto _ : state) {
    const auto data = todayState(next);
    const auto held = completions.apply(data, &rendered);
    const auto shown = layouts.apply(held);
    benchmark::DoNotOptimize(diffTaskListRows(previousRows, taskListRowsOf(shown)));
  }
}
BENCHMARK(BM_PaneStateRender)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_ReorderPreview(benchmark::State& state) {
  const auto ready = *readyOf(todayState(plannedTasks(state.range(0))));
  const TaskReorderEvent event{{ready.sections[1].tasks[5]->id, ready.sections[2].tasks[9]->id}, 3, "this-morning",
                               "this-evening"};
  for (auto _ : state) benchmark::DoNotOptimize(applyTaskReorderPreview(event, ready));
}
BENCHMARK(BM_ReorderPreview)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_VisibleReorderMerge(benchmark::State& state) {
  const auto tasks = plannedTasks(state.range(0));
  std::vector<std::string> full;
  TaskList visible;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    full.push_back(tasks[i]->id);
    if (i % 10 != 0) visible.push_back(tasks[i]);  // a filter hides every tenth task
  }
  const TaskListPaneReady shown{.tasks = visible};
  const TaskReorderEvent event{{visible.back()->id}, 0};
  for (auto _ : state) benchmark::DoNotOptimize(orderedTaskIdsAfterVisibleReorder(event, full, shown));
}
BENCHMARK(BM_VisibleReorderMerge)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo
