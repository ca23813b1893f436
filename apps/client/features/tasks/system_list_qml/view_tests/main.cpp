// Runs the QML view tests of Velmo.Features.SystemLists (Qt Quick Test) with the
// bundled fonts registered, as start-up does.

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_ui/app_fonts.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_SystemListsPlugin)

namespace velmo {

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() { registerAppFonts(); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
  }
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_system_lists_views, velmo::Setup)

#include "main.moc"
