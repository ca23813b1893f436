#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "velmo/base/result.h"
#include "velmo/tasks/errors/task_failure.h"

namespace velmo {

class LocalDatabase;

// The one queue of write jobs of a database, shared by every repository built
// over it. Jobs run synchronously on the storage thread, so they cannot overlap;
// what the queue guards against is a job queueing another job while it runs
// (the original would wait for itself). Writes that need other writes call
// the "InWrite" operations instead. A job's change notifications reach
// subscribers after the job has finished.
class SerializedWriteQueue {
 public:
  // The queue of that database, made on first use and owned by it.
  static std::shared_ptr<SerializedWriteQueue> forOwner(LocalDatabase& database);

  explicit SerializedWriteQueue(LocalDatabase& database) : database_(database) {}

  // Runs the job and returns what it returns; its exceptions reach the caller.
  template <class Job>
  std::invoke_result_t<Job> enqueue(Job&& job) {
    JobScope scope(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<Job>>) {
      std::forward<Job>(job)();
      scope.finish();
    } else {
      auto result = std::forward<Job>(job)();
      scope.finish();
      return result;
    }
  }

  bool isRunning() const { return running_; }

 private:
  class JobScope {
   public:
    explicit JobScope(SerializedWriteQueue& queue);
    ~JobScope();
    // Ends the job and announces its changes; may run subscribers.
    void finish();

   private:
    SerializedWriteQueue& queue_;
    bool finished_ = false;
  };

  LocalDatabase& database_;
  bool running_ = false;
};

// The write frame of every repository: the body runs as one job of the queue;
// whatever it throws comes back as a TaskFailure (a failure passes unchanged).
template <class Body, class T = std::invoke_result_t<Body>>
Result<T, TaskFailure> runRepositoryWrite(SerializedWriteQueue& queue, Body&& body) {
  try {
    if constexpr (std::is_void_v<T>) {
      queue.enqueue(std::forward<Body>(body));
      return {};
    } else {
      return queue.enqueue(std::forward<Body>(body));
    }
  } catch (...) {
    return std::unexpected(mapTaskError(std::current_exception()));
  }
}

}  // namespace velmo
