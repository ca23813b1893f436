/*
 * Adapts Qt Quick mouse and touch input on one list row or section header into the pointer calls
 * of a PointerDragDetector, and sends the detector's taps and drags back to an ItemListModel.
 * Press, move, release and ungrab events are turned into DragPointerEvents by pointerEvent and
 * passed on, and whether the detector takes one decides whether Qt accepts the event. rebind
 * rebuilds the detector whenever the list, item id or section id changes, so the callbacks capture
 * the current target. notifyPhase runs after the input calls and adjusts grabs and cursor when the
 * detector's phase moves. EventLoopTimers runs the detector's delayed work on the Qt event loop.
 */
#include "velmo/task_workspace_qml/pointer_drag_detector_item.h"

#include <QCursor>
#include <QPointingDevice>
#include <QTimer>

namespace velmo {
namespace {

// A null device, or any device type not listed, gives unknown. A stylus or airbrush whose pointer
// is the eraser end reports as invertedStylus.
PointerDeviceKind deviceKind(const QPointerEvent* event) {
  const auto* device = event->pointingDevice();
  if (!device) return PointerDeviceKind::unknown;
  switch (device->type()) {
    case QInputDevice::DeviceType::Mouse: return PointerDeviceKind::mouse;
    case QInputDevice::DeviceType::TouchPad: return PointerDeviceKind::trackpad;
    case QInputDevice::DeviceType::TouchScreen: return PointerDeviceKind::touch;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
      return device->pointerType() == QPointingDevice::PointerType::Eraser ? PointerDeviceKind::invertedStylus
                                                                           : PointerDeviceKind::stylus;
    default: return PointerDeviceKind::unknown;
  }
}

// Only left, right and middle are kept, and any other Qt button is dropped, so a back button alone
// gives 0.
unsigned buttonsOf(Qt::MouseButtons buttons) {
  unsigned result = 0;
  if (buttons & Qt::LeftButton) result |= kPrimaryPointerButton;
  if (buttons & Qt::RightButton) result |= kSecondaryPointerButton;
  if (buttons & Qt::MiddleButton) result |= kMiddlePointerButton;
  return result;
}

}  // namespace

// Timers still pending here are deleted, and their work never runs.
EventLoopTimers::~EventLoopTimers() {
  for (auto& [id, timer] : timers_) delete timer;
}

// The zero-delay single shot runs work on a later pass of the event loop. It is dropped if
// context_ is destroyed before then.
void EventLoopTimers::post(Work work) { QTimer::singleShot(0, context_, std::move(work)); }

// Ids come from an increasing counter, so the next call never reuses an id that was cancelled or
// has fired. The map entry decides whether a timeout still counts: cancel removes it, and the
// timeout handler looks for it first.
Scheduler::TimerId EventLoopTimers::postAfter(Duration delay, Work work) {
  const TimerId id = next_++;
  auto* timer = new QTimer();
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, context_, [this, id, work = std::move(work)] {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    // This uses deleteLater rather than delete because it runs inside the timer's own timeout
    // signal. The entry is erased before work() so that work may post or cancel again without
    // seeing this id.
    found->second->deleteLater();
    timers_.erase(found);
    work();
  });
  timers_.emplace(id, timer);
  // The delay's count is handed to QTimer as milliseconds.
  timer->start(static_cast<int>(delay.count()));
  return id;
}

// Unknown or already fired ids are ignored. A pending timer is deleted at once, so its timeout
// never arrives.
void EventLoopTimers::cancel(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  delete found->second;
  timers_.erase(found);
}

// All three buttons are accepted so that right and middle presses reach the detector. rebind runs
// last, so detector_ exists before any event handler or the destructor uses it.
PointerDragDetectorItem::PointerDragDetectorItem(QQuickItem* parent) : QQuickItem(parent) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
  setAcceptTouchEvents(true);
  updateCursor();
  // The cursor is recomputed whenever the list, item or section changes.
  connect(this, &PointerDragDetectorItem::targetChanged, this, &PointerDragDetectorItem::updateCursor);
  rebind();
}

// A row the list lets go of mid-drag (scrolled far past its cache) takes the
// pointer with it: its drag ends as cancelled rather than staying open.
PointerDragDetectorItem::~PointerDragDetectorItem() {
  if (detector_->phase() == PointerDragDetector::Phase::dragging && trackedPointer_) {
    DragPointerEvent cancel;
    cancel.pointerId = *trackedPointer_;
    detector_->pointerCancel(cancel);
  }
}

// Each target setter ignores an unchanged value. Otherwise it rebuilds the detector before
// emitting targetChanged, so listeners already see the new detector.
void PointerDragDetectorItem::setList(ItemListModel* list) {
  if (list == list_) return;
  list_ = list;
  rebind();
  Q_EMIT targetChanged();
}

void PointerDragDetectorItem::setItemId(const QString& id) {
  if (id == itemId_) return;
  itemId_ = id;
  rebind();
  Q_EMIT targetChanged();
}

void PointerDragDetectorItem::setSectionId(const QString& id) {
  if (id == sectionId_) return;
  sectionId_ = id;
  rebind();
  Q_EMIT targetChanged();
}

// The callbacks go to the list, which owns the drags started here; the list
// is held weakly, so a press outliving its list does nothing.
void PointerDragDetectorItem::rebind() {
  // An empty item id means this detector sits on a section header. The ids are copied into the
  // callbacks as std::string, so a later setter call only takes effect through the next rebind.
  QPointer<ItemListModel> list = list_;
  const auto item = itemId_.toStdString();
  const auto section = sectionId_.toStdString();
  const bool isRow = !item.empty();
  PointerDragDetector::Callbacks callbacks{
      .createSession =
          [list, item, section, isRow](WorkspacePoint global, WorkspacePoint local) {
            return isRow ? list->state().createItemSession(item, global, local)
                         : list->state().createSectionSession(section, global, local);
          },
      .onDragEnd =
          [list](bool cancelled) {
            if (list) list->state().endDrag(cancelled);
          },
      .onTap =
          [this, list, item, section, isRow] {
            if (!list) return;
            if (isRow) {
              list->tapRow(QString::fromStdString(item), static_cast<int>(pressModifiers_));
            } else {
              list->tapHeader(QString::fromStdString(section));
            }
          },
      .onSecondaryTap =
          [list, item, isRow] {
            if (list && isRow) list->secondaryTapRow(QString::fromStdString(item));
          },
      .canStartDrag =
          [this, list, item, isRow] {
            if (!list || !dragAllowed_) return false;
            return !isRow || list->state().canDragRow(item);
          },
  };
  // Without a list the detector still gets an owner, placeholderOwner_, so it can be built before
  // the QML properties are set.
  const auto owner = list_ ? list_->state().dragOwner() : placeholderOwner_;
  // The previous detector, along with any press it held, is destroyed here.
  detector_ = std::make_unique<PointerDragDetector>(owner, timers_, std::move(callbacks));
  auto* controller = list_ ? list_->dragDropController() : nullptr;
  detector_->setController(controller ? &controller->core() : nullptr);
  // UniqueConnection stops repeated rebinds to the same list from stacking duplicate
  // followController calls.
  if (list_) {
    connect(list_, &ItemListModel::dragDropControllerChanged, this, &PointerDragDetectorItem::followController,
            Qt::UniqueConnection);
  }
}

void PointerDragDetectorItem::updateCursor() {
  setCursor(QCursor(dragAllowed_ ? Qt::OpenHandCursor : Qt::ArrowCursor));
}

// Points the current detector at the list's new controller, or at none, without rebuilding it.
void PointerDragDetectorItem::followController() {
  auto* controller = list_ ? list_->dragDropController() : nullptr;
  detector_->setController(controller ? &controller->core() : nullptr);
}

// The scene position serves as the global point and the item position as the local one.
DragPointerEvent PointerDragDetectorItem::pointerEvent(const QPointerEvent* event, const QEventPoint& point) const {
  DragPointerEvent result;
  result.pointerId = point.id();
  result.device = deviceKind(event);
  const auto global = point.scenePosition();
  const auto local = point.position();
  result.global = {global.x(), global.y()};
  result.local = {local.x(), local.y()};
  if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
    // On a release, buttons() no longer holds the released button, so button() is or'ed in. A left
    // release has an empty buttons() and button() Left, which gives kPrimaryPointerButton.
    result.buttons = buttonsOf(mouse->buttons() | mouse->button());
    // A mouse event from a touch screen was made up from a touch.
    result.synthesized = result.device == PointerDeviceKind::touch;
    if (result.device == PointerDeviceKind::touch) result.device = PointerDeviceKind::mouse;
  }
  return result;
}

// Acts only on a phase change, so phaseChanged is emitted once per change, however many input
// calls arrive.
void PointerDragDetectorItem::notifyPhase() {
  if (detector_->phase() == lastPhase_) return;
  lastPhase_ = detector_->phase();
  if (lastPhase_ == PointerDragDetector::Phase::dragging && list_ && list_->dragDropController()) {
    // Rows and headers keep the pointer once a drag runs.
    setKeepMouseGrab(true);
    setKeepTouchGrab(true);
    setCursor(QCursor(Qt::ClosedHandCursor));
  }
  // Back at idle, the grabs are released and the cursor returns to the open hand or the arrow.
  if (lastPhase_ == PointerDragDetector::Phase::idle) {
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    updateCursor();
  }
  Q_EMIT phaseChanged();
}

void PointerDragDetectorItem::mousePressEvent(QMouseEvent* event) {
  // Modifiers are saved before pointerDown, so an onTap fired later from this press reads them.
  pressModifiers_ = event->modifiers();
  const auto pointer = pointerEvent(event, event->point(0));
  const bool taken = detector_->pointerDown(pointer);
  if (taken) trackedPointer_ = pointer.pointerId;
  // A press the detector doesn't take is left unaccepted, so Qt passes it on to the items beneath.
  event->setAccepted(taken);
  notifyPhase();
}

void PointerDragDetectorItem::mouseMoveEvent(QMouseEvent* event) {
  event->setAccepted(detector_->pointerMove(pointerEvent(event, event->point(0))));
  notifyPhase();
}

void PointerDragDetectorItem::mouseReleaseEvent(QMouseEvent* event) {
  auto pointer = pointerEvent(event, event->point(0));
  const bool taken = detector_->pointerUp(pointer);
  // The tracked id is kept when the detector doesn't take the release.
  if (taken) trackedPointer_.reset();
  event->setAccepted(taken);
  notifyPhase();
}

void PointerDragDetectorItem::mouseDoubleClickEvent(QMouseEvent* event) {
  // Only left double-clicks count. The row opens only when a list and an item id exist, but
  // doubleTapped is emitted either way, headers included.
  if (event->button() != Qt::LeftButton) return;
  if (list_ && !itemId_.isEmpty()) list_->openRow(itemId_);
  Q_EMIT doubleTapped();
  event->accept();
}

void PointerDragDetectorItem::mouseUngrabEvent() { cancelTracked(PointerDeviceKind::mouse); }

// Does nothing without a tracked pointer. The id is cleared before pointerCancel, so any ungrab
// arriving during or after it finds nothing to cancel.
void PointerDragDetectorItem::cancelTracked(PointerDeviceKind device) {
  if (!trackedPointer_) return;
  DragPointerEvent cancel;
  cancel.pointerId = *trackedPointer_;
  cancel.device = device;
  trackedPointer_.reset();
  detector_->pointerCancel(cancel);
  notifyPhase();
}

void PointerDragDetectorItem::touchEvent(QTouchEvent* event) {
  bool accepted = false;
  // Each point of a multi-touch event is passed on separately, and the event counts as accepted if
  // the detector took any of them. Stationary points are fed in as moves.
  for (const auto& point : event->points()) {
    const auto pointer = pointerEvent(event, point);
    switch (point.state()) {
      case QEventPoint::Pressed:
        if (detector_->pointerDown(pointer)) {
          trackedPointer_ = point.id();
          accepted = true;
        }
        break;
      case QEventPoint::Updated:
      case QEventPoint::Stationary:
        accepted = detector_->pointerMove(pointer) || accepted;
        break;
      case QEventPoint::Released:
        if (detector_->pointerUp(pointer)) {
          trackedPointer_.reset();
          accepted = true;
        }
        break;
      default:
        break;
    }
  }
  event->setAccepted(accepted);
  notifyPhase();
}

void PointerDragDetectorItem::touchUngrabEvent() { cancelTracked(PointerDeviceKind::touch); }

}  // namespace velmo
