#pragma once

#include "velmo/system_lists/facade_watch.h"
#include "velmo/system_lists/planned_day_sections.h"

namespace velmo {

// The two streams Tomorrow's review is made of, read for the current day:
// the tasks due tomorrow not yet planned for it, and those still open today.
class TomorrowReview {
 public:
  TomorrowReview(StorageFacade<LocalDataCore>& storage, CalendarDay today, std::function<void()> changed);

  void setToday(CalendarDay today);

  // Tomorrow's state with the review below; a stream without a value adds nothing.
  TomorrowReviewSections sections(const TaskListPaneState& tomorrow, const TaskFilter& filter,
                                  bool isStillOpenTodayExpanded) const;

  bool dueTomorrowFailed() const { return dueTomorrow_.hasFailed(); }
  bool stillOpenTodayFailed() const { return stillOpenToday_.hasFailed(); }
  void retryDueTomorrow() { dueTomorrow_.reopen(); }
  void retryStillOpenToday() { stillOpenToday_.reopen(); }

 private:
  void open();

  CalendarDay today_;
  FacadeWatch<TaskList> dueTomorrow_;
  FacadeWatch<TaskList> stillOpenToday_;
};

}  // namespace velmo
