#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace velmo {

// Whether keyboard focus should show, for QML as `KitFocusHighlight`: a key
// press anywhere in the application turns it on, a pointer press turns it off.
// It watches the application's events and never consumes one.
class KitFocusHighlight : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool keyboardInUse READ keyboardInUse NOTIFY keyboardInUseChanged)

 public:
  static KitFocusHighlight* instance();
  static KitFocusHighlight* create(QQmlEngine*, QJSEngine*);

  bool keyboardInUse() const { return keyboardInUse_; }

 Q_SIGNALS:
  void keyboardInUseChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KitFocusHighlight();
  void setKeyboardInUse(bool inUse);
  bool keyboardInUse_ = true;
};

}  // namespace velmo
