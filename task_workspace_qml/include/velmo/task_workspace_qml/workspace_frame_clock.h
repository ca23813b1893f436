#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The clock that drives the workspace's frame work: auto-scroll, the drop
// animation and work that waits for the next frame. It ticks about every
// 16 ms while anything wants frames; a manual clock (tests) moves only when
// told, so a test steps animations exactly.
class WorkspaceFrameClock : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool manual READ manual WRITE setManual NOTIFY manualChanged)

 public:
  explicit WorkspaceFrameClock(QObject* parent = nullptr);

  bool manual() const { return manual_; }
  void setManual(bool manual);

  // Seconds since the clock started (manual: the time advanced so far).
  double now() const;
  // Asks for frames until released; counted per caller.
  void want(bool wanted);
  // One frame soon, for work after the next frame.
  void requestFrame();

  // Manual clocks: moves time on and delivers one frame per 16 ms step.
  Q_INVOKABLE void advance(int milliseconds);

 Q_SIGNALS:
  void frame(double seconds);
  void manualChanged();

 private:
  void tick();
  void updateTimer();

  bool manual_ = false;
  int wanting_ = 0;
  bool frameRequested_ = false;
  double manualNow_ = 0;
  QElapsedTimer elapsed_;
  QTimer timer_;
};

}  // namespace velmo
