// The app shell's costs on the UI thread: reporting a caught error (the log
// file is written on a worker thread), scrubbing a report of growing size,
// and a focus change that leaves the menus as they are.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "velmo/app_core/caught_errors.h"
#include "velmo/app_core/error_log.h"
#include "velmo/app_core/menu/app_menu_model.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

void BM_ReportCaughtError(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("velmo-bench-log-" + std::to_string(::getpid()));
  WorkerThread writer;
  auto reporter = std::make_shared<ErrorLogReporter>(std::make_shared<ErrorLogFile>(folder / "errors.log"), &writer,
                                                     [](std::string_view line) { benchmark::DoNotOptimize(line.size()); });
  setCaughtErrorSink([reporter](const CaughtError& error) {
    reporter->report(ErrorReport{.reason = error.reason, .tags = {}, .message = error.message});
  });
  for (auto _ : state) {
    reportCaughtError({"disk I/O error while writing /home/alice/velmo_sync.db for bob@example.com", "Saving a task"});
  }
  setCaughtErrorSink({});
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReportCaughtError);

void BM_ScrubReport(benchmark::State& state) {
  std::string message;
  while (message.size() < static_cast<std::size_t>(state.range(0))) {
    message += "user bob@example.com opened /home/alice/x with eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl ";
  }
  const ErrorReport report{.reason = "Syncing", .tags = {{"http_status", "500"}}, .message = message};
  for (auto _ : state) benchmark::DoNotOptimize(errorReportLine(report));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScrubReport)->RangeMultiplier(4)->Range(1 << 8, 1 << 16)->Complexity(benchmark::oN);

void BM_MenuBarFocusChange(benchmark::State& state) {
  AppMenuInputs inputs;
  inputs.shortcutFor = [](const std::string&) { return std::optional<std::string>("Ctrl+N"); };
  inputs.isEnabled = [](const std::string& intent) { return intent.size() % 2 == 0; };
  inputs.focusInTextField = [] { return false; };
  inputs.undoState = [] { return UndoMenuState{"Complete Task", std::nullopt}; };
  for (int i = 0; i < 20; ++i) inputs.smartLists.push_back({"list-" + std::to_string(i), "List " + std::to_string(i)});
  AppMenuBarModel model(inputs);
  const auto builds = model.buildCount();
  for (auto _ : state) model.focusChanged();
  if (model.buildCount() != builds) state.SkipWithError("a focus change that changed nothing built menus");
}
BENCHMARK(BM_MenuBarFocusChange);

}  // namespace
}  // namespace velmo
