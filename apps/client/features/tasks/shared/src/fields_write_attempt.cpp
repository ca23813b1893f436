#include "velmo/task_list_shared/controllers/fields_write_attempt.h"

#include "velmo/base/errors.h"

namespace velmo {

std::vector<std::string> storedListOrder(const Observable<TaskList>& list) {
  // A live list reads the whole list at once when subscribed.
  std::optional<std::vector<std::string>> ids;
  std::exception_ptr failure;
  auto subscription = list.subscribe(
      [&](const TaskList& tasks) {
        ids.emplace();
        for (const auto& task : tasks) ids->push_back(task->id);
      },
      [&](std::exception_ptr error) { failure = error; });
  if (!ids) std::rethrow_exception(failure ? failure : std::make_exception_ptr(StateError("The list was not read.")));
  return *ids;
}

void FieldsWriteAttempt::enqueueOn(ReorderQueue& queue, std::function<void(bool)> done) {
  queue.enqueue<bool>(
      [self = shared_from_this()](std::function<void(bool)> complete) {
        self->answer = std::move(complete);
        self->run(false);
      },
      std::move(done));
}

void FieldsWriteAttempt::run(bool retried) {
  const CalendarDay day = today();
  auto self = shared_from_this();
  storage->run(
      [self, day](LocalDataCore& core) -> Result<TaskFieldsReceipt, TaskFailure> {
        if (!core.tasks) return std::unexpected(TaskFailure(TaskStorageFailure{}));
        try {
          return self->write(*core.tasks, day);
        } catch (...) {
          return std::unexpected(mapTaskError(std::current_exception()));
        }
      },
      std::function<void(std::expected<Result<TaskFieldsReceipt, TaskFailure>, std::exception_ptr>)>(
          [self, retried](std::expected<Result<TaskFieldsReceipt, TaskFailure>, std::exception_ptr> reply) {
            const Result<TaskFieldsReceipt, TaskFailure> result =
                reply ? std::move(*reply) : std::unexpected(mapTaskError(reply.error()));
            const bool changed = result && !result->isEmpty();
            if (changed) self->recorder->recordTaskFields(*result, self->label);
            if (!result) self->recorder->showWriteFailure(result.error(), self->failureText, [self] { self->run(true); });
            if (!retried && self->answer) {
              std::exchange(self->answer, {})(self->answersChanged ? changed : result.has_value());
            }
          }));
}

}  // namespace velmo
