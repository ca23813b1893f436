#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "velmo/base/instant.h"
#include "velmo/base/observable.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"

namespace velmo {

// The current local calendar day of the whole application, in the zone of the
// process (the system setting, or TZ). It moves forward by itself at local
// midnight (one timer, armed for 50 ms after the next midnight, re-armed after
// each firing) and is checked again whenever the application comes back to
// the foreground (onResumed), before the resume listeners run.
class LocalCalendarDay {
 public:
  using ResumeListener = std::function<void()>;
  using ListenerId = std::uint64_t;

  // How long after local midnight the timer fires.
  static constexpr std::chrono::milliseconds kMidnightSlack{50};

  // The local calendar day that holds the instant.
  static CalendarDay dateOnly(Instant instant);
  // The day's date at the local time of day of the instant.
  static LocalDateTime withTimeOfDay(CalendarDay day, Instant instant);
  // The first instant of the local day after the one holding `now`; the zone's
  // rules settle month ends, year ends and daylight-saving changes.
  static Instant nextLocalMidnight(Instant now);

  // Reads the day from the clock and arms the midnight timer.
  LocalCalendarDay(UtcClock clock, Scheduler& scheduler);
  ~LocalCalendarDay();
  LocalCalendarDay(const LocalCalendarDay&) = delete;
  LocalCalendarDay& operator=(const LocalCalendarDay&) = delete;

  CalendarDay current() const { return day_; }
  // Each new day, when it is published.
  Observable<CalendarDay> changes() const { return changes_.observable(); }

  // Publishes the clock's day when it differs from the current one.
  void checkDayChanged();
  // The application came back to the foreground.
  void onResumed();

  ListenerId addResumeListener(ResumeListener listener);
  void removeResumeListener(ListenerId id);

 private:
  void scheduleMidnightTimer();

  UtcClock clock_;
  Scheduler& scheduler_;
  CalendarDay day_;
  Scheduler::TimerId timer_ = 0;
  Subject<CalendarDay> changes_;
  // Shared so that a listener destroying the day cannot pull the map from under onResumed.
  std::shared_ptr<std::map<ListenerId, ResumeListener>> resumeListeners_ =
      std::make_shared<std::map<ListenerId, ResumeListener>>();
  ListenerId nextListenerId_ = 1;
};

}  // namespace velmo
