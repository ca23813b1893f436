#include "velmo/base/local_calendar_day.h"

#include <ctime>
#include <vector>

namespace velmo {
namespace {

std::tm localTm(Instant instant) {
  // floor, not truncation: an instant before 1970 belongs to the second that starts before it.
  const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

CalendarDay LocalCalendarDay::dateOnly(Instant instant) {
  using namespace std::chrono;
  const std::tm local = localTm(instant);
  return year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
         day{static_cast<unsigned>(local.tm_mday)};
}

LocalDateTime LocalCalendarDay::withTimeOfDay(CalendarDay day, Instant instant) {
  using namespace std::chrono;
  const std::tm local = localTm(instant);
  return local_days(day) + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

Instant LocalCalendarDay::nextLocalMidnight(Instant now) {
  std::tm midnight = localTm(now);
  midnight.tm_mday += 1;
  midnight.tm_hour = 0;
  midnight.tm_min = 0;
  midnight.tm_sec = 0;
  midnight.tm_isdst = -1;  // let the zone decide whether that midnight is in summer time
  const std::time_t next = std::mktime(&midnight);
  return Instant(std::chrono::seconds(next));
}

LocalCalendarDay::LocalCalendarDay(UtcClock clock, Scheduler& scheduler)
    : clock_(std::move(clock)), scheduler_(scheduler), day_(dateOnly(clock_())) {
  scheduleMidnightTimer();
}

LocalCalendarDay::~LocalCalendarDay() { scheduler_.cancel(timer_); }

void LocalCalendarDay::scheduleMidnightTimer() {
  scheduler_.cancel(timer_);
  const Instant now = clock_();
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nextLocalMidnight(now) - now) + kMidnightSlack;
  timer_ = scheduler_.postAfter(wait, [this] {
    timer_ = 0;
    checkDayChanged();
    // Re-armed even when the day did not change (a clock that ran slow).
    if (timer_ == 0) scheduleMidnightTimer();
  });
}

void LocalCalendarDay::checkDayChanged() {
  const CalendarDay today = dateOnly(clock_());
  if (today == day_) return;
  day_ = today;
  scheduleMidnightTimer();
  changes_.emit(day_);
}

void LocalCalendarDay::onResumed() {
  checkDayChanged();
  // A copy: a listener may remove itself or others while the calls run; one
  // removed by an earlier listener is not called.
  const auto listeners = resumeListeners_;
  const std::map<ListenerId, ResumeListener> snapshot = *listeners;
  for (const auto& [id, listener] : snapshot) {
    if (listeners->contains(id)) listener();
  }
}

LocalCalendarDay::ListenerId LocalCalendarDay::addResumeListener(ResumeListener listener) {
  const ListenerId id = nextListenerId_++;
  resumeListeners_->emplace(id, std::move(listener));
  return id;
}

void LocalCalendarDay::removeResumeListener(ListenerId id) { resumeListeners_->erase(id); }

}  // namespace velmo
