/*
 * Drives the Logbook screen. Its state holds the search text, status filter, loaded months, period
 * and map offsets. Together with inputs for today, week start and locale, this state feeds five
 * storage watches. Their results become the journal view, the period review, the look-back map and
 * the weekly summary. Every state or input change goes through openReads, which reopens only the
 * watches whose windows or filters moved; notify then drops the cached view and tells the owner.
 * Status corrections on finished tasks run as recorded writes, and the undo step is handed back to
 * the caller.
 */
#include "velmo/system_lists/logbook_controller.h"

#include <algorithm>

#include "velmo/base/local_calendar_day.h"
#include "velmo/data/streams/combine_latest.h"
#include "velmo/system_lists/logbook_redate.h"
#include "velmo/system_lists/upcoming_agenda.h"

namespace velmo {

namespace {

// Debug names for the two enums, read only by the state's text form below.
std::string toString(LogbookPeriodUnit unit) {
  return unit == LogbookPeriodUnit::week ? "LogbookPeriodUnit.week" : "LogbookPeriodUnit.month";
}

std::string toString(LogbookStatusFilter status) {
  switch (status) {
    case LogbookStatusFilter::all: return "LogbookStatusFilter.all";
    case LogbookStatusFilter::completed: return "LogbookStatusFilter.completed";
    case LogbookStatusFilter::canceled: return "LogbookStatusFilter.canceled";
  }
  return {};
}

// The task's finish is its completion time, else its cancel time. A task with neither has none,
// and the correction methods below then answer at once with nothing.
std::optional<Instant> finishOf(const Task& task) { return task.completedAt ? task.completedAt : task.canceledAt; }

}  // namespace

// Lists the state's fields by name on one line.
std::string toString(const LogbookState& state) {
  return "LogbookState(monthsLoaded: " + std::to_string(state.monthsLoaded) +
         ", mapOffsetWeeks: " + std::to_string(state.mapOffsetWeeks) + ", periodUnit: " + toString(state.periodUnit) +
         ", periodOffset: " + std::to_string(state.periodOffset) + ", searchText: " + state.searchText +
         ", status: " + toString(state.status) + ")";
}

// day_ is shared with the write intents' day getter, so setInputs can move the day the writes use
// by assigning through it; the locale getter keeps the copy taken here. Each watch calls notify
// when its stream changes. The openReads call with all set opens every watch for the starting
// state.
LogbookController::LogbookController(Services services, LogbookInputs inputs)
    : services_(std::move(services)),
      inputs_(std::move(inputs)),
      day_(std::make_shared<CalendarDay>(inputs_.today)),
      writes_(std::make_shared<TaskListWriteIntents>(TaskListWriteIntents::Services{
          services_.storage, services_.recorder, services_.toasts, [day = day_] { return *day; },
          [locale = inputs_.localeName] { return locale; }})),
      entries_(*services_.storage, [this] { notify(); }),
      oldest_(*services_.storage, [this] { notify(); }),
      review_(*services_.storage, [this] { notify(); }),
      activity_(*services_.storage, [this] { notify(); }),
      summary_(*services_.storage, [this] { notify(); }) {
  openReads(state_, inputs_, true);
}

// Any change invalidates the lazily built view, so the next view() call rebuilds it from the
// latest watch values.
void LogbookController::notify() {
  view_.reset();
  if (changed_) changed_();
}

// Compares the current state and inputs with the given earlier ones and reopens just the watches
// that depend on what changed; all forces every watch open. Any difference in the inputs counts as
// the day having moved.
void LogbookController::openReads(const LogbookState& before, const LogbookInputs& inputsBefore, bool all) {
  const LogbookState& now = state_;
  const bool dayMoved = all || inputsBefore != inputs_;
  const auto search = now.search();
  const bool searchChanged = all || search != before.search();
  const bool statusChanged = all || now.status != before.status;

  // Entries always follow search and status. The loaded-month window matters only without a
  // search, because a search reads the whole history. For example, loading one more month while
  // searching reopens no watch at all.
  if (searchChanged || statusChanged || (!search && (dayMoved || now.monthsLoaded != before.monthsLoaded))) {
    const auto window = toInstants(search ? logbookWholeHistory()
                                          : logbookWindow(inputs_.firstWeekday, now.monthsLoaded, inputs_.today));
    entries_.open([window, search, status = now.status](LocalDataCore& core) {
      return watchLogbookEntries(core, window, search, status);
    });
  }
  // The oldest finish depends on the status filter alone, so search, day and month changes leave
  // it open as it is.
  if (statusChanged) {
    oldest_.open([status = now.status](LocalDataCore& core) { return watchLogbookOldestFinishedAt(core, status); });
  }
  // The review reads one period's entries, its finished projects and the project and area homes.
  // It is reopened whenever the period, its unit or the filters move.
  if (searchChanged || statusChanged || dayMoved || now.periodUnit != before.periodUnit ||
      now.periodOffset != before.periodOffset) {
    const auto p = period();
    const auto window = toInstants({p.start, p.end});
    review_.open([window, search, status = now.status](LocalDataCore& core) {
      return combineLatest3(watchLogbookEntries(core, window, search, status), watchLogbookFinishedProjects(core, window),
                            watchLogbookHomes(core),
                            [](const std::vector<LogbookEntry>& entries, const std::vector<LogbookProjectEntry>& projects,
                               const LogbookHomes& homes) { return ReviewData{entries, projects, homes}; });
    });
  }
  // The look-back map counts every finished entry over the weeks the map offset selects, ignoring
  // search and status.
  if (dayMoved || now.mapOffsetWeeks != before.mapOffsetWeeks) {
    const auto window = toInstants(logbookMapRange(inputs_.firstWeekday, now.mapOffsetWeeks, inputs_.today));
    activity_.open([window](LocalDataCore& core) {
      return watchLogbookEntries(core, window, std::nullopt, LogbookStatusFilter::all).map(buildLogbookDayActivity);
    });
  }
  // The summary window spans last week and this week: from seven days before this week's start up
  // to seven days after it.
  if (dayMoved) {
    const CalendarDay weekStart = logbookWeekStart(inputs_.today, inputs_.firstWeekday);
    const auto window = toInstants({plusDays(weekStart, -7), plusDays(weekStart, 7)});
    summary_.open([window](LocalDataCore& core) {
      return combineLatest2(watchLogbookEntries(core, window, std::nullopt, LogbookStatusFilter::all),
                            core.projects->watchAllProjects(),
                            [](const std::vector<LogbookEntry>& entries, const std::vector<Project>& projects) {
                              SummaryData data{entries, {}};
                              // Project titles are keyed by id so the summary can name the
                              // projects of its entries.
                              for (const auto& project : projects) data.projectTitles.emplace(project.id, project.title);
                              return data;
                            });
    });
  }
}

// Equal states are ignored, so an unchanged call reopens nothing and raises no change. The state
// is swapped before openReads because openReads reads state_ as the new state.
void LogbookController::update(LogbookState next) {
  if (next == state_) return;
  const LogbookState before = std::exchange(state_, std::move(next));
  openReads(before, inputs_, false);
  notify();
}

// The shared day is updated before reopening, so write intents and the new windows agree on today.
void LogbookController::setInputs(LogbookInputs inputs) {
  if (inputs == inputs_) return;
  const LogbookInputs before = std::exchange(inputs_, std::move(inputs));
  *day_ = inputs_.today;
  openReads(state_, before, false);
  notify();
}

void LogbookController::setSearchText(std::string text) {
  auto next = state_;
  next.searchText = std::move(text);
  update(std::move(next));
}

void LogbookController::selectStatus(LogbookStatusFilter status) {
  auto next = state_;
  next.status = status;
  update(std::move(next));
}

// The map pages in steps of two weeks; showLaterWeeks clamps at 0, which showToday restores
// directly.
void LogbookController::showEarlierWeeks() {
  auto next = state_;
  next.mapOffsetWeeks += 2;
  update(std::move(next));
}

void LogbookController::showLaterWeeks() {
  auto next = state_;
  next.mapOffsetWeeks = std::max(0, next.mapOffsetWeeks - 2);
  update(std::move(next));
}

void LogbookController::showToday() {
  auto next = state_;
  next.mapOffsetWeeks = 0;
  update(std::move(next));
}

// Grows the loaded months until the day's month is included, counting today's month as one.
// Example: today in month 3 and a day in month 1 of the same year need (3 - 1) + 1 = 3 months,
// while month 3 of the year before needs 13. The count never shrinks here.
void LogbookController::revealDay(CalendarDay day) {
  const CalendarDay today = inputs_.today;
  const int needed = (static_cast<int>(today.year()) - static_cast<int>(day.year())) * 12 +
                     (static_cast<int>(static_cast<unsigned>(today.month())) -
                      static_cast<int>(static_cast<unsigned>(day.month()))) +
                     1;
  if (state_.monthsLoaded >= needed) return;
  auto next = state_;
  next.monthsLoaded = needed;
  update(std::move(next));
}

// Switching unit restarts at the current period; picking the same unit keeps the offset.
void LogbookController::selectPeriodUnit(LogbookPeriodUnit unit) {
  if (unit == state_.periodUnit) return;
  auto next = state_;
  next.periodUnit = unit;
  next.periodOffset = 0;
  update(std::move(next));
}

// Period offsets count back from the current period at 0, and showLaterPeriod stops at 0.
void LogbookController::showEarlierPeriod() {
  auto next = state_;
  ++next.periodOffset;
  update(std::move(next));
}

void LogbookController::showLaterPeriod() {
  auto next = state_;
  next.periodOffset = std::max(0, next.periodOffset - 1);
  update(std::move(next));
}

// The expected count makes repeated calls load once: two calls both made at 2 months add a third
// month only once, because the second sees 3 and returns.
void LogbookController::loadPreviousMonth(int expectedMonthsLoaded) {
  if (state_.monthsLoaded != expectedMonthsLoaded) return;
  auto next = state_;
  next.monthsLoaded = expectedMonthsLoaded + 1;
  update(std::move(next));
}

// Reopens only the journal entries and the review, then drops the cached view. The other watches
// are left as they are.
void LogbookController::retry() {
  entries_.reopen();
  review_.reopen();
  view_.reset();
}

// Built on first use after each notify and cached until the next one.
const LogbookView& LogbookController::view() const {
  if (!view_) view_ = buildView();
  return *view_;
}

// Prefers the watch's current value and falls back to last(), so a reopened watch can still yield
// earlier entries. With neither, a failed watch gives the error pane and any other case gives
// loading.
LogbookView LogbookController::buildView() const {
  const auto* entries = valueOf(entries_.state());
  if (!entries) entries = entries_.last();
  if (!entries) {
    return LogbookView{entries_.hasFailed() ? TaskListPaneState(TaskListPaneError{}) : TaskListPaneLoading{}, {}, false,
                       1, 0};
  }
  const auto search = state_.search();
  const auto* oldest = valueOf(oldest_.state());
  const auto window = logbookWindow(inputs_.firstWeekday, state_.monthsLoaded, inputs_.today);
  // Older history exists only outside a search, once the oldest finish is known and present and
  // its local date lies before the loaded window's first day. buildLogbookView carries this into
  // the view, where needsOlderMonth reads it.
  const bool older = !search && oldest && *oldest && LocalCalendarDay::dateOnly(**oldest) < window.from;
  return buildLogbookView(older, buildLogbookJournal(*entries, inputs_.firstWeekday, inputs_.today, inputs_.localeName),
                          state_.monthsLoaded);
}

LogbookPeriod LogbookController::period() const {
  return logbookPeriod(inputs_.firstWeekday, state_.periodOffset, inputs_.today, state_.periodUnit,
                       inputs_.localeName);
}

// Like the journal, falls back to last() while the review watch has no current value; lookBackMap
// and weeklySummary below return nothing instead.
std::optional<LogbookReview> LogbookController::review() const {
  const auto* data = valueOf(review_.state());
  if (!data) data = review_.last();
  if (!data) return std::nullopt;
  return buildLogbookReview(data->entries, data->finishedProjects, data->homes);
}

std::optional<LogbookLookBackMap> LogbookController::lookBackMap() const {
  const auto* activity = valueOf(activity_.state());
  if (!activity) return std::nullopt;
  return buildLogbookLookBackMap(*activity, inputs_.firstWeekday, state_.mapOffsetWeeks, inputs_.today,
                                 inputs_.localeName);
}

std::optional<LogbookWeeklySummary> LogbookController::weeklySummary() const {
  const auto* data = valueOf(summary_.state());
  if (!data) return std::nullopt;
  return buildLogbookWeeklySummary(data->entries, data->projectTitles,
                                   logbookWeekStart(inputs_.today, inputs_.firstWeekday));
}

// Runs a recorded status write. The record callback skips empty receipts and records the
// correction under label, and the shared step keeps only the id from a non-retried recording. done
// gets that id on success, and nothing on failure or when no id was kept.
void LogbookController::correct(const std::string& failureText, const std::string& label,
                                RepositoryCall<TaskStatusReceipt> call,
                                std::function<void(std::optional<UndoStepId>)> done) {
  auto step = std::make_shared<std::optional<UndoStepId>>();
  runRecordedWrite<TaskStatusReceipt>(
      *services_.storage, *services_.recorder, failureText, std::move(call),
      [recorder = services_.recorder, label, step](const TaskStatusReceipt& receipt, bool retried) {
        if (receipt.isEmpty()) return;
        const auto id = recorder->recordStatusCorrection(receipt, label, label);
        if (!retried) *step = id;
      },
      [step, done = std::move(done)](bool succeeded) {
        if (done) done(succeeded ? *step : std::nullopt);
      });
}

// A task with neither finish time gets an immediate empty answer and no write.
void LogbookController::reopenTask(const Task& task, std::function<void(std::optional<UndoStepId>)> done) {
  if (!finishOf(task)) {
    if (done) done(std::nullopt);
    return;
  }
  correct("Unable to reopen task.", "Reopen Task",
          [id = task.id](TaskRepositoryImpl& tasks) { return tasks.reopenTasks({id}); }, std::move(done));
}

void LogbookController::switchTaskStatus(const Task& task, std::function<void(std::optional<UndoStepId>)> done) {
  if (!finishOf(task)) {
    if (done) done(std::nullopt);
    return;
  }
  // Completed becomes canceled and any other finished status becomes completed; the undo label
  // names the target status.
  const bool completed = task.status == TaskStatus::completed;
  const TaskStatus target = completed ? TaskStatus::canceled : TaskStatus::completed;
  correct("Unable to update Logbook.", completed ? "Mark as Canceled" : "Mark as Completed",
          [id = task.id, target](TaskRepositoryImpl& tasks) { return tasks.switchFinishedTaskStatus(target, id); },
          std::move(done));
}

void LogbookController::redateTask(CalendarDay day, const Task& task, std::function<void(std::optional<Redated>)> done) {
  const auto oldFinish = finishOf(task);
  if (!oldFinish) {
    if (done) done(std::nullopt);
    return;
  }
  // The new finish instant is placed on the chosen day from the old finish and the service clock.
  // The same instant is written, named in the step label and returned with the undo step.
  const Instant finishedAt = logbookFinishTimeOnDay(day, *oldFinish, services_.clock());
  correct("Unable to update Logbook.", logbookRedateStepLabel(finishedAt, inputs_.today, inputs_.localeName),
          [id = task.id, finishedAt](TaskRepositoryImpl& tasks) { return tasks.setFinishedTaskFinishedAt(finishedAt, id); },
          [finishedAt, done = std::move(done)](std::optional<UndoStepId> step) {
            if (done) done(step ? std::optional(Redated{finishedAt, *step}) : std::nullopt);
          });
}

}  // namespace velmo
