// The whole program in one process: the host's window runs the real
// application library, and the test looks at the pixels it draws.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <sstream>

#include "velmo/host/app_library.h"
#include "velmo/host/main_window.h"

#include <QQuickItem>

namespace velmo {
namespace {

QRgb argb(unsigned value) { return static_cast<QRgb>(value); }

struct RunningApp {
  // The database is a file of that name in a fresh folder.
  // With `contents`, the database file holds them before the start.
  explicit RunningApp(const QString& databaseName = QStringLiteral("velmo_sync.db"), bool printSummary = false,
                      const std::optional<QByteArray>& contents = std::nullopt) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    window = std::make_unique<MainWindow>(link.host());
    const QByteArray database = home.filePath(databaseName).toUtf8();
    if (contents) {
      QFile file(QString::fromUtf8(database));
      if (file.open(QIODevice::WriteOnly)) file.write(*contents);
    }
    const VelmoAppStartArgs args{&link.library(), window.get(), database.constData(), printSummary, true};
    started = library.error().isEmpty() && library.start(args);
    spinnerFirst = started && shows("startupSpinner");
    settle();
  }
  ~RunningApp() {
    library.stop();
    window.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }
  static void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  // The application's content hangs off the window's content item as a
  // visual child, not as a QObject child.
  QQuickItem* find(const char* name) const {
    for (QQuickItem* top : window->contentItem()->childItems()) {
      if (top->objectName() == QLatin1String(name)) return top;
      if (auto* found = top->findChild<QQuickItem*>(QLatin1String(name))) return found;
    }
    return nullptr;
  }
  bool shows(const char* name) const {
    auto* item = find(name);
    return item && item->isVisible();
  }

  QTemporaryDir home;
  MessengerLink link;
  std::unique_ptr<MainWindow> window;
  AppLibrary library{QStringLiteral(VELMO_APP_LIBRARY)};
  bool started = false;
  bool spinnerFirst = false;  // the start-up page showed before any event ran
};

TEST(AppWindow, OpensCentredOnTheStartUpPageThenRoutesANewcomerToOnboarding) {
  RunningApp app;
  ASSERT_TRUE(app.started) << app.library.error().toStdString();
  EXPECT_EQ(app.window->size(), QSize(1200, 800));
  EXPECT_EQ(app.window->minimumSize(), QSize(720, 480));
  EXPECT_TRUE(app.window->flags().testFlag(Qt::FramelessWindowHint));

  // Until the database is open, the start-up page stands in for the app.
  EXPECT_TRUE(app.spinnerFirst);
  auto* spinner = app.find("startupSpinner");
  ASSERT_TRUE(spinner);
  // A fresh machine: onboarding first, on its welcome step.
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("onboardingPage"); }));
  EXPECT_FALSE(spinner->isVisible());
  EXPECT_TRUE(app.shows("appMenuBar"));
  RunningApp::settle();

  const QImage image = app.window->grabWindow();
  ASSERT_EQ(image.size(), QSize(1200, 800));
  QDir().mkpath(QStringLiteral(VELMO_SCREENSHOT_DIR));
  image.save(QStringLiteral(VELMO_SCREENSHOT_DIR "/window.png"));
  image.save(QStringLiteral(VELMO_SCREENSHOT_DIR "/app.png"));

  // The title area runs from the top edge: 31 rows of the sidebar canvas, then
  // its subtle bottom border on row 31, then the window canvas.
  const int x = 20;
  int titleRows = 0;
  while (titleRows < image.height() && image.pixel(x, titleRows) == argb(0xFFF8F8F6)) ++titleRows;
  EXPECT_EQ(titleRows, 31);
  EXPECT_EQ(image.pixel(x, 31), argb(0xFFDDDDD9));
  EXPECT_EQ(image.pixel(x, 32), argb(0xFFFDFCFB));
  EXPECT_EQ(image.pixel(600, 700), argb(0xFFFDFCFB));
}

TEST(AppWindow, ADoubleClickOnTheTitleStripZoomsAndItsBoundsAreSaved) {
  RunningApp app;
  ASSERT_TRUE(app.started);
  QTest::mouseDClick(app.window.get(), Qt::LeftButton, {}, QPoint(500, 40));
  RunningApp::settle();
  EXPECT_FALSE(app.window->isZoomed());
  QTest::mouseDClick(app.window.get(), Qt::LeftButton, {}, QPoint(500, 16));
  RunningApp::settle();
  EXPECT_TRUE(app.window->isZoomed());

  // Closing writes the window state at once.
  app.window->close();
  RunningApp::settle();
  app.library.stop();
  QFile stored(app.home.filePath(QStringLiteral("config/velmo/velmo.app_preferences.presentation.v1.json")));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_TRUE(stored.readAll().contains("\"windowIsMaximized\":true"));
}

// What the program writes to a standard stream while this object lives.
class StreamCapture {
 public:
  explicit StreamCapture(std::ostream& stream) : stream_(stream), previous_(stream.rdbuf(text_.rdbuf())) {}
  ~StreamCapture() { stream_.rdbuf(previous_); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  std::string text() const { return text_.str(); }

 private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* previous_;
};

// Runs the event loop until the application ends it; a run that does not end
// in time ends with -1.
int runEventLoop() {
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  limit.start(std::chrono::seconds(20));
  return QCoreApplication::exec();
}

TEST(AppWindow, PrintsTheDatabaseSummaryReadOnTheStorageThreadAndStopsCleanly) {
  StreamCapture output(std::cout);
  RunningApp app(QStringLiteral("velmo_sync.db"), true);
  ASSERT_TRUE(app.started);
  const QString path = app.home.filePath(QStringLiteral("velmo_sync.db"));
  const std::string expected = "Database: " + path.toStdString() + "\nSchema version: 38\nTables: 20\nIndexes: 79\n";
  EXPECT_TRUE(QTest::qWaitFor([&] { return output.text() == expected; })) << output.text();
  app.library.stop();
  EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));  // the database was closed
}

TEST(AppWindow, ADatabaseThatCannotBeOpenedShowsWhyAndQuitEndsTheRunWithStatusOne) {
  StreamCapture errors(std::cerr);
  RunningApp app(QStringLiteral("missing/velmo_sync.db"));
  ASSERT_TRUE(app.started);  // the database opens after start-up, on the storage thread
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("startupFailurePage"); }));
  const std::string reason = "Cannot open the database " +
                             app.home.filePath(QStringLiteral("missing/velmo_sync.db")).toStdString();
  EXPECT_THAT(app.find("startupFailureReason")->property("text").toString().toStdString(),
              ::testing::HasSubstr(reason));
  EXPECT_THAT(errors.text(), ::testing::HasSubstr("velmo: " + reason));
  EXPECT_FALSE(app.shows("startupRetry"));  // trying again cannot help
  EXPECT_FALSE(app.shows("startupSpinner"));

  auto* quit = app.find("startupFailureQuit");
  ASSERT_TRUE(quit);
  const QPoint centre = quit->mapToScene(QPointF(quit->width() / 2, quit->height() / 2)).toPoint();
  QTimer::singleShot(0, [&] { QTest::mouseClick(app.window.get(), Qt::LeftButton, {}, centre); });
  EXPECT_EQ(runEventLoop(), 1);
}

TEST(AppWindow, ADamagedDatabaseFileIsShownAsTheReasonAndLeftAsItWas) {
  const QByteArray damaged = QByteArray("not a database, ") + QByteArray(8192, 'x');
  StreamCapture errors(std::cerr);
  RunningApp app(QStringLiteral("velmo_sync.db"), false, damaged);
  const QString path = app.home.filePath(QStringLiteral("velmo_sync.db"));
  ASSERT_TRUE(app.started);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("startupFailurePage"); }));
  EXPECT_FALSE(app.find("startupFailureReason")->property("text").toString().isEmpty());
  RunningApp::settle();
  const QImage image = app.window->grabWindow();
  QDir().mkpath(QStringLiteral(VELMO_SCREENSHOT_DIR));
  image.save(QStringLiteral(VELMO_SCREENSHOT_DIR "/startup_failure.png"));
  app.library.stop();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), damaged);
}

}  // namespace
}  // namespace velmo
