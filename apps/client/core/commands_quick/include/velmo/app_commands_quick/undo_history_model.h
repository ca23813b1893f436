#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "velmo/app_undo/account_undo.h"

namespace velmo {

// The open account's undo history for the Edit menu: whether Undo and Redo
// can run and their titles ("Undo Complete Task"; plain "Undo" while a text
// field has the focus, set by the menu bar through `inTextField`).
class UndoHistoryModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY stateChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY stateChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
  Q_PROPERTY(QString undoTitle READ undoTitle NOTIFY stateChanged)
  Q_PROPERTY(QString redoTitle READ redoTitle NOTIFY stateChanged)
  Q_PROPERTY(bool inTextField READ inTextField WRITE setInTextField NOTIFY stateChanged)

 public:
  explicit UndoHistoryModel(QObject* parent = nullptr);

  // Follows the account's service, and every new one after an account change.
  void follow(AccountUndo& undo);

  bool canUndo() const { return state_.canUndo(); }
  bool canRedo() const { return state_.canRedo(); }
  bool busy() const { return state_.busy; }
  QString undoTitle() const;
  QString redoTitle() const;
  bool inTextField() const { return inTextField_; }
  void setInTextField(bool inTextField);

  Q_INVOKABLE void undo();
  Q_INVOKABLE void redo();

 Q_SIGNALS:
  void stateChanged();

 private:
  void attach(std::shared_ptr<UndoCommands> commands);
  void publish(const UndoHistoryState& state);

  std::shared_ptr<UndoCommands> commands_;
  UndoHistoryState state_;
  bool inTextField_ = false;
  Subscription services_;
  Subscription history_;
};

}  // namespace velmo
