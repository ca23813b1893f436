// Runs the QML view tests of Velmo.TaskWorkspace (Qt Quick Test) with the
// bundled fonts registered, as start-up does.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_ui/app_fonts.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)

namespace velmo {

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() { registerAppFonts(); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Screenshots go to build/<tree>/screenshots, beside the kit's.
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
  }
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_task_workspace_views, velmo::Setup)

#include "main.moc"
