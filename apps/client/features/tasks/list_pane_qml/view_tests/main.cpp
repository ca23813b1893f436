// Runs the QML view tests of Velmo.Features.TaskList (Qt Quick Test) over a
// real database, with the bundled fonts registered, as start-up does.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "pane_view_fixture.h"
#include "velmo/app_ui/app_fonts.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_TaskListPlugin)

namespace velmo {

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() { registerAppFonts(); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    fixture_ = std::make_unique<PaneViewFixture>();
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
  }
  void cleanupTestCase() { fixture_.reset(); }

 private:
  std::unique_ptr<PaneViewFixture> fixture_;
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_task_list_pane_views, velmo::Setup)

#include "main.moc"
