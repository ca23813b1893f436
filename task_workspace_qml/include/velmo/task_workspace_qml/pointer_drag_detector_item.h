#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>

#include "velmo/task_workspace/pointer_drag_detector.h"
#include "velmo/task_workspace_qml/item_list_model.h"

namespace velmo {

// Timers of the event loop for the detector's touch hold.
class EventLoopTimers final : public Scheduler {
 public:
  explicit EventLoopTimers(QObject* context) : context_(context) {}
  ~EventLoopTimers() override;
  void post(Work work) override;
  TimerId postAfter(Duration delay, Work work) override;
  void cancel(TimerId id) override;

 private:
  QObject* context_;
  TimerId next_ = 1;
  std::map<TimerId, QTimer*> timers_;
};

// Raw pointer events on a row (`itemId`) or a section header (`sectionId`)
// of `list`, turned into a drag of the list's controller, or into taps.
// Mouse and trackpad drags start past 2 px, touch and stylus after a 500 ms
// hold; mouse events made up from touch are ignored. Drags stay in the
// window.
class PointerDragDetectorItem : public QQuickItem {
  Q_OBJECT
  QML_NAMED_ELEMENT(PointerDragDetector)
  Q_PROPERTY(velmo::ItemListModel* list READ list WRITE setList NOTIFY targetChanged)
  Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY targetChanged)
  Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY targetChanged)
  // A header whose section cannot be reordered only taps.
  Q_PROPERTY(bool dragAllowed MEMBER dragAllowed_ NOTIFY targetChanged)
  Q_PROPERTY(bool dragging READ dragging NOTIFY phaseChanged)
  Q_PROPERTY(bool pressed READ pressed NOTIFY phaseChanged)

 public:
  explicit PointerDragDetectorItem(QQuickItem* parent = nullptr);
  ~PointerDragDetectorItem() override;

  ItemListModel* list() const { return list_; }
  void setList(ItemListModel* list);
  QString itemId() const { return itemId_; }
  void setItemId(const QString& id);
  QString sectionId() const { return sectionId_; }
  void setSectionId(const QString& id);
  bool dragging() const { return detector_->phase() == PointerDragDetector::Phase::dragging; }
  bool pressed() const { return detector_->phase() != PointerDragDetector::Phase::idle; }

 Q_SIGNALS:
  void targetChanged();
  void phaseChanged();
  void doubleTapped();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseUngrabEvent() override;
  void touchEvent(QTouchEvent* event) override;
  void touchUngrabEvent() override;

 private Q_SLOTS:
  void followController();
  void updateCursor();

 private:
  void rebind();
  DragPointerEvent pointerEvent(const QPointerEvent* event, const QEventPoint& point) const;
  void notifyPhase();
  void cancelTracked(PointerDeviceKind device);

  QPointer<ItemListModel> list_;
  QString itemId_;
  QString sectionId_;
  bool dragAllowed_ = true;
  Qt::KeyboardModifiers pressModifiers_;
  EventLoopTimers timers_{this};
  DragSessionOwner placeholderOwner_;
  std::unique_ptr<PointerDragDetector> detector_;
  PointerDragDetector::Phase lastPhase_ = PointerDragDetector::Phase::idle;
  std::optional<int> trackedPointer_;
};

}  // namespace velmo
