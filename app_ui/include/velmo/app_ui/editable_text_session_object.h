#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/kit/text_rules.h"

namespace velmo {

// The editing session of EditableTextField (velmo/app_ui/kit/text_rules.h).
class EditableTextSession : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  using QObject::QObject;

  Q_INVOKABLE void focusGained(const QString& text);
  // The text to put back.
  Q_INVOKABLE QString escape();
  Q_INVOKABLE void enter() { session_.enter(); }
  // "blur" when the focus loss commits, else "".
  Q_INVOKABLE QString focusLost();

 private:
  kit::EditableTextSession session_{u""};
};

}  // namespace velmo
