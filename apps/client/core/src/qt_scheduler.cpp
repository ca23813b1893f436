#include "velmo/app_core/qt_scheduler.h"

#include <QTimer>

namespace velmo {

QtScheduler::~QtScheduler() {
  for (auto& [id, timer] : timers_) delete timer;
}

void QtScheduler::post(Work work) {
  // Queued to this object's thread, so worker threads may post too.
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

Scheduler::TimerId QtScheduler::postAfter(Duration delay, Work work) {
  const TimerId id = nextId_++;
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  connect(timer, &QTimer::timeout, this, [this, id, work = std::move(work)] {
    cancel(id);  // forget it first: the work may schedule more
    work();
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
