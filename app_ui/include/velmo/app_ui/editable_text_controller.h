#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// The text and selection of an EditableTextField, held outside the field so
// that its owner can read and set them: give one to the field's `controller`,
// or let the field make its own.
class EditableTextController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(int selectionStart READ selectionStart NOTIFY selectionChanged)
  Q_PROPERTY(int selectionEnd READ selectionEnd NOTIFY selectionChanged)

 public:
  using QObject::QObject;

  const QString& text() const { return text_; }
  int selectionStart() const { return selectionStart_; }
  int selectionEnd() const { return selectionEnd_; }

  // A new text keeps the selection where it still fits and otherwise puts
  // the caret after the last character.
  void setText(const QString& text);
  // Selects [start, end) clamped to the text; start == end is a caret.
  Q_INVOKABLE void select(int start, int end);
  // Sets the text with the caret after its last character.
  Q_INVOKABLE void setTextWithCaretAtEnd(const QString& text);

 Q_SIGNALS:
  void textChanged();
  void selectionChanged();

 private:
  QString text_;
  int selectionStart_ = 0;
  int selectionEnd_ = 0;
};

}  // namespace velmo
