#include "velmo/app_core/qt_scheduler.h"

#include <QTimer>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

// Work that throws is reported; nothing may escape into Qt's event loop.
void runReporting(const Scheduler::Work& work) {
  try {
    work();
  } catch (...) {
    reportUnexpectedError(std::current_exception(), "work posted to the UI thread failed");
  }
}

}  // namespace

QtScheduler::~QtScheduler() {
  for (auto& [id, timer] : timers_) delete timer;
}

void QtScheduler::post(Work work) {
  // Queued to this object's thread, so worker threads may post too.
  QMetaObject::invokeMethod(this, [work = std::move(work)] { runReporting(work); }, Qt::QueuedConnection);
}

Scheduler::TimerId QtScheduler::postAfter(Duration delay, Work work) {
  const TimerId id = nextId_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, id, work = std::move(work)] {
    // Forgotten first (the work may schedule more); the copy outlives the timer's deletion.
    const Work due = work;
    cancel(id);
    runReporting(due);
  });
  timers_.emplace(id, timer);
  timer->start(delay);
  return id;
}

void QtScheduler::cancel(TimerId id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second->stop();
  found->second->deleteLater();
  timers_.erase(found);
}

}  // namespace velmo
