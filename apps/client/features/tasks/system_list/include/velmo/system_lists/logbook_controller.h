#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmo/system_lists/facade_watch.h"
#include "velmo/system_lists/logbook_history.h"
#include "velmo/system_lists/logbook_journal.h"
#include "velmo/system_lists/logbook_review.h"
#include "velmo/task_list_shared/controllers/recorded_write.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"

namespace velmo {

// What the user chose on the Logbook page.
struct LogbookState {
  int monthsLoaded = 1;
  int mapOffsetWeeks = 0;
  LogbookPeriodUnit periodUnit = LogbookPeriodUnit::week;
  int periodOffset = 0;
  std::string searchText;  // as typed
  LogbookStatusFilter status = LogbookStatusFilter::all;

  // The trimmed search; none when blank. Every read uses this, never the raw text.
  std::optional<std::string> search() const { return logbookSearchOf(searchText); }
  bool operator==(const LogbookState&) const = default;
};

std::string toString(const LogbookState& state);

struct LogbookInputs {
  CalendarDay today;
  int firstWeekday = 1;
  std::string localeName = "en_US";
  bool operator==(const LogbookInputs&) const = default;
};

// The Logbook: its choices, the journal of the loaded months (the whole
// history while searching), the review of a period, the look-back map and
// the weekly summary, and the corrections of finished work. A read is opened
// again only when what it depends on changed: a search that trims to the
// same text reads nothing, and a read overtaken by a newer keystroke is
// cancelled before it runs on the storage thread.
class LogbookController {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage;
    TaskWriteRecorder* recorder;
    TaskListToasts* toasts;
    UtcClock clock;  // "now", for moving a finish to today
  };

  LogbookController(Services services, LogbookInputs inputs);

  const LogbookState& state() const { return state_; }
  void setOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
  void setInputs(LogbookInputs inputs);

  void setSearchText(std::string text);
  void selectStatus(LogbookStatusFilter status);
  void showEarlierWeeks();
  void showLaterWeeks();
  void showToday();
  void revealDay(CalendarDay day);
  void selectPeriodUnit(LogbookPeriodUnit unit);
  void showEarlierPeriod();
  void showLaterPeriod();
  // Loads one more month only while `expectedMonthsLoaded` is still current.
  void loadPreviousMonth(int expectedMonthsLoaded);
  void retry();

  // Built once per change of its inputs.
  const LogbookView& view() const;
  LogbookPeriod period() const;
  // None until their reads have answered.
  std::optional<LogbookReview> review() const;
  std::optional<LogbookLookBackMap> lookBackMap() const;
  std::optional<LogbookWeeklySummary> weeklySummary() const;

  // Corrections, each one step. The task ones answer the step, or none when
  // nothing was written or the write failed (and was shown).
  void reopenTask(const Task& task, std::function<void(std::optional<UndoStepId>)> done = {});
  void switchTaskStatus(const Task& task, std::function<void(std::optional<UndoStepId>)> done = {});
  struct Redated {
    Instant finishedAt;
    UndoStepId stepId;
  };
  void redateTask(CalendarDay day, const Task& task, std::function<void(std::optional<Redated>)> done = {});

  const std::shared_ptr<TaskListWriteIntents>& writes() const { return writes_; }

 private:
  void update(LogbookState next);
  void openReads(const LogbookState& before, const LogbookInputs& inputsBefore, bool all);
  void notify();
  LogbookView buildView() const;
  void correct(const std::string& failureText, const std::string& label, RepositoryCall<TaskStatusReceipt> call,
               std::function<void(std::optional<UndoStepId>)> done);

  Services services_;
  LogbookInputs inputs_;
  LogbookState state_;
  std::shared_ptr<CalendarDay> day_;
  std::function<void()> changed_;
  mutable std::optional<LogbookView> view_;
  std::shared_ptr<TaskListWriteIntents> writes_;
  struct ReviewData {
    std::vector<LogbookEntry> entries;
    std::vector<LogbookProjectEntry> finishedProjects;
    LogbookHomes homes;
  };
  struct SummaryData {
    std::vector<LogbookEntry> entries;
    std::map<std::string, std::string> projectTitles;
  };
  FacadeWatch<std::vector<LogbookEntry>> entries_;
  FacadeWatch<std::optional<Instant>> oldest_;
  FacadeWatch<ReviewData> review_;
  FacadeWatch<std::vector<LogbookDayActivity>> activity_;
  FacadeWatch<SummaryData> summary_;
};

}  // namespace velmo
