// The Logbook's search, one keystroke at a time, over the whole history of a
// generated database: from the key to the journal of its results on the UI
// thread, and the longest piece of UI-thread work on the way.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "live_core.h"
#include "velmo/system_lists/logbook_controller.h"

namespace velmo::bench {
namespace {

class NoRecorder final : public TaskWriteRecorder {
 public:
  void showWriteFailure(const TaskFailure&, const std::string&, std::function<void()>) override {}
  UndoStepId recordTaskStatus(const TaskStatusReceipt&, const std::string&, bool) override { return 0; }
  UndoStepId recordStatusCorrection(const TaskStatusReceipt&, const std::string&, const std::string&) override {
    return 0;
  }
  std::optional<UndoStepId> recordTaskFields(const TaskFieldsReceipt&, const std::string&) override { return {}; }
  std::string taskEditStepLabel(const TaskFieldsReceipt&) override { return {}; }
  UndoStepId recordActive(const std::vector<TrashItem>&, const std::string&) override { return 0; }
  UndoStepId recordDeleted(const TrashGroupReceipt&) override { return 0; }
  bool hasUndoStep(UndoStepId) const override { return false; }
  void undoById(UndoStepId) override {}
  void tieToast(const std::string&, UndoStepId) override {}
  std::uint64_t claimCycleToast() override { return 0; }
  std::uint64_t currentCycleToast() const override { return 0; }
  void beginCompletionBatch(const std::string&) override {}
  void endCompletionBatch() override {}
  void undoCompletionBatch(std::function<void()> done) override {
    if (done) done();
  }
};

void BM_LogbookSearchKeystroke(benchmark::State& state) {
  BenchCore core(generatedPath(static_cast<int>(state.range(0))));
  NoRecorder recorder;
  LogbookController logbook({&core.facade, &recorder, nullptr, systemUtcClock()}, {.today = kToday, .firstWeekday = 1});
  int changes = 0;
  logbook.setOnChanged([&] { ++changes; });
  // Every read of the page has answered once.
  core.ui.runUntil([&] { return changes >= 5; });

  constexpr std::array<const char*, 5> kKeys{"1", "12", "123", "1234", ""};
  std::size_t key = 0;
  std::size_t rows = 0;
  double longestView = 0;
  core.ui.resetLongest();
  for (auto _ : state) {
    // Typing a key changes the search: the journal's and the review's reads answer.
    const int before = changes;
    logbook.setSearchText(kKeys[key++ % kKeys.size()]);
    core.ui.runUntil([&] { return changes >= before + 2; });
    // The page builds the journal's view on the UI thread.
    const auto start = std::chrono::steady_clock::now();
    const auto& view = logbook.view();
    longestView = std::max(longestView,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    rows = view.entryCount;
    benchmark::DoNotOptimize(view);
  }
  state.counters["ui_longest_ms"] = core.ui.longestMs();
  state.counters["view_longest_ms"] = longestView;
  state.counters["last_rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LogbookSearchKeystroke)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo::bench
