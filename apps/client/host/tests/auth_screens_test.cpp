// The sign-in screens in the real window: the program's library drives the
// onboarding steps and the sign-in page against the local backend (the debug
// build's address), and each screen's pixels are kept as a screenshot.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "velmo/host/app_library.h"
#include "velmo/host/main_window.h"

namespace velmo {
namespace {

// The probe and the backend started here both use this one port, so a backend already running
// elsewhere on it is used instead of a new one.
constexpr int kBackendPort = 54321;

// Only checks that something accepts a TCP connection on the port within 300 ms, not that the
// listener is the backend.
bool backendAnswers() {
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), kBackendPort);
  return socket.waitForConnected(300);
}

// The local backend on the debug build's port, started here with a data
// folder of its own unless one already answers there.
struct LocalBackendProcess {
  // When something already answers, no process starts and `started` stays false. Otherwise
  // `started` is true only if the process launched and the port began answering within 10 s.
  LocalBackendProcess() {
    if (backendAnswers()) return;
    process.setProgram(QStringLiteral(VELMO_LOCAL_BACKEND));
    process.setArguments({QStringLiteral("--port"), QString::number(kBackendPort), QStringLiteral("--data"), data.path()});
    process.start();
    started = process.waitForStarted() && QTest::qWaitFor([] { return backendAnswers(); }, 10'000);
  }
  ~LocalBackendProcess() {
    // A backend this object never started is left alone. Its own is terminated and given up to 5 s
    // to finish.
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    process.waitForFinished(5000);
  }
  // True only when this object started the backend, because only then is the outbox in `data` the
  // backend's outbox.
  bool ours() const { return started; }
  // The six-digit code of the newest mail to the address.
  QString codeFor(const QString& address) const {
    QDir outbox(data.filePath(QStringLiteral("outbox")));
    // `QDir::Time` puts the most recently modified files first, so the first match is the newest
    // mail.
    const auto files = outbox.entryList(QDir::Files, QDir::Time);
    for (const QString& name : files) {
      QFile file(outbox.filePath(name));
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      if (!text.contains(address)) continue;
      const auto at = text.indexOf(QStringLiteral("Your code: "));
      // The marker is 11 characters long, so `mid` begins right after it. Files that name the
      // address but have no marker are passed over, and an empty result means no code yet, which
      // the caller keeps waiting on.
      if (at >= 0) return text.mid(at + 11, 6);
    }
    return {};
  }

  QTemporaryDir data;
  QProcess process;
  bool started = false;
};

// Runs the real window and app library inside a throwaway home folder. When `onboardingDone` is
// set, it writes a preferences file with the onboarding marked complete before the library starts,
// so the app opens on the sign-in page. `started` is true only if the library loaded without error
// and `start` succeeded.
struct App {
  explicit App(bool onboardingDone) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Pointing the XDG config and state folders into `home` keeps the user's real preferences and
    // window state out of the test.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_STATE_HOME", home.filePath(QStringLiteral("state")).toUtf8());
    if (onboardingDone) {
      QDir().mkpath(home.filePath(QStringLiteral("config/velmo")));
      QFile preferences(home.filePath(QStringLiteral("config/velmo/velmo.app_preferences.presentation.v1.json")));
      if (preferences.open(QIODevice::WriteOnly)) preferences.write("{\"onboardingCompleted\":true}");
    }
    window = std::make_unique<MainWindow>(link.host());
    // `database` lives until the constructor ends, so the pointer from `constData()` stays valid
    // through `start`.
    const QByteArray database = home.filePath(QStringLiteral("velmo_sync.db")).toUtf8();
    const VelmoAppStartArgs args{&link.library(), window.get(), database.constData(), false, true};
    // `start` is not attempted when the library reports a load error.
    started = library.error().isEmpty() && library.start(args);
  }
  ~App() {
    // The library was given the window, so it is stopped before the window is destroyed. The
    // environment is then restored for later tests.
    library.stop();
    window.reset();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_STATE_HOME");
  }
  // A top-level item whose name matches is returned even when it is hidden. Below the top level,
  // only a visible item counts. The result is null when nothing matches, so `shows` can be true
  // for a hidden top-level page.
  QQuickItem* find(const char* name) const {
    for (QQuickItem* top : window->contentItem()->childItems()) {
      if (top->objectName() == QLatin1String(name)) return top;
      for (auto* found : top->findChildren<QQuickItem*>(QLatin1String(name))) {
        if (found->isVisible()) return found;
      }
    }
    return nullptr;
  }
  bool shows(const char* name) const { return find(name) != nullptr; }
  void click(const char* name) {
    QQuickItem* item = find(name);
    // A failed assertion here ends only this helper and marks the test as failed.
    ASSERT_TRUE(item) << name;
    // `mouseClick` takes window coordinates, so the item's centre is mapped into the scene first.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
    // Ten rounds of event processing let the click's effects settle before the next step.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
  void type(const char* field, const QString& text) {
    click(field);
    // Each character is sent as one key click to the window, and it goes to whichever field the
    // click above focused.
    for (const QChar c : text) QTest::keyClick(window.get(), c.toLatin1());
  }
  // Waits for the page to be still (no animation moves it), then keeps its pixels.
  void shoot(const QString& name) {
    QTest::qWait(700);
    const QImage image = window->grabWindow();
    QDir().mkpath(QStringLiteral(VELMO_SCREENSHOT_DIR));
    image.save(QStringLiteral(VELMO_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    // The image is kept in `last` so that tests can check its pixels, such as the card's fill.
    last = image;
  }

  QTemporaryDir home;
  // `link` is declared before `window` and `library`, so it outlives both of them, which were
  // given its ends.
  MessengerLink link;
  std::unique_ptr<MainWindow> window;
  AppLibrary library{QStringLiteral(VELMO_APP_LIBRARY)};
  bool started = false;
  QImage last;
};

// The walk goes welcome, then feedback, then the sign-in step, a detour to e-mail and back, then
// continuing without an account, the community step and Skip. Only continuing without an account
// needs the backend.
TEST(AuthScreens, ANewcomerWalksThroughOnboardingAndStartsWithoutAnAccount) {
  LocalBackendProcess backend;
  App app(false);
  ASSERT_TRUE(app.started);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("onboarding-welcome"); }, 10'000));
  app.shoot(QStringLiteral("onboarding_welcome"));
  EXPECT_FALSE(app.find("onboarding-back")->isEnabled());  // no Back on the first step

  app.click("onboarding-primary");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("onboarding-feedback"); }));
  app.shoot(QStringLiteral("onboarding_feedback"));

  app.click("onboarding-primary");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-continue-without-account"); }));
  EXPECT_FALSE(app.find("onboarding-primary")->isEnabled());  // no way on until signed in
  app.shoot(QStringLiteral("onboarding_sign_in"));

  // E-mail shows Back to login methods without the step indicator.
  app.click("auth-continue-with-email");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-email-field"); }));
  ASSERT_TRUE(app.find("onboarding-back"));
  app.click("onboarding-back");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-continue-without-account"); }));

  // The backend only has to answer here, not be ours, because no mail is read.
  if (!backendAnswers()) GTEST_SKIP() << "no local backend on the debug build's port";
  app.click("auth-continue-without-account");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("onboarding-community"); }, 10'000));
  app.shoot(QStringLiteral("onboarding_community"));

  app.click("onboarding-primary");  // Skip
  // The onboarding is done: the app opens on the Inbox.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app.shows("onboardingPage"); }, 10'000));
  EXPECT_FALSE(app.shows("authPage"));
}

TEST(AuthScreens, ANewAccountByEmailTakesTheCodeFromTheOutbox) {
  LocalBackendProcess backend;
  // With the onboarding marked done, the app opens on the sign-in page, which has no way to
  // continue without an account.
  App app(true);
  ASSERT_TRUE(app.started);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-continue-with-email"); }, 10'000));
  EXPECT_TRUE(app.shows("auth-card"));
  EXPECT_FALSE(app.shows("auth-continue-without-account"));
  app.shoot(QStringLiteral("sign_in"));
  // The card is raised on the canvas: its fill differs from the page's.
  EXPECT_NE(app.last.pixel(600, 420), app.last.pixel(40, 700));

  // A new account needs the code from the outbox, which can only be read when this test started
  // the backend.
  if (!backend.ours()) GTEST_SKIP() << "another local backend answers: its outbox is not ours to read";
  app.click("auth-continue-with-email");
  app.click("auth-show-register");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-register-submit"); }));
  const QString address = QStringLiteral("newcomer@example.com");
  app.type("auth-email-field", address);
  app.type("auth-password", QStringLiteral("a long secret"));
  app.shoot(QStringLiteral("sign_in_register"));
  app.click("auth-register-submit");
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-code-field"); }, 10'000));
  app.shoot(QStringLiteral("sign_in_check_email"));

  QString code;
  // The assignment inside the lambda keeps the last code read. The mail may be written after the
  // code screen appears, so the test waits for it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !(code = backend.codeFor(address)).isEmpty(); }, 5000));
  // A wrong code first: the failure shows under the field.
  const QString wrong = code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000");
  app.type("auth-code-field", wrong);
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.shows("auth-code-field-error"); }, 10'000));
  app.type("auth-code-field", code);
  // Success means the auth page is gone, which happens only once the right code has been accepted.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !app.shows("authPage"); }, 10'000));
}

}  // namespace
}  // namespace velmo
