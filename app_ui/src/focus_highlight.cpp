/*
 * Tracks whether the keyboard is the input currently in use, so QML can show focus highlights only
 * then. A single, never-deleted instance filters every event of the application. Key presses turn
 * the flag on; mouse presses and touch starts turn it off. QML reaches that same instance through
 * create().
 */
#include "velmo/app_ui/focus_highlight.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQmlEngine>

namespace velmo {

// A QCoreApplication must already exist. If the object is built earlier, the filter is never
// installed and the flag never changes.
KitFocusHighlight::KitFocusHighlight() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

// Created on first call and never deleted, so it outlives every QML engine that uses it.
KitFocusHighlight* KitFocusHighlight::instance() {
  static KitFocusHighlight* highlight = new KitFocusHighlight();
  return highlight;
}

KitFocusHighlight* KitFocusHighlight::create(QQmlEngine*, QJSEngine*) {
  // CppOwnership stops the QML engine from deleting the shared instance when the engine is torn
  // down.
  QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
  return instance();
}

bool KitFocusHighlight::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: setKeyboardInUse(true); break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: setKeyboardInUse(false); break;
    default: break;
  }
  // Only observes events. The base class returns false, so every event still reaches its target.
  return QObject::eventFilter(watched, event);
}

// Emits only on a real change, so a run of key presses does not re-evaluate bindings each time.
void KitFocusHighlight::setKeyboardInUse(bool inUse) {
  if (inUse == keyboardInUse_) return;
  keyboardInUse_ = inUse;
  Q_EMIT keyboardInUseChanged();
}

}  // namespace velmo
