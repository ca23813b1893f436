#pragma once

// The data core as the app runs it, for benchmarks: the storage thread with
// the database and the task repository, a UI thread stand-in (the benchmark's
// own thread draining a queue), and the lists a user has open.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "generated_database.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/worker_thread.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo::bench {

// The UI thread's scheduler: work posted from any thread, run by the thread
// that calls runUntil. Records the longest piece of work it ran.
class UiQueue final : public Scheduler {
 public:
  void post(Work work) override {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(std::move(work));
    }
    wake_.notify_one();
  }
  TimerId postAfter(Duration, Work work) override {
    post(std::move(work));
    return 0;
  }
  void cancel(TimerId) override {}

  // Runs posted work until the condition holds.
  template <class Done>
  void runUntil(Done done) {
    while (!done()) {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return !queue_.empty(); });
      Work work = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      work();
      longest_ = std::max(longest_, std::chrono::steady_clock::now() - start);
    }
  }

  double longestMs() const { return std::chrono::duration<double, std::milli>(longest_).count(); }
  void resetLongest() { longest_ = {}; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> queue_;
  std::chrono::steady_clock::duration longest_{0};
};

inline RepositoryClocks benchClocks() {
  return RepositoryClocks{systemUtcClock(), [] { return LocalDateTime{std::chrono::local_days{kToday}}; }};
}

// The Logbook as its page loads it: last week, this week and the current month.
inline std::pair<Instant, Instant> logbookWindow() {
  const std::chrono::sys_days today{kToday};
  const std::chrono::year_month_day day{today};
  const std::chrono::sys_days monthStart{day.year() / day.month() / 1};
  const std::chrono::weekday weekday{today};
  const std::chrono::sys_days weekStart = today - (weekday - std::chrono::Monday);
  const std::chrono::sys_days lastWeek = weekStart - std::chrono::days{7};
  return {Instant{std::min(monthStart, lastWeek)}, Instant{today + std::chrono::days{1}}};
}

// The built-in lists but the Logbook, the Logbook's window and the Inbox.
inline constexpr std::size_t kOpenListCount = 8;

// Every list the app shows at once: the built-in lists (the Logbook as its page
// watches it) and the Inbox.
inline std::vector<Observable<TaskList>> openLists(TaskRepositoryImpl& tasks) {
  std::vector<Observable<TaskList>> lists;
  for (SystemTaskListId list : allValues<SystemTaskListId>()) {
    if (list != SystemTaskListId::logbook) lists.push_back(tasks.watchSystemTaskListTasks(list, kToday));
  }
  const auto [from, to] = logbookWindow();
  lists.push_back(tasks.watchFinishedTasks(from, std::nullopt, std::nullopt, to));
  lists.push_back(tasks.watchInboxTasks(std::nullopt, kToday));
  return lists;
}

// The data core of a generated file on its storage thread, and the UI queue
// that stands in for the UI thread.
struct BenchCore {
  explicit BenchCore(const std::string& path)
      : facade(storage, ui, [this, path] {
          return openLocalDataCore(path, storage, LocalTaskScope{kScope, kScope}, benchClocks());
        }) {}

  WorkerThread storage;
  UiQueue ui;
  StorageFacade<LocalDataCore> facade;  // last: destroyed first, while its threads still run
};

// Opens every list through the facade, counting the snapshots that reach the
// UI, and waits for the first snapshot of each.
inline std::vector<Subscription> watchOpenLists(StorageFacade<LocalDataCore>& facade, UiQueue& ui,
                                                std::size_t& snapshots) {
  std::vector<Subscription> subscriptions;
  for (std::size_t i = 0; i < kOpenListCount; ++i) {
    subscriptions.push_back(facade.watch<TaskList>([i](LocalDataCore& core) { return openLists(*core.tasks)[i]; },
                                                   [&snapshots](std::shared_ptr<const TaskList>) { ++snapshots; }));
  }
  ui.runUntil([&] { return snapshots == kOpenListCount; });
  return subscriptions;
}

// Makes the generated file of this size exist (made once, on this thread).
inline std::string generatedPath(int taskCount) {
  openGeneratedDatabase(taskCount);
  return std::string(VELMO_BENCH_DATA_DIR) + "/tasks-" + std::to_string(taskCount) + ".db";
}

}  // namespace velmo::bench
