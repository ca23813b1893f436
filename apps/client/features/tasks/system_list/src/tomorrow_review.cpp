/*
 * Watches Tomorrow's two review streams, tasks due tomorrow and tasks still open today, both keyed
 * to today_, and merges their latest values into a Tomorrow pane through
 * addTomorrowReviewSections. setToday reopens both streams only when the day actually changes.
 */
#include "velmo/system_lists/tomorrow_review.h"

namespace velmo {

TomorrowReview::TomorrowReview(StorageFacade<LocalDataCore>& storage, CalendarDay today,
                               std::function<void()> changed)
    : today_(today), dueTomorrow_(storage, changed), stillOpenToday_(storage, changed) {
  open();
}

void TomorrowReview::open() {
  const CalendarDay day = today_;
  dueTomorrow_.open([day](LocalDataCore& core) { return core.tasks->watchDueTomorrowTasks(day); });
  stillOpenToday_.open([day](LocalDataCore& core) { return core.tasks->watchStillOpenTodayTasks(day); });
}

void TomorrowReview::setToday(CalendarDay today) {
  if (today == today_) return;
  today_ = today;
  open();
}

TomorrowReviewSections TomorrowReview::sections(const TaskListPaneState& tomorrow, const TaskFilter& filter,
                                                bool isStillOpenTodayExpanded) const {
  // A stream with no value yet counts as an empty list, so its section simply does not appear.
  static const TaskList kNone;
  const TaskList* due = valueOf(dueTomorrow_.state());
  const TaskList* open = valueOf(stillOpenToday_.state());
  return addTomorrowReviewSections(tomorrow, due ? *due : kNone, open ? *open : kNone, filter,
                                   isStillOpenTodayExpanded);
}

}  // namespace velmo
