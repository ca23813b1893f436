/*
 * Implements two schedulers. WorkerThread's thread loops under one mutex, taking ready work first
 * and then due delayed work. When neither is available it sleeps on a condition variable until
 * woken by a post or until the earliest due time. InlineScheduler drains its queue in the calling
 * thread. Both run each piece through runReporting, so a piece that throws is reported and does
 * not stop later work.
 */
#include "velmo/base/worker_thread.h"

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

void runReporting(const Scheduler::Work& work) {
  try {
    work();
  } catch (...) {
    reportUnexpectedError(std::current_exception(), "posted work failed");
  }
}

}  // namespace

WorkerThread::WorkerThread() : thread_([this] { run(); }) {}

// Once stopping is set, the loop still drains ready work before returning, because it checks
// ready_ first; any delayed work left is dropped.
WorkerThread::~WorkerThread() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void WorkerThread::post(Work work) {
  {
    const std::lock_guard lock(mutex_);
    ready_.push_back(std::move(work));
  }
  wake_.notify_all();
}

Scheduler::TimerId WorkerThread::postAfter(Duration delay, Work work) {
  TimerId id = 0;
  {
    const std::lock_guard lock(mutex_);
    id = nextId_++;
    const auto due = Clock::now() + delay;
    delayed_.emplace(std::make_pair(due, id), std::move(work));
    dueTimes_.emplace(id, due);
  }
  wake_.notify_all();
  return id;
}

void WorkerThread::cancel(TimerId id) {
  const std::lock_guard lock(mutex_);
  const auto found = dueTimes_.find(id);
  if (found == dueTimes_.end()) return;
  delayed_.erase({found->second, id});
  dueTimes_.erase(found);
}

void WorkerThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!ready_.empty()) {
      Work work = std::move(ready_.front());
      ready_.pop_front();
      // The lock is released while work runs, so the work can post or cancel without deadlocking.
      lock.unlock();
      runReporting(work);
      lock.lock();
      continue;
    }
    if (stopping_) return;
    if (!delayed_.empty() && delayed_.begin()->first.first <= Clock::now()) {
      auto next = delayed_.extract(delayed_.begin());
      dueTimes_.erase(next.key().second);
      lock.unlock();
      runReporting(next.mapped());
      lock.lock();
      continue;
    }
    if (delayed_.empty()) {
      wake_.wait(lock);
    } else {
      wake_.wait_until(lock, delayed_.begin()->first.first);
    }
  }
}

void InlineScheduler::post(Work work) {
  queue_.push_back(std::move(work));
  if (running_) return;
  running_ = true;
  while (!queue_.empty()) {
    Work next = std::move(queue_.front());
    queue_.pop_front();
    runReporting(next);
  }
  running_ = false;
}

Scheduler::TimerId InlineScheduler::postAfter(Duration, Work work) {
  post(std::move(work));
  return 0;
}

}  // namespace velmo
