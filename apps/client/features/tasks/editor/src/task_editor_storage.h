#pragma once

#include <exception>
#include <functional>
#include <utility>

#include "velmo/base/storage_facade.h"
#include "velmo/task_editor/task_editor_requests.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo::editor_storage {

template <class R>
using Answer = Result<R, TaskFailure>;

// Runs a job with the core on the storage thread; whatever it throws, and a
// core without an account's repositories, answers as a failure.
template <class R, class Job>
void run(StorageFacade<LocalDataCore>& storage, Job job, std::function<void(Answer<R>)> done) {
  storage.run(
      [job = std::move(job)](LocalDataCore& core) -> Answer<R> {
        if (!core.tasks) return std::unexpected(TaskFailure(TaskStorageFailure{}));
        try {
          return job(core);
        } catch (...) {
          return std::unexpected(mapTaskError(std::current_exception()));
        }
      },
      std::function<void(std::expected<Answer<R>, std::exception_ptr>)>(
          [done = std::move(done)](std::expected<Answer<R>, std::exception_ptr> answer) {
            done(answer ? std::move(*answer) : Answer<R>(std::unexpected(mapTaskError(answer.error()))));
          }));
}

// The first value a stream gives at once (the repositories' streams deliver
// their first read on subscription); an empty value when none comes.
template <class T>
T firstValue(const Observable<T>& stream) {
  T value{};
  auto subscription = stream.subscribe([&](const T& v) { value = v; });
  return value;
}

// The projects, areas and sections as they stand, read on the storage thread.
TaskEditorCatalog readCatalog(LocalDataCore& core);

// Whether the list's stream holds the task now; one reading of the list.
std::optional<Task> taskInList(LocalDataCore& core, const TaskListSource& source, const std::string& taskId,
                               CalendarDay today);

}  // namespace velmo::editor_storage
