// Runs the QML view tests of Velmo.Core (Qt Quick Test) with a real window
// adapter whose host end the tests drive.

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest>

#include "velmo/app_core/app_shell_object.h"
#include "velmo/app_core/desktop_window_adapter.h"
#include "velmo/app_core/root_app_controller.h"
#include "velmo/base/manual_scheduler.h"
#include "velmo/app_core/window_chrome_controller.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_CorePlugin)

namespace velmo {

// The host end of the window channel: records the library's calls and sends
// host events on request.
class TestWindowHost : public QObject {
  Q_OBJECT
  Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

 public:
  explicit TestWindowHost(BinaryMessenger& hostEnd) : channel_(hostEnd, kDesktopWindowChannel) {
    channel_.setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
      calls_ << QString::fromStdString(call.method);
      Q_EMIT callsChanged();
      result.success();
    });
  }
  QStringList calls() const { return calls_; }
  Q_INVOKABLE void clear() {
    calls_.clear();
    Q_EMIT callsChanged();
  }
  // A double click through QTest's own sequence, whose event times make it one
  // gesture (the QML test's double-click sequence does not, in Qt 6.4).
  Q_INVOKABLE void doubleClick(QQuickItem* item, qreal x, qreal y) {
    QTest::mouseDClick(item->window(), Qt::LeftButton, {}, item->mapToScene(QPointF(x, y)).toPoint());
  }
  Q_INVOKABLE void sendCaptionHeight(double height) {
    channel_.invokeMethod("onWindowMetricsChanged", StandardValue::Map{{"height", height}});
  }

 Q_SIGNALS:
  void callsChanged();

 private:
  MethodChannel channel_;
  QStringList calls_;
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("testHost"), &host_);
    engine->rootContext()->setContextProperty(QStringLiteral("chromeController"), &controller_);
    engine->rootContext()->setContextProperty(QStringLiteral("signedInShell"), &signedInShell_);
  }

 private:
  MessengerLink link_;
  TestWindowHost host_{link_.host()};
  MethodChannelDesktopWindowAdapter adapter_{link_.library()};
  WindowChromeController controller_{adapter_};

  // The real shell over a real router, for a signed-in user whose first sync
  // is done: every location reaches its route.
  struct SignedIn {
    SignedIn() {
      startup.start();
      shell.attachRouter(root.router());
      root.start();
    }
    ManualScheduler scheduler;
    StartupSequence startup{scheduler, {}};
    AppToasts toasts;
    Subject<SignInSnapshot> signIn;
    Subject<bool> unchanging;
    RootAppController root{RootAppInputs{[] { return SignInSnapshot{true, false, "user"}; }, signIn.observable(),
                                         [] { return false; }, unchanging.observable(), [] { return true; },
                                         unchanging.observable(), unchanging.observable(),
                                         [] { return std::string("/today"); }, {}, {}, true},
                           toasts};
    AppShellObject shell{startup, toasts, {}};
  };
  SignedIn signedIn_;
  AppShellObject& signedInShell_ = signedIn_.shell;
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_app_core_views, velmo::Setup)

#include "main.moc"
