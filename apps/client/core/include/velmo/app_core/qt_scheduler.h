#pragma once

#include <QObject>
#include <map>

#include "velmo/base/scheduler.h"

class QTimer;

namespace velmo {

// The app's scheduler: work runs from the Qt event loop of the thread that owns
// it. Any thread may post; timers belong to the owning thread.
class QtScheduler final : public QObject, public Scheduler {
 public:
  explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}
  ~QtScheduler() override;

  void post(Work work) override;
  TimerId postAfter(Duration delay, Work work) override;
  void cancel(TimerId id) override;

 private:
  TimerId nextId_ = 1;
  std::map<TimerId, QTimer*> timers_;
};

}  // namespace velmo
