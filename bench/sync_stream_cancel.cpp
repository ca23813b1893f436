// Closing a sync stream that the service keeps silent: the caller gets control
// back at once (the stream's worker ends on its own), so an account closing
// or a reconnect never waits on the network.
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include "fake_sync_service.h"
#include "velmo/sync_engine/sync_stream.h"

namespace {

void BM_SyncStreamCancel(benchmark::State& state) {
  velmo::testing::FakeSyncService service;
  for (auto _ : state) {
    state.PauseTiming();
    const auto opened = service.tokens().size();
    service.script({{}, true});  // headers, then silence
    auto stream = std::make_unique<velmo::SyncStream>(
        velmo::SyncStream::Request{service.url() + "/sync/stream", "token", "{}"}, [](std::string) {},
        [](velmo::SyncStream::End) {});
    while (service.tokens().size() == opened) std::this_thread::yield();
    state.ResumeTiming();
    stream.reset();
  }
}
// Each silent stream holds one of the fake service's threads until it stops: few iterations.
BENCHMARK(BM_SyncStreamCancel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
