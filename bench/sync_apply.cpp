// Applying a downloaded checkpoint through the replication extension into a
// database whose task lists are all watched, and uploading queued changes to
// a fake backend.

#include <benchmark/benchmark.h>

#include "sync_lines.h"
#include "synced_test_database.h"
#include "velmo/backend/backend.h"
#include "velmo/backend/http_client.h"
#include "velmo/backend/secret_store.h"
#include "velmo/base/worker_thread.h"
#include "velmo/sync_engine/change_upload_pipeline.h"
#include "velmo/sync_engine/sync_control.h"
#include "velmo/tasks/repositories/task_repository.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/work_loop.h"

namespace velmo {
namespace {

constexpr CalendarDay kToday{std::chrono::year{2026}, std::chrono::month{1}, std::chrono::day{5}};

// The database and the repository both read this fixed instant, midnight at the start of kToday,
// so every round sees the same time.
Instant fixedNow() { return Instant{std::chrono::sys_days{kToday}}; }

void BM_SyncApply(benchmark::State& state) {
  const auto rows = state.range(0);
  testing::SyncBucketFixture bucket("user_tasks");
  // The bucket holds tasks t0 to t(rows−1), and its checkpoint lines are built once, so every
  // round replays the same lines.
  for (std::int64_t i = 0; i < rows; ++i) bucket.put("tasks", testing::taskRow("t" + std::to_string(i), "Task"));
  const auto lines = bucket.checkpointLines();
  std::int64_t refreshes = 0;
  for (auto _ : state) {
    // Setup is paused: a fresh database, then five watched lists whose every emission bumps one
    // counter.
    state.PauseTiming();
    auto db = testing::openSyncedTestDatabase(fixedNow);
    RepositoryClocks clocks{fixedNow, [] { return LocalDateTime{std::chrono::local_days{kToday}}; }};
    auto repository = createLocalTaskRepository(*db, LocalTaskScope{"u", "u"}, clocks);
    std::vector<Subscription> lists;
    std::int64_t emissions = 0;
    const auto count = [&](const TaskList&) { ++emissions; };
    lists.push_back(repository->watchInboxTasks().subscribe(count));
    lists.push_back(repository->watchAllTasks().subscribe(count));
    lists.push_back(repository->watchActiveTasks().subscribe(count));
    lists.push_back(repository->watchDueTomorrowTasks(kToday).subscribe(count));
    lists.push_back(repository->watchStillOpenTodayTasks(kToday).subscribe(count));
    SyncControl control(*db);
    control.start(nlohmann::json{{"parameters", nlohmann::json::object()},
                                 {"schema", nlohmann::json::parse(buildPowerSyncSchema())}});
    control.streamEstablished();
    // Emissions from subscribing are taken out, so refreshes counts only those the applied lines
    // cause.
    const std::int64_t before = emissions;
    state.ResumeTiming();

    // Only feeding the lines to the replication extension is timed.
    for (const auto& line : lines) control.processLine(line);

    state.PauseTiming();
    refreshes = emissions - before;
    // After the apply, the task count must equal rows, or the case fails. Subscriptions, then the
    // repository, then the database are released, so nothing outlives the database it reads.
    if (db->select("SELECT count(*) FROM tasks")[0][0].integer() != rows) state.SkipWithError("rows missing");
    lists.clear();
    repository.reset();
    db.reset();
    state.ResumeTiming();
  }
  // Items are iterations times rows, so the report shows rows per second; refreshes holds only the
  // last round's count.
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["list_refreshes"] = static_cast<double>(refreshes);
}
BENCHMARK(BM_SyncApply)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);

class NoSecrets final : public SecretStore {
 public:
  // It reads nothing and drops every write, which together with the memory session store keeps the
  // backend's session in memory.
  std::optional<std::string> read(const std::string&) override { return std::nullopt; }
  void write(const std::string&, const std::string&) override {}
  void remove(const std::string&) override {}
};

void BM_SyncUpload(benchmark::State& state) {
  const auto changes = state.range(0);
  testing::WorkLoop loop;
  testing::FakeBackend server;
  // The fake backend answers every change upload with 200 and applied: true.
  server.reply("POST", "/rest/v1/rpc/apply_client_changes", 200, nlohmann::json{{"applied", true}});
  BackendOptions options;
  options.sessionStore = BackendSessionStore::memory;
  options.httpClient = makeCurlHttpClient(loop);
  options.scheduler = &loop;
  options.secretStore = std::make_shared<NoSecrets>();
  options.log = [](std::string_view) {};
  // await runs the loop until initializeBackend calls done. The double dereference that follows
  // takes the backend out of the outcome without checking it.
  auto built = loop.await<Outcome<std::shared_ptr<Backend>>>(
      [&](auto done) { initializeBackend(options, {server.url(), "key", "http://127.0.0.1:1"}, done); });
  auto backend = **built;
  InlineScheduler storage;
  for (auto _ : state) {
    state.PauseTiming();
    auto db = testing::openSyncedTestDatabase(fixedNow);
    // Each round gets a fresh database with the given number of inserted tasks, which become
    // pending changes for the new pipeline.
    for (std::int64_t i = 0; i < changes; ++i) testing::insertTask(*db, "t" + std::to_string(i), "Task");
    auto source = std::make_shared<PowerSyncClientChangeSource>(*db);
    auto pipeline = ChangeUploadPipeline::create(source, storage, loop,
                                                 std::make_shared<ClientChangeTransportAdapter>(backend->changeUpload()),
                                                 {});
    state.ResumeTiming();

    bool more = true;
    while (more) {
      auto result = loop.await<Outcome<bool>>([&](auto done) { pipeline->uploadNext(done); });
      // The loop continues only while the outcome is present, successful and true. An error or a
      // false result ends it.
      more = result && *result && **result;
    }

    state.PauseTiming();
    // Every queued change must be gone after the loop, or the case fails.
    if (source->pendingCount() != 0) state.SkipWithError("changes left");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * changes);
}
BENCHMARK(BM_SyncUpload)->Arg(1'000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace velmo
