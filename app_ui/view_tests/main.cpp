// Runs the QML view tests of Velmo.Ui (Qt Quick Test) with the bundled fonts
// registered, as start-up does.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "velmo/app_ui/app_fonts.h"
#include "velmo/app_ui/theme.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)

namespace velmo {

// Lets the tests switch the appearance as the preferences would.
class AppearanceSwitch : public QObject {
  Q_OBJECT

 public:
  Q_INVOKABLE void set(bool dark, bool pureBlack) {
    Theme::instance()->setAppearance(
        {dark, AppAccentColor::terracotta, pureBlack ? DarkThemeVariant::pureBlack : DarkThemeVariant::neutral});
  }
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() { registerAppFonts(); }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine->rootContext()->setContextProperty(QStringLiteral("appearance"), &appearance_);
    // Screenshots go to build/<tree>/screenshots, beside the window's.
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
  }

 private:
  AppearanceSwitch appearance_;
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_app_ui_views, velmo::Setup)

#include "main.moc"
