// Runs the built-in list pages' view tests (Qt Quick Test) over the list
// pane's real-database fixture, with the bundled fonts registered and the
// pages' lists known to the pane, as start-up does.

#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "pane_view_fixture.h"
#include "velmo/app_ui/app_fonts.h"
#include "velmo/system_lists_qml/system_list_pane_sources.h"
#include "velmo/task_list_pane/task_list_app_services.h"

Q_IMPORT_QML_PLUGIN(Velmo_UiPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_TaskWorkspacePlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_TaskListPlugin)
Q_IMPORT_QML_PLUGIN(Velmo_Features_SystemListsPlugin)

namespace velmo {

// What the pages' tests do to the data beyond the pane's fixture.
class PageData : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Completes or cancels a task through the open account's storage.
  Q_INVOKABLE void finish(const QString& taskId, bool canceled) {
    auto context = TaskListAppContextHub::current();
    if (!context) return;
    context->services().storage->run([id = taskId.toStdString(), canceled](LocalDataCore& core) {
      const auto done = canceled ? core.tasks->cancelTasks({id}) : core.tasks->completeTasks({id});
      (void)done;
    });
  }
};

class Setup : public QObject {
  Q_OBJECT

 public Q_SLOTS:
  void applicationAvailable() {
    registerAppFonts();
    registerSystemListPaneSources();
  }
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    const QString screenshots = QStringLiteral(VELMO_SCREENSHOT_DIR);
    QDir().mkpath(screenshots);
    engine->rootContext()->setContextProperty(QStringLiteral("screenshotDir"), screenshots);
    fixture_ = std::make_unique<PaneViewFixture>();
    engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture_.get());
    engine->rootContext()->setContextProperty(QStringLiteral("pageData"), &data_);
  }
  void cleanupTestCase() { fixture_.reset(); }

 private:
  std::unique_ptr<PaneViewFixture> fixture_;
  PageData data_;
};

}  // namespace velmo

QUICK_TEST_MAIN_WITH_SETUP(velmo_system_lists_pages, velmo::Setup)

#include "main.moc"
