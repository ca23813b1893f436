// The local backend with real synced devices: a fresh device's first sync,
// a burst of local changes uploaded, and one change fanned out to another
// device of the same account.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "service_client.h"
#include "synced_device.h"
#include "velmo/local_backend/local_backend.h"
#include "velmo/testing/temp_directory.h"

namespace {

using velmo::testing::SyncedDevice;
using nlohmann::json;

// The service in this process with one confirmed account.
struct Service {
  velmo::testing::TempDirectory folder;
  std::unique_ptr<velmo::LocalBackend> backend = [this] {
    velmo::LocalBackendOptions options;
    options.dataDirectory = folder.path() / "data";
    options.log = [](std::string_view) {};
    return std::make_unique<velmo::LocalBackend>(std::move(options));
  }();
  json session = velmo::testing::confirmedAccountSession(backend->port(), backend->outboxDirectory(), "ada@example.com");
  std::string userId = session["user"]["id"];
  std::string token = session["access_token"];

  std::unique_ptr<SyncedDevice> signedInDevice(velmo::testing::WorkLoop& loop, const std::string& file) {
    auto device =
        std::make_unique<SyncedDevice>(loop, backend->url(), backend->publishableKey(), folder.path() / file);
    device->signIn("ada@example.com");
    return device;
  }
};

json taskChange(const std::string& id, const std::string& userId) {
  return {{"op", "PUT"},
          {"table", "tasks"},
          {"id", id},
          {"data",
           {{"access_scope_id", userId}, {"user_id", userId}, {"title", "Seeded " + id}, {"status", "active"},
            {"home_type", "inbox"}, {"when_kind", "anytime"}, {"when_slot", "day"}, {"sort_key", "5"},
            {"created_at", "2026-01-05T00:00:00.000Z"}, {"updated_at", "2026-01-05T00:00:00.000Z"}}}};
}

void disconnectAll(velmo::testing::WorkLoop& loop, std::initializer_list<SyncedDevice*> devices) {
  for (auto* device : devices) device->disconnect();
  loop.runUntil([] { return false; }, std::chrono::seconds(1));
}

// Sign-in to every row applied on a fresh device, the rows already on the
// service (seeded in batches of a thousand through the change upload).
void BM_LocalBackendFirstSync(benchmark::State& state) {
  const auto rows = state.range(0);
  Service service;
  for (std::int64_t first = 0; first < rows; first += 1000) {
    json changes = json::array();
    for (auto i = first; i < std::min(rows, first + 1000); ++i) changes.push_back(taskChange("t" + std::to_string(i), service.userId));
    if (!velmo::testing::postToService(service.backend->port(), "/rest/v1/rpc/apply_client_changes",
                                       {{"changes", changes}}, service.token)
             .is_object()) {
      state.SkipWithError("seeding failed");
      return;
    }
  }
  int round = 0;
  for (auto _ : state) {
    velmo::testing::WorkLoop loop;
    auto device = service.signedInDevice(loop, "fresh-" + std::to_string(round++) + ".db");
    if (!velmo::testing::runUntilSettled(loop, [&] { return device->taskCount() == rows; }, std::chrono::seconds(120))) {
      state.SkipWithError("the rows did not all arrive");
    }
    state.PauseTiming();
    disconnectAll(loop, {device.get()});
    state.ResumeTiming();
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LocalBackendFirstSync)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Local changes, each its own transaction, from the commit until the
// service acknowledged the last one.
void BM_LocalBackendUpload(benchmark::State& state) {
  Service service;
  velmo::testing::WorkLoop loop;
  auto device = service.signedInDevice(loop, "upload.db");
  int round = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      device->insertTask(service.userId, "u" + std::to_string(round) + "-" + std::to_string(i), "Uploaded");
    }
    if (!velmo::testing::runUntilSettled(loop, [&] { return device->uploadQueueEmpty(); }, std::chrono::seconds(60))) {
      state.SkipWithError("the uploads did not finish");
    }
    ++round;
  }
  disconnectAll(loop, {device.get()});
}
BENCHMARK(BM_LocalBackendUpload)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A change written on one device until another device of the account has it.
void BM_LocalBackendFanOut(benchmark::State& state) {
  Service service;
  velmo::testing::WorkLoop loop;
  auto a = service.signedInDevice(loop, "a.db");
  auto b = service.signedInDevice(loop, "b.db");
  int round = 0;
  for (auto _ : state) {
    const std::string id = "f" + std::to_string(round++);
    a->insertTask(service.userId, id, "Fanned out");
    if (!velmo::testing::runUntilSettled(loop, [&] { return b->title(id).has_value(); }, std::chrono::seconds(10))) {
      state.SkipWithError("the change did not arrive");
    }
  }
  disconnectAll(loop, {a.get(), b.get()});
}
BENCHMARK(BM_LocalBackendFanOut)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
