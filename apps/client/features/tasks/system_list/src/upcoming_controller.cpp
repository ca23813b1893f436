/*
 * Keeps the Upcoming agenda in step with storage and with the caller's inputs. One combined stream
 * delivers the Upcoming tasks for the current day, the active projects and the active areas. Each
 * delivery, and each change of inputs, mode or week offset, goes through build(), which replaces
 * agenda_ and calls the changed_ callback. Map clicks switch to the by-day mode and queue a
 * numbered scroll request and a section flash. Rescheduling runs as one recorded write that leaves
 * out tasks already planned for the whole target day.
 */
#include "velmo/system_lists/upcoming_controller.h"

#include <unordered_set>

#include "velmo/data/streams/combine_latest.h"
#include "velmo/app_undo/undo_labels.h"
#include "velmo/task_list_shared/controllers/recorded_write.h"
#include "velmo/task_list_shared/mappers/task_list_mappers.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {

namespace {

// The ids whose When is not already the whole target day (a missing task is
// kept, so the write reports it), read with one query.
std::vector<std::string> idsToReschedule(TaskRepositoryImpl& tasks, const std::vector<std::string>& ids,
                                         CalendarDay day) {
  // All rows come back from one lookup keyed by id. An id with no row is never counted as already
  // there, so it is passed on to the update.
  const auto rows = tasks.taskRowsById(ids);
  const std::string dayText = formatDateOnly(day);
  std::vector<std::string> kept;
  for (const auto& id : ids) {
    const auto row = rows.find(id);
    // Only a plain date on the same day with the whole-day slot counts as already there. A task on
    // that day in the evening slot is kept, so the write moves it to the day's whole-day slot.
    const bool alreadyThere = row != rows.end() && row->second.whenKind == TaskWhenKind::date &&
                              row->second.whenOn == dayText && row->second.whenSlot == TaskWhenSlot::day;
    if (!alreadyThere) kept.push_back(id);
  }
  return kept;
}

}  // namespace

// day_ is shared with the writes' day getter, so assigning through it in setInputs changes the day
// the writes see. The locale getter keeps the name copied here.
UpcomingController::UpcomingController(Services services, UpcomingInputs inputs)
    : services_(services),
      inputs_(std::move(inputs)),
      day_(std::make_shared<CalendarDay>(inputs_.today)),
      agenda_(UpcomingAgenda::loading(inputs_.mode)),
      flash_(*services.ui, [this] { notifyChanged(); }),
      writes_(std::make_shared<TaskListWriteIntents>(TaskListWriteIntents::Services{
          services.storage, services.recorder, services.toasts, [day = day_] { return *day; },
          [locale = inputs_.localeName] { return locale; }})),
      data_(*services.storage, [this] { build(); }) {
  openStream();
}

void UpcomingController::openStream() {
  // The day is copied into the stream's query. A new today therefore needs a new stream, which
  // setInputs opens.
  const CalendarDay day = inputs_.today;
  data_.open([day](LocalDataCore& core) {
    return combineLatest3(core.tasks->watchSystemTaskListTasks(SystemTaskListId::upcoming, day),
                          core.projects->watchActiveProjects(), core.areas->watchActiveAreas(),
                          [](const TaskList& tasks, const std::vector<Project>& projects, const std::vector<Area>& areas) {
                            return Data{tasks, projects, areas};
                          });
  });
}

void UpcomingController::build() {
  // If the current state holds no value, the last delivered data is used, so a reload or a failure
  // after a first load keeps showing the old agenda. Error or loading appear only when nothing has
  // been delivered yet.
  const Data* data = valueOf(data_.state());
  if (!data) data = data_.last();
  if (!data) {
    agenda_ = data_.hasFailed() ? UpcomingAgenda::error(inputs_.mode) : UpcomingAgenda::loading(inputs_.mode);
  } else {
    // baseTaskCount counts the open tasks before the filter runs, so it still includes the ones
    // the filter hides.
    auto [finished, open] = splitFinishedTasks(data->tasks, inputs_.finishedSince);
    UpcomingAgendaInputs agendaInputs{.baseTaskCount = open.size(),
                                      .firstWeekday = inputs_.firstWeekday,
                                      .mode = inputs_.mode,
                                      .snapshot = {filteredTasks(open, inputs_.filter), filteredTasks(finished, inputs_.filter),
                                                   data->projects, data->areas},
                                      .today = inputs_.today,
                                      .weekMapOffset = offset_.value(),
                                      .localeName = inputs_.localeName};
    // baseTaskIds takes both open and finished tasks, unfiltered.
    for (const auto* part : {&open, &finished}) {
      for (const auto& task : *part) agendaInputs.baseTaskIds.insert(task->id);
    }
    // Only open tasks that the filter removed are listed as hidden. Finished tasks are never added
    // here.
    if (inputs_.filter) {
      std::unordered_set<std::string> shown;
      for (const auto& task : agendaInputs.snapshot.tasks) shown.insert(task->id);
      for (const auto& task : open) {
        if (!shown.contains(task->id)) agendaInputs.hiddenTasks.push_back(task);
      }
    }
    agenda_ = buildUpcomingAgenda(agendaInputs);
  }
  // Listeners are told even when the agenda only switches to loading or error.
  notifyChanged();
}

void UpcomingController::notifyChanged() {
  if (changed_) changed_();
}

void UpcomingController::setInputs(UpcomingInputs inputs) {
  // Compared before the move, while inputs_ still holds the old day.
  const bool reread = inputs.today != inputs_.today;
  inputs_ = std::move(inputs);
  *day_ = inputs_.today;
  if (reread) openStream();
  build();
}

void UpcomingController::retry() {
  // A retry outside the error state does nothing. Reopening replaces the stream only while the
  // error is showing.
  if (std::holds_alternative<TaskListPaneError>(agenda_.state)) data_.reopen();
}

void UpcomingController::selectMode(UpcomingMode mode) {
  if (mode == inputs_.mode) return;
  inputs_.mode = mode;
  build();
}

bool UpcomingController::openMapDay(const UpcomingMapDay& day) {
  // A map day without a section, such as today in the tests, changes nothing and returns false.
  if (!day.sectionId) return false;
  selectDay(day.date);
  selectMode(UpcomingMode::byDay);
  // The serial is incremented before use, so the first request is 1. Clicking the same section
  // twice still gives a new request each time.
  scrollRequest_ = ScrollRequest{*day.sectionId, ++scrollSerial_};
  flash_.flash(*day.sectionId);
  return true;
}

void UpcomingController::dropOnMapDay(std::vector<std::string> taskIds, const UpcomingMapDay& day,
                                      std::function<void(bool)> done) {
  rescheduleTasks(std::move(taskIds), day.date, std::move(done));
}

int UpcomingController::showNextWeeks() {
  // The offset reports its week count. Going back from 0 stays at 0, and going forward gives 2.
  const int weeks = offset_.next();
  build();
  return weeks;
}

int UpcomingController::showPreviousWeeks() {
  const int weeks = offset_.previous();
  build();
  return weeks;
}

int UpcomingController::showThisWeek() {
  const int weeks = offset_.reset();
  build();
  return weeks;
}

void UpcomingController::rescheduleTasks(std::vector<std::string> taskIds, CalendarDay day,
                                         std::function<void(bool)> done) {
  // With no ids, no write runs and done receives false.
  if (taskIds.empty()) {
    if (done) done(false);
    return;
  }
  // The label depends on today. Moving to today yields "Move to Today", while other days yield
  // "Set When".
  const std::string label = taskWhenBatchStepLabel(inputs_.today, {TaskWhenDate{day}});
  // Shared because the callbacks run after this call returns. It carries the result of the write
  // to the completion callback.
  auto changed = std::make_shared<bool>(false);
  runRecordedWrite<TaskFieldsReceipt>(
      *services_.storage, *services_.recorder, "Unable to reschedule tasks.",
      [ids = std::move(taskIds), day](TaskRepositoryImpl& tasks) {
        // The check and the update run in one transaction, so both see the same rows.
        return tasks.database().transaction([&]() -> Result<TaskFieldsReceipt, TaskFailure> {
          const auto kept = idsToReschedule(tasks, ids, day);
          // When nothing needs to change, an empty receipt is returned and no step is recorded.
          if (kept.empty()) return TaskFieldsReceipt{};
          return tasks.updateTasksWhen(TaskWhenUpdateRequest{kept, TaskWhenDate{day}});
        });
      },
      [recorder = services_.recorder, label, changed](const TaskFieldsReceipt& receipt, bool retried) {
        // Only the first, non-retried result sets the flag. A receipt that is not empty is
        // recorded under the label on every call.
        if (!retried) *changed = !receipt.isEmpty();
        if (!receipt.isEmpty()) recorder->recordTaskFields(receipt, label);
      },
      [changed, done = std::move(done)](bool succeeded) {
        // True only when the write succeeded and changed at least one task.
        if (done) done(succeeded && *changed);
      });
}

}  // namespace velmo
