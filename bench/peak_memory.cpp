// Peak memory of the process with every list open at 100,000 tasks, in a
// program of its own so no other benchmark adds to the peak.

#include <benchmark/benchmark.h>

#include <fstream>

#include "live_core.h"

namespace velmo::bench {
namespace {

// A field of /proc/self/status in megabytes ("VmHWM": the peak, "VmRSS": now).
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  }
  return 0;
}

void BM_PeakMemoryAllListsWatched(benchmark::State& state) {
  const std::string path = generatedPath(static_cast<int>(state.range(0)));
  const double before = statusMegabytes("VmRSS");
  for (auto _ : state) {
    BenchCore core(path);
    auto& [storage, ui, facade] = core;
    std::size_t snapshots = 0;
    const auto subscriptions = watchOpenLists(facade, ui, snapshots);
    state.counters["rss_with_lists_mb"] = statusMegabytes("VmRSS");
  }
  state.counters["rss_before_mb"] = before;
  state.counters["peak_rss_mb"] = statusMegabytes("VmHWM");
}

BENCHMARK(BM_PeakMemoryAllListsWatched)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmo::bench
