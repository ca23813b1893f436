// The desktop's reduced-motion wish reaches the kit: the rule between the two
// desktop settings, and the reading of them from a fake desktop portal on a
// private session bus.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>

#include "velmo/app_ui/kit/reduced_motion.h"
#include "velmo/app_ui/kit_rules_singleton.h"
#include "velmo/app_ui/platform_reduced_motion.h"
#include "velmo/testing/temp_directory.h"

namespace velmo {
namespace {

// The portal's appearance value, when 1 or 0, decides even against enable-animations; left unset,
// enable-animations false alone asks for reduced motion.
TEST(ReducedMotionRule, ThePortalKeyWinsOverGnomesAnimations) {
  struct Case {
    kit::DesktopMotionSettings settings;
    bool reduced;
  } cases[] = {
      {{}, false},
      {{.enableAnimations = false}, true},
      {{.enableAnimations = true}, false},
      {{.appearanceReducedMotion = 1}, true},
      {{.appearanceReducedMotion = 0, .enableAnimations = false}, false},
      {{.appearanceReducedMotion = 1, .enableAnimations = true}, true},
      {{.appearanceReducedMotion = 7}, false},  // an unknown value asks for nothing
  };
  for (const Case& c : cases) EXPECT_EQ(kit::prefersReducedMotion(c.settings), c.reduced);
}

// The desktop portal's settings interface, answering from a table as the real
// portal does (a variant inside a variant; an error for unknown keys).
class FakePortalSettings : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Keys are the namespace and key joined by a slash, as Read looks them up.
  QMap<QString, QVariant> values;

 public Q_SLOTS:
  // A missing key answers with the portal's NotFound error through QDBusContext; the empty value
  // returned then only satisfies the signature.
  QDBusVariant Read(const QString& nameSpace, const QString& key) {
    const auto found = values.constFind(nameSpace + "/" + key);
    if (found == values.constEnd()) {
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
      return {};
    }
    // The value is wrapped twice, so the reader receives a variant holding a variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(*found)));
  }
};

// A session bus of the test's own, with the fake portal on it.
class PortalBus : public ::testing::Test {
 protected:
  // The daemon stays in the foreground as the QProcess child so kill stops it, listens on a socket
  // in the test's temporary directory, and prints its address on standard output, whose first line
  // is read as the bus address.
  void SetUp() override {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                   QStringLiteral("--address=unix:dir=") + QString::fromStdString(directory_.path().string())});
    ASSERT_TRUE(daemon_.waitForStarted()) << "dbus-daemon is needed (scripts/setup installs it)";
    ASSERT_TRUE(daemon_.waitForReadyRead());
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    // The portal side gets its own named connection, separate from the reader's.
    portalBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("portal")));
    ASSERT_TRUE(portalBus_->isConnected());
  }
  // KitRules is one process-wide instance, so the flag is reset for later tests; both named
  // connections are dropped before the daemon is killed and reaped.
  void TearDown() override {
    KitRules::instance()->setReducedMotion(false);
    QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
    portalBus_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    daemon_.kill();
    daemon_.waitForFinished();
  }

  // Tests that skip this have no portal on the bus, so the reader's calls to it fail.
  void offerPortal() {
    ASSERT_TRUE(portalBus_->registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    ASSERT_TRUE(portalBus_->registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal_,
                                           QDBusConnection::ExportAllSlots));
  }
  // connectToBus with a name already in use returns that same connection, so each call shares the
  // reader's one.
  QDBusConnection readerBus() { return QDBusConnection::connectToBus(address_, QStringLiteral("reader")); }

  void changeSetting(const QString& nameSpace, const QString& key, const QVariant& value) {
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The value goes out wrapped in a D-Bus variant as the signal's third argument.
    signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
    ASSERT_TRUE(portalBus_->send(signal)) << qPrintable(portalBus_->lastError().message());
  }

  // Declared first, the directory is destroyed last and so outlives the daemon that listens in it.
  testing::TempDirectory directory_;
  QProcess daemon_;
  QString address_;
  std::unique_ptr<QDBusConnection> portalBus_;
  FakePortalSettings portal_;
};

TEST_F(PortalBus, GnomesAnimationsSwitchedOffReduceMotionAndChangesAreFollowed) {
  portal_.values.insert(QStringLiteral("org.gnome.desktop.interface/enable-animations"), false);
  offerPortal();
  PlatformReducedMotion reader(*KitRules::instance(), readerBus());
  QSignalSpy read(&reader, &PlatformReducedMotion::settingsRead);
  // settingsRead comes once per successful read; the appearance key is absent here, and its failed
  // read emits nothing.
  ASSERT_TRUE(read.wait());
  EXPECT_TRUE(KitRules::instance()->reducedMotion());
  EXPECT_EQ(reader.settings(), (kit::DesktopMotionSettings{.enableAnimations = false}));

  changeSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), true);
  ASSERT_TRUE(read.wait());
  EXPECT_FALSE(KitRules::instance()->reducedMotion());
  // Another setting of the same namespace changes nothing.
  changeSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), QStringLiteral("dark"));
  changeSetting(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("reduced-motion"), 1u);
  ASSERT_TRUE(read.wait());
  // Three signals: the first read and the two followed changes; the color-scheme change emitted
  // none, or the count would be four.
  EXPECT_EQ(read.count(), 3);
  EXPECT_TRUE(KitRules::instance()->reducedMotion());
}

TEST_F(PortalBus, ThePortalsOwnKeyWins) {
  portal_.values.insert(QStringLiteral("org.gnome.desktop.interface/enable-animations"), false);
  portal_.values.insert(QStringLiteral("org.freedesktop.appearance/reduced-motion"), 0u);
  offerPortal();
  PlatformReducedMotion reader(*KitRules::instance(), readerBus());
  QSignalSpy read(&reader, &PlatformReducedMotion::settingsRead);
  while (read.count() < 2) ASSERT_TRUE(read.wait());
  EXPECT_FALSE(KitRules::instance()->reducedMotion());
}

TEST_F(PortalBus, WithoutAPortalTheFlagStaysAsItIs) {
  KitRules::instance()->setReducedMotion(true);
  PlatformReducedMotion reader(*KitRules::instance(), readerBus());
  QSignalSpy read(&reader, &PlatformReducedMotion::settingsRead);
  // Both reads fail; a ping on the same bus answers after them.
  QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                                     QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
  // Replies on one connection come back in order, so once the ping answers both failed reads have
  // returned; processEvents then lets any queued reply be handled before the count is checked.
  EXPECT_EQ(readerBus().call(ping).type(), QDBusMessage::ReplyMessage);
  QCoreApplication::processEvents();
  EXPECT_EQ(read.count(), 0);
  // Failed reads leave the flag as the test set it and the settings empty.
  EXPECT_TRUE(KitRules::instance()->reducedMotion());
  EXPECT_EQ(reader.settings(), kit::DesktopMotionSettings{});
}

}  // namespace
}  // namespace velmo

#include "platform_reduced_motion_test.moc"
