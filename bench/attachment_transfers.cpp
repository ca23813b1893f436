// The attachment transfer controller's cost on the application thread: a
// watched emission of 1,000 actionable rows in which one row changed.
#include <benchmark/benchmark.h>

#include "velmo/attachment_transfers/transfer_controller.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/base/worker_thread.h"

namespace velmo {
namespace {

// Holds every job: the queue stays full, as during a large sync.
class HeldRunner final : public TransferJobRunner {
 public:
  void upload(const TaskAttachment&, Completion done) override { held.push_back(std::move(done)); }
  void download(const TaskAttachment&, Completion done) override { held.push_back(std::move(done)); }
  void remove(const TaskAttachment&, Completion done) override { held.push_back(std::move(done)); }
  std::vector<Completion> held;
};

std::string uuid(std::int64_t number) {
  std::string digits = std::to_string(number);
  return "00000000-0000-4000-8000-" + std::string(12 - digits.size(), '0') + digits;
}

void BM_TransferDispatch(benchmark::State& state) {
  const auto rows = state.range(0);
  ManualScheduler ui;
  InlineScheduler storage;
  StorageFacade<LocalDataCore> facade(storage, ui, [] { return std::unique_ptr<LocalDataCore>(); });
  auto store = std::make_shared<FacadeTransferStore>(facade, uuid(0), systemUtcClock());
  auto controller = std::make_shared<TaskAttachmentTransferController>(TaskAttachmentTransferController::Inputs{
      .coordinator = std::make_shared<TaskAttachmentTransferCoordinator>(std::make_shared<HeldRunner>()),
      .store = store,
      .files = nullptr,
      .cancellation = std::make_shared<HttpCancellation>(),
      .sessionBecameValid = {},
      .backendConfigured = true});
  TaskAttachmentTransferRecords records;
  for (std::int64_t i = 0; i < rows; ++i) {
    TaskAttachmentTransferRecord record;
    record.attachment.id = uuid(i + 1);
    record.attachment.taskId = uuid(100'000);
    record.deviceState = i % 2 == 0 ? TaskAttachmentDeviceState::pendingUpload : TaskAttachmentDeviceState::deleted;
    records.push_back(record);
  }
  controller->dispatch(records);
  std::size_t flip = 0;
  for (auto _ : state) {
    // One row moves on between emissions, as after one finished upload.
    auto& changed = records[flip++ % records.size()];
    changed.deviceState = changed.deviceState == TaskAttachmentDeviceState::pendingUpload
                              ? TaskAttachmentDeviceState::uploading
                              : TaskAttachmentDeviceState::pendingUpload;
    controller->dispatch(records);
    benchmark::DoNotOptimize(controller->lastDispatchCount());
  }
  state.counters["dispatched"] = static_cast<double>(controller->lastDispatchCount());
}
BENCHMARK(BM_TransferDispatch)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmo

// 1,000 small uploads through a loopback fake backend and storage, with the
// real storage and file threads: the time to drain them and the longest piece
// of work the application thread ran meanwhile.
#include <httplib.h>

#include <time.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "velmo/attachment_transfers/account_transfers.h"
#include "velmo/backend/backend.h"
#include "velmo/testing/fake_backend.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

// The application thread: runs posted work in order and times each piece.
class TimedLoop final : public Scheduler {
 public:
  void post(Work work) override {
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(work));
    }
    wake_.notify_one();
  }
  TimerId postAfter(Duration delay, Work work) override {
    std::lock_guard lock(mutex_);
    timers_.emplace(std::chrono::steady_clock::now() + delay, std::move(work));
    return ++lastTimer_;
  }
  void cancel(TimerId) override {}

  void runUntil(const std::function<bool()>& done) {
    while (!done()) {
      Work work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::milliseconds(5), [&] { return !ready_.empty(); });
        const auto now = std::chrono::steady_clock::now();
        while (!timers_.empty() && timers_.begin()->first <= now) {
          ready_.push_back(std::move(timers_.begin()->second));
          timers_.erase(timers_.begin());
        }
        if (ready_.empty()) continue;
        work = std::move(ready_.front());
        ready_.pop_front();
      }
      const auto start = std::chrono::steady_clock::now();
      const auto cpuStart = threadCpuTime();
      work();
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
      longestCpu = std::max(longestCpu, threadCpuTime() - cpuStart);
    }
  }

  // Wall time counts the moments another process had the core (a loaded
  // machine); the thread's CPU time counts only the work itself.
  std::chrono::steady_clock::duration longest{};
  std::chrono::nanoseconds longestCpu{};

  static std::chrono::nanoseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> ready_;
  std::multimap<std::chrono::steady_clock::time_point, Work> timers_;
  TimerId lastTimer_ = 0;
};

void BM_TransferDrain(benchmark::State& state) {
  const auto count = state.range(0);
  const std::string user = uuid(0);
  const std::string task = uuid(900'000);
  for (auto _ : state) {
    state.PauseTiming();
    TimedLoop loop;
    WorkerThread storage;
    WorkerThread files;
    testing::TempDirectory root;
    StorageFacade<LocalDataCore> facade(storage, loop, [&] {
      return openLocalDataCore(":memory:", storage, LocalTaskScope{user, user}, RepositoryClocks::system());
    });
    testing::FakeBackend server;
    std::mutex storedMutex;
    std::size_t stored = 0;
    server.on("POST", "/functions/v1/attachment-transfers", [&](const testing::FakeBackend::Request& in, httplib::Response& out) {
      const nlohmann::json body = in.json()["action"] == "request_upload"
                                      ? nlohmann::json{{"method", "PUT"}, {"url", server.url() + "/storage/upload"},
                                                       {"expires_at", 4'000'000'000'000}}
                                      : nlohmann::json{{"confirmed", true}};
      out.set_content(body.dump(), "application/json");
    });
    server.on("PUT", "/storage/upload", [&](const testing::FakeBackend::Request&, httplib::Response& out) {
      std::lock_guard lock(storedMutex);
      ++stored;
      out.status = 200;
    });
    auto curl = makeCurlHttpClient(loop);
    std::shared_ptr<Backend> backend;
    BackendOptions options;
    options.sessionStore = BackendSessionStore::memory;
    options.httpClient = curl;
    options.scheduler = &loop;
    options.log = [](std::string_view) {};
    initializeBackend(options, {server.url(), "publishable-key", "http://127.0.0.1:1"},
                      [&](Outcome<std::shared_ptr<Backend>> made) { backend = *made; });
    loop.runUntil([&] { return backend != nullptr; });
    bool seeded = false;
    facade.run([&, count](LocalDataCore& core) {
      auto& db = *core.database;
      db.execute("INSERT INTO tasks (id, access_scope_id, user_id, title, status, home_type, when_kind, when_slot, "
                 "sort_key, created_at, updated_at) VALUES (?, ?, ?, 'Task', 'active', 'none', 'anytime', 'day', '1', "
                 "'2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')",
                 {task, user, user});
      db.transaction([&] {
        for (std::int64_t i = 1; i <= count; ++i) {
          const std::string id = uuid(i);
          db.execute("INSERT INTO task_attachments (id, access_scope_id, user_id, task_id, filename, mime_type, byte_size, "
                     "checksum_sha256, remote_state, created_at, updated_at) VALUES (?, ?, ?, ?, 'a.txt', 'text/plain', 3, "
                     "'x', 'pendingUpload', '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z')",
                     {id, user, user, task});
          db.execute("INSERT INTO attachment_files (attachment_id, user_id, managed_relative_path, device_state, "
                     "total_bytes, created_at, updated_at) VALUES (?, ?, 'p', 'staged', 3, 0, 0)",
                     {id, user});
        }
      });
      return true;
    }, std::function<void(AccountOutcome<bool>)>([&](AccountOutcome<bool> done) { seeded = done.has_value(); }));
    loop.runUntil([&] { return seeded; });
    ManagedAttachmentFiles managed(root.path(), user);
    for (std::int64_t i = 1; i <= count; ++i) managed.write(TaskAttachment{.id = uuid(i), .taskId = task}, "abc");
    auto controller = makeAccountTransfers(AccountTransferInputs{
        .facade = &facade,
        .transfers = &backend->attachmentTransfers(),
        .session = nullptr,
        .storageClient = curl,
        .application = &loop,
        .fileThread = &files,
        .storageRoot = root.path(),
        .userId = user,
        .clock = systemUtcClock(),
        .pendingCount = [](auto answer) { answer(std::int64_t{0}); }});
    loop.longest = {};
    loop.longestCpu = {};
    state.ResumeTiming();

    controller->start();
    loop.runUntil([&] {
      std::lock_guard lock(storedMutex);
      return stored == static_cast<std::size_t>(count);
    });

    state.PauseTiming();
    state.counters["longest_ui_ms"] = std::chrono::duration<double, std::milli>(loop.longest).count();
    state.counters["longest_ui_cpu_ms"] = std::chrono::duration<double, std::milli>(loop.longestCpu).count();
    bool stopped = false;
    controller->cancelAll([&](AccountOutcome<void>) { stopped = true; });
    loop.runUntil([&] { return stopped; });
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TransferDrain)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace velmo
