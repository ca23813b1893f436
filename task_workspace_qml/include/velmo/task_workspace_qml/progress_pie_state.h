/*
 * Declares the QML element that holds a progress pie's completed and total counts and the fraction
 * the pie currently shows. QML writes the counts, reducedMotion and frameClock; it reads back
 * shownFraction and animating. Both of those are announced by shownFractionChanged, and animating
 * is taken straight from the ProjectProgressAnimation member.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "velmo/task_workspace/project_progress.h"
#include "velmo/task_workspace_qml/workspace_frame_clock.h"

namespace velmo {

// The fraction a progress pie shows, moving to new counts on the frame clock:
// faster for small changes, at once under reduced motion, and from where the
// wedge is when interrupted.
class ProgressPieState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int completed READ completed WRITE setCompleted NOTIFY countsChanged)
  Q_PROPERTY(int total READ total WRITE setTotal NOTIFY countsChanged)
  Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
  Q_PROPERTY(velmo::WorkspaceFrameClock* frameClock READ frameClock WRITE setFrameClock NOTIFY frameClockChanged)
  Q_PROPERTY(double shownFraction READ shownFraction NOTIFY shownFractionChanged)
  Q_PROPERTY(bool animating READ animating NOTIFY shownFractionChanged)

 public:
  explicit ProgressPieState(QObject* parent = nullptr);
  ~ProgressPieState() override;

  int completed() const { return completed_; }
  void setCompleted(int completed);
  int total() const { return total_; }
  void setTotal(int total);
  bool reducedMotion() const { return reducedMotion_; }
  void setReducedMotion(bool reduced);
  WorkspaceFrameClock* frameClock() const { return clock_; }
  void setFrameClock(WorkspaceFrameClock* clock);
  double shownFraction() const { return shown_; }
  // animating has no signal of its own, so QML rereads it only when shownFractionChanged fires.
  bool animating() const { return animation_.running(); }

 Q_SIGNALS:
  void countsChanged();
  void reducedMotionChanged();
  void frameClockChanged();
  void shownFractionChanged();

 private:
  void retarget();
  void onFrame(double seconds);
  void setWanted(bool wanted);
  void publish(double fraction);
  std::chrono::milliseconds now() const;

  int completed_ = 0;
  int total_ = 0;
  bool reducedMotion_ = false;
  bool started_ = false;
  bool wanted_ = false;
  double shown_ = 0;
  // The running animation, whose running() state is what animating reports.
  ProjectProgressAnimation animation_;
  WorkspaceFrameClock ownClock_;
  // Being a QPointer, this reads back as null instead of dangling if the clock it points to is
  // destroyed elsewhere. ownClock_ is a separate clock that the object holds itself.
  QPointer<WorkspaceFrameClock> clock_;
};

}  // namespace velmo
