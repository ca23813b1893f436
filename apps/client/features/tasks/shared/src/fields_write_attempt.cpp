/*
 * Reads a live list's stored task order, and runs a fields write that waits its turn on a reorder
 * queue. The queue's completion callback is kept in `answer` and called exactly once after the
 * recorded write ends. It gets either whether the first attempt changed anything or whether the
 * write succeeded, as `answersChanged` chooses.
 */
#include "velmo/task_list_shared/controllers/fields_write_attempt.h"

#include "velmo/base/errors.h"
#include "velmo/task_list_shared/controllers/recorded_write.h"

namespace velmo {

// Depends on the observable emitting during `subscribe`. Without that emission, the first error is
// rethrown, or a StateError when none arrived.
std::vector<std::string> storedListOrder(const Observable<TaskList>& list) {
  // A live list reads the whole list at once when subscribed.
  std::optional<std::vector<std::string>> ids;
  std::exception_ptr failure;
  auto subscription = list.subscribe(
      [&](const TaskList& tasks) {
        // Each emission starts a fresh list, so only the last one counts.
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
        self->run();
      },
      std::move(done));
}

void FieldsWriteAttempt::run() {
  const CalendarDay day = today();
  auto self = shared_from_this();
  auto changed = std::make_shared<bool>(false);
  runRecordedWrite<TaskFieldsReceipt>(
      storage, recorder, failureText, [self, day](TaskRepositoryImpl& tasks) { return self->write(tasks, day); },
      [self, changed](const TaskFieldsReceipt& receipt, bool retried) {
        // Only the first attempt's receipt decides `changed`; a retried write still records its
        // non-empty receipt but leaves the answer alone.
        if (!retried) *changed = !receipt.isEmpty();
        if (!receipt.isEmpty()) self->recorder->recordTaskFields(receipt, self->label);
      },
      [self, changed](bool succeeded) {
        // Clearing `answer` before calling it keeps a second completion from answering twice.
        if (self->answer) std::exchange(self->answer, {})(self->answersChanged ? *changed : succeeded);
      });
}

}  // namespace velmo
