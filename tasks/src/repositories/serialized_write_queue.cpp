#include "velmo/tasks/repositories/serialized_write_queue.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "velmo/local_db/local_database.h"

namespace velmo {

std::shared_ptr<SerializedWriteQueue> SerializedWriteQueue::forOwner(LocalDatabase& database) {
  // Kept by the database itself: a queue can never pass to another database.
  return database.attached<SerializedWriteQueue>([&] { return std::make_shared<SerializedWriteQueue>(database); });
}

SerializedWriteQueue::JobScope::JobScope(SerializedWriteQueue& queue) : queue_(queue) {
  if (queue_.running_) {
    static constexpr const char* kMisuse =
        "A write was queued from inside a running write of the same database; "
        "call the InWrite operation instead.";
#ifndef NDEBUG
    std::fprintf(stderr, "%s\n", kMisuse);
    std::abort();
#else
    throw std::logic_error(kMisuse);
#endif
  }
  queue_.running_ = true;
  queue_.database_.holdNotifications();
}

void SerializedWriteQueue::JobScope::finish() {
  finished_ = true;
  queue_.running_ = false;
  queue_.database_.releaseNotifications();
}

SerializedWriteQueue::JobScope::~JobScope() {
  if (finished_) return;
  // The job threw: free the queue, and announce whatever it did commit.
  queue_.running_ = false;
  try {
    queue_.database_.releaseNotifications();
  } catch (...) {
    // The job's own error is the one its caller must see.
  }
}

}  // namespace velmo
