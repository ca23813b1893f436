/*
 * Gives list-write tests a LocalDataCore on an in-memory database behind a StorageFacade, with the
 * storage and UI schedulers stepped by hand. Each onCore call posts a job through the facade, runs
 * both schedulers until idle and unwraps the result, so helpers such as addTask, read and
 * todayOrder act as plain synchronous calls. The clocks pin every write to 09:00 on kToday.
 * RecordingRecorder and RecordingToasts implement the undo-service and toast interfaces by storing
 * what they are given, so tests can assert labels, failures, receipts and toasts.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/manual_scheduler.h"
#include "velmo/base/storage_facade.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo::testing {

// Used as both parts of the LocalTaskScope the core opens with.
inline constexpr const char* kScope = "user-1";
// 31 January 2026 is the last day of its month, so the day after it falls in February.
inline const CalendarDay kToday = std::chrono::year{2026} / 1 / 31;

// The undo service's side, as far as the list writes see it.
class RecordingRecorder final : public TaskWriteRecorder {
 public:
  // One recorded undo step; joinable keeps the mayJoinBatch flag, and reportLabel is set only by
  // recordStatusCorrection.
  struct Step {
    UndoStepId id;
    std::string label;
    std::string reportLabel;
    bool joinable = false;
  };

  // Stores the validation message for validation failures, a fixed text for not-found failures and
  // the caller's failureText for anything else; only the latest retry callback is kept.
  void showWriteFailure(const TaskFailure& failure, const std::string& failureText, std::function<void()> again) override {
    failures.push_back(std::holds_alternative<TaskValidationFailure>(failure)
                           ? std::get<TaskValidationFailure>(failure).message
                       : std::holds_alternative<TaskNotFoundFailure>(failure) ? "That Task is no longer available."
                                                                               : failureText);
    retry = std::move(again);
  }
  UndoStepId recordTaskStatus(const TaskStatusReceipt& receipt, const std::string& verb, bool mayJoinBatch) override {
    // A receipt with no changes is taken as a repeating task, so the verb "Complete" yields
    // "Complete Repeating Task" instead of "Complete Task".
    const bool repeating = receipt.changes.empty();
    return add(verb + (repeating ? " Repeating Task" : " Task"), mayJoinBatch);
  }
  UndoStepId recordStatusCorrection(const TaskStatusReceipt&, const std::string& label,
                                    const std::string& reportLabel) override {
    const auto id = add(label, false);
    // steps.back() is the step add just appended, so the report label lands on it.
    steps.back().reportLabel = reportLabel;
    return id;
  }
  std::optional<UndoStepId> recordTaskFields(const TaskFieldsReceipt& receipt, const std::string& label) override {
    // Keeps the receipt so a test can pass it back to restoreTaskFields; a step id is returned
    // every time.
    fieldReceipts.push_back(receipt);
    return add(label, false);
  }
  std::string taskEditStepLabel(const TaskFieldsReceipt&) override { return "Edit Task"; }
  UndoStepId recordActive(const std::vector<TrashItem>& items, const std::string& label) override {
    activeItems = items;
    return add(label, false);
  }
  UndoStepId recordDeleted(const TrashGroupReceipt&) override { return add("Move to Recently Deleted", false); }
  bool hasUndoStep(UndoStepId id) const override {
    return std::ranges::any_of(steps, [&](const Step& s) { return s.id == id; });
  }
  void undoById(UndoStepId id) override {
    // Removes the step outright; ids are not reused because nextId keeps counting.
    std::erase_if(steps, [&](const Step& s) { return s.id == id; });
  }
  void tieToast(const std::string& toastId, UndoStepId id) override { ties[toastId] = id; }
  // Pre-increments, so the first claim returns 1 and currentCycleToast then also reports 1.
  std::uint64_t claimCycleToast() override { return ++cycleToasts; }
  std::uint64_t currentCycleToast() const override { return cycleToasts; }
  void beginCompletionBatch(const std::string&) override {}
  void endCompletionBatch() override {}
  // Runs done at once when it is set.
  void undoCompletionBatch(std::function<void()> done) override {
    if (done) done();
  }

  std::vector<std::string> labels() const {
    std::vector<std::string> all;
    for (const auto& s : steps) all.push_back(s.label);
    return all;
  }

  std::vector<Step> steps;
  std::vector<std::string> failures;
  std::function<void()> retry;
  std::vector<TaskFieldsReceipt> fieldReceipts;
  std::vector<TrashItem> activeItems;
  std::map<std::string, UndoStepId> ties;
  std::uint64_t cycleToasts = 0;

 private:
  UndoStepId add(std::string label, bool joinable) {
    // Ids start at 1 and rise by one per step; the id just used is returned.
    steps.push_back({nextId, std::move(label), {}, joinable});
    return nextId++;
  }
  UndoStepId nextId = 1;
};

class RecordingToasts final : public TaskListToasts {
 public:
  void show(TaskListToast toast) override { shown.push_back(std::move(toast)); }
  std::vector<TaskListToast> shown;
};

// A data core on `:memory:` behind the facade, with storage and UI turns the
// test runs by hand.
class DataCoreFixture : public ::testing::Test {
 protected:
  // The facade opens the core through this lambda; settle() in the body runs that open on the
  // schedulers so the core is ready before any test step.
  DataCoreFixture()
      : facade(storage, ui, [this] { return openLocalDataCore(":memory:", storage, LocalTaskScope{kScope, kScope}, clocks()); }) {
    settle();
  }

  static RepositoryClocks clocks() {
    // Midnight of kToday as an instant plus nine hours; the local time is that same instant
    // floored to seconds, so local time and UTC agree.
    const Instant now = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};
    return RepositoryClocks{[now] { return now; },
                            [now] { return LocalDateTime{std::chrono::floor<std::chrono::seconds>(now).time_since_epoch()}; }};
  }

  // Runs storage and UI turns until neither has work left.
  void settle() {
    // Alternates the two schedulers because a storage turn can post UI work and the reverse; it
    // stops only when both are idle.
    while (storage.hasPendingWork() || ui.hasPendingWork()) {
      storage.runPending();
      ui.runPending();
    }
  }

  // Runs a job on the core and gives its result.
  template <class Job>
  auto onCore(Job job) {
    using R = std::invoke_result_t<Job, LocalDataCore&>;
    std::optional<R> out;
    // The callback fills out only when the job returned a value; settle() below must deliver it
    // before out is read.
    facade.run(std::move(job), std::function<void(std::expected<R, std::exception_ptr>)>(
                                  [&](std::expected<R, std::exception_ptr> r) {
                                    if (r) out.emplace(std::move(*r));
                                  }));
    settle();
    return std::move(*out);
  }

  std::string addTask(const std::string& title, OptionalTaskWhen when = std::nullopt,
                      std::optional<TaskRecurrenceRule> recurrence = std::nullopt) {
    TaskRepositoryCreateRequest request{.title = title, .placement = TaskCreateInboxPlacement{}, .when = when,
                                        .recurrence = std::move(recurrence)};
    auto created = onCore([request](LocalDataCore& core) { return core.tasks->createTaskWithReceipt(request); });
    // On failure the core's error text is printed with the expectation.
    EXPECT_TRUE(created.has_value()) << (created ? "" : toString(created.error()));
    // The caller gets the id of the first created task.
    return created->tasks.front().id;
  }

  std::string addRepeatingTask(const std::string& title) {
    // A daily rule starting today, with its When also on today.
    return addTask(title, TaskWhenDate{kToday},
                   TaskRecurrenceRule{.frequency = TaskRecurrenceFrequency::daily, .startOn = kToday});
  }

  Task read(const std::string& id) {
    return *onCore([id](LocalDataCore& core) { return *core.tasks->readTaskById(id); });
  }

  std::vector<std::string> todayOrder() {
    return onCore([](LocalDataCore& core) {
      std::vector<std::string> ids;
      // The watch may deliver more than one list while the job runs; clearing first keeps only the
      // latest, in list order.
      auto subscription = core.tasks->watchSystemTaskListTasks(SystemTaskListId::today, kToday).subscribe([&](const TaskList& list) {
            ids.clear();
            for (const auto& t : list) ids.push_back(t->id);
          });
      return ids;
    });
  }

  // The facade holds on to storage and ui, so they are declared before it and are therefore built
  // first.
  ManualScheduler storage;
  ManualScheduler ui;
  StorageFacade<LocalDataCore> facade;
  RecordingRecorder recorder;
  RecordingToasts toasts;
};

}  // namespace velmo::testing
