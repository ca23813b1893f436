/*
 * Runs a task reorder as a recorded write on a serial queue. Inside the write, the current stored
 * order is read, merged with the visible reorder and written back. A non-empty receipt is then
 * recorded under a reorder label. Callers supply the read and write steps, so the same flow serves
 * different lists. readStoredOrder turns a live list into a plain id vector synchronously.
 */
#include "velmo/task_list_shared/controllers/stored_order_reorder.h"

#include "velmo/base/errors.h"
#include "velmo/task_list_shared/controllers/recorded_write.h"

namespace velmo {

namespace {

constexpr const char* kReorderFailureText = "Unable to reorder tasks.";
constexpr const char* kReorderLabel = "Reorder Tasks";

}  // namespace

// Throws the delivered error, or a StateError when nothing was delivered during subscribe. If
// several values arrive, emplace resets ids, so the last one wins.
std::vector<std::string> readStoredOrder(const Observable<TaskList>& list) {
  // A live list reads the whole list at once when subscribed.
  std::optional<std::vector<std::string>> ids;
  std::exception_ptr failure;
  auto subscription = list.subscribe(
      [&](const TaskList& tasks) {
        ids.emplace();
        ids->reserve(tasks.size());
        for (const auto& task : tasks) ids->push_back(task->id);
      },
      [&](std::exception_ptr error) { failure = error; });
  if (!ids) std::rethrow_exception(failure ? failure : std::make_exception_ptr(StateError("The list was not read.")));
  return *ids;
}

// Services, read and write sit in one shared const object that the queued work captures, so they
// outlive a later call's setup.
StoredOrderReorder::StoredOrderReorder(Services services, ReadOrder read, WriteOrder write)
    : shared_(std::make_shared<const Shared>(Shared{std::move(services), std::move(read), std::move(write)})) {}

void StoredOrderReorder::apply(TaskReorderEvent event, TaskListPaneReady visible, std::function<void(bool)> done) {
  queue_.enqueue<bool>(
      [shared = shared_, event = std::move(event), visible = std::move(visible)](std::function<void(bool)> complete) {
        // today is taken when the queued work starts, not when apply is called.
        const CalendarDay today = shared->services.today();
        runRecordedWrite<TaskFieldsReceipt>(
            *shared->services.storage, *shared->services.recorder, kReorderFailureText,
            [shared, event, visible, today](TaskRepository& tasks) {
              const auto order = orderedTaskIdsAfterVisibleReorder(event, shared->read(tasks, today), visible);
              return shared->write(tasks, event, order, today);
            },
            [recorder = shared->services.recorder](const TaskFieldsReceipt& receipt, bool) {
              if (!receipt.isEmpty()) recorder->recordTaskFields(receipt, kReorderLabel);
            },
            std::move(complete));
      },
      std::move(done));
}

}  // namespace velmo
