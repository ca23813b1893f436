#pragma once

#include <QObject>
#include <QQmlListProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace velmo {

// A page's answer to one command: `intent` is the command's name
// ("deleteSelection", "newTask"); it runs `triggered` while enabled.
class CommandAction : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString intent READ intent WRITE setIntent NOTIFY intentChanged)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

 public:
  using QObject::QObject;

  QString intent() const { return intent_; }
  void setIntent(const QString& intent);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

 Q_SIGNALS:
  void intentChanged();
  void enabledChanged();
  void triggered();

 private:
  QString intent_;
  bool enabled_ = true;
};

// The actions an item offers to the commands raised from inside it:
// `CommandScope.actions: [CommandAction { ... }]` on any item.
class CommandScopeAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QQmlListProperty<velmo::CommandAction> actions READ actions)

 public:
  using QObject::QObject;

  QQmlListProperty<CommandAction> actions();
  // The enabled action for the command, or null.
  CommandAction* enabledActionFor(const QString& intent) const;

 private:
  QList<CommandAction*> actions_;
};

class CommandScope : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("CommandScope is only an attached property")
  QML_ATTACHED(velmo::CommandScopeAttached)

 public:
  static CommandScopeAttached* qmlAttachedProperties(QObject* object) { return new CommandScopeAttached(object); }
};

}  // namespace velmo
