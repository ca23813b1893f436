// Runs the QML view tests of Velmo.Commands (Qt Quick Test) with the root
// scope of a frame whose commands are written into a log the tests read.

#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_commands_quick/app_commands.h"

Q_IMPORT_QML_PLUGIN(Velmo_CommandsPlugin)

namespace velmo {

// Exposed to QML as frameLog. calls lists the callbacks that ran, in order, and clear empties it
// between tests. canUndo is writable from QML and read by the root table's canUndo callback, so a
// test can turn Undo on or off.
class FrameLog : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)
  Q_PROPERTY(bool canUndo MEMBER canUndo_)

 public:
  QStringList calls() const { return calls_; }
  Q_INVOKABLE void clear() {
    calls_.clear();
    Q_EMIT callsChanged();
  }
  void add(const QString& call) {
    calls_ << call;
    Q_EMIT callsChanged();
  }
  bool canUndo_ = false;

 Q_SIGNALS:
  void callsChanged();

 private:
  QStringList calls_;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  // Qt Quick Test calls this slot once the engine exists and before the test QML loads. The two
  // context properties set here are what the tests read.
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    RootShortcutCallbacks c;
    // Each opened system list is logged as its path.
    c.onOpenSystemList = [this](std::optional<SystemTaskListId> list) {
      log_.add(QString::fromStdString(systemListPath(list)));
    };
    c.onNewTask = [this] { log_.add(QStringLiteral("newTask")); };
    c.onUndo = [this] { log_.add(QStringLiteral("undo")); };
    c.onRedo = [this] { log_.add(QStringLiteral("redo")); };
    c.canUndo = [this] { return log_.canUndo_; };
    // Redo can never run from the root table in these tests.
    c.canRedo = [] { return false; };
    // Uses an empty registry and the Linux desktop platform, whatever the host is.
    commands_.setRoot(AppKeybindingRegistry(), Platform::linuxDesktop, rootActionTable(c));
    engine->rootContext()->setContextProperty(QStringLiteral("frameLog"), &log_);
    engine->rootContext()->setContextProperty(QStringLiteral("appCommands"), &commands_);
  }

 private:
  FrameLog log_;
  AppCommands commands_;
};

}  // namespace velmo

// Runs the QML tests under this name, with Setup receiving the engine first.
QUICK_TEST_MAIN_WITH_SETUP(velmo_app_commands_quick_views, velmo::Setup)

#include "main.moc"
