/*
 * Tests two host channels through one `MessengerLink`: each test puts the handler on the host's
 * `MethodChannel` and calls it from the library's end with `invokeMethodNow`, comparing whole
 * `MethodResponse` values. The calendar channel answers a locale's first weekday in ISO numbers,
 * where Monday is 1, Saturday 6 and Sunday 7. The login channel sets launch at login through an
 * autostart desktop entry at a path it is given, together with the program path that the entry
 * names.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "velmo/host/calendar_channel.h"
#include "velmo/host/login_channel.h"

namespace velmo {
namespace {

// `systemFirstWeekday` takes a locale name with or without an encoding suffix. For example,
// `de_DE` starts on Monday (1), `en_US.UTF-8` on Sunday (7) and `ar_EG` on Saturday (6).
TEST(CalendarChannel, AnswersTheLocalesFirstWeekdayInIsoNumbers) {
  EXPECT_EQ(systemFirstWeekday("de_DE"), 1);
  EXPECT_EQ(systemFirstWeekday("en_US.UTF-8"), 7);
  EXPECT_EQ(systemFirstWeekday("ar_EG"), 6);

  MessengerLink link;
  MethodChannel host(link.host(), kHostCalendarChannel);
  MethodChannel library(link.library(), kHostCalendarChannel);
  installCalendarChannelHandler(host);
  // The handler reads the locale from the environment on each call, so changing `LC_ALL` between
  // calls changes the answer: `en_GB` gives 1 and `en_US` gives 7. It is unset afterwards so that
  // later tests see the real environment.
  qputenv("LC_ALL", "en_GB.UTF-8");
  EXPECT_EQ(library.invokeMethodNow("firstWeekday"), MethodResponse(StandardValue(1)));
  qputenv("LC_ALL", "en_US.UTF-8");
  EXPECT_EQ(library.invokeMethodNow("firstWeekday"), MethodResponse(StandardValue(7)));
  qunsetenv("LC_ALL");
  // A method the channel does not know answers not implemented rather than an error.
  EXPECT_EQ(library.invokeMethodNow("weekend"), MethodResponse(MethodNotImplemented{}));
}

TEST(LoginChannel, LaunchAtLoginIsAnAutostartEntry) {
  QTemporaryDir config;
  const QString path = config.filePath(QStringLiteral("autostart/velmo.desktop"));
  MessengerLink link;
  MethodChannel host(link.host(), kHostLoginChannel);
  MethodChannel library(link.library(), kHostLoginChannel);
  // The program path holds a blank and quotes so that the test can check how the `Exec` line
  // quotes it.
  installLoginChannelHandler(host, AutostartEntry(path, QStringLiteral("/opt/my \"apps\"/velmo")));

  const MethodResponse badArguments(MethodError{"bad-arguments", "Expected a bool.", {}});
  // Only a real bool is accepted. The text "true" and a missing argument both give the same
  // bad-arguments error and write no file.
  EXPECT_EQ(library.invokeMethodNow("setEnabled", "true"), badArguments);
  EXPECT_EQ(library.invokeMethodNow("setEnabled"), badArguments);
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_EQ(library.invokeMethodNow("isEnabled"), MethodResponse(StandardValue(false)));

  EXPECT_EQ(library.invokeMethodNow("setEnabled", true), MethodResponse(StandardValue()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
  // The file must hold `Exec="/opt/my \\"apps\\"/velmo"`: the whole path is in quotes and each
  // inner quote is preceded by two backslashes.
  EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/my \\\\\"apps\\\\\"/velmo\"\n"))) << text.toStdString();
  EXPECT_EQ(library.invokeMethodNow("isEnabled"), MethodResponse(StandardValue(true)));

  EXPECT_EQ(library.invokeMethodNow("setEnabled", false), MethodResponse(StandardValue()));
  EXPECT_FALSE(QFile::exists(path));
  // Switching off an entry that is already gone still succeeds with null.
  EXPECT_EQ(library.invokeMethodNow("setEnabled", false), MethodResponse(StandardValue()));
  EXPECT_EQ(library.invokeMethodNow("openSettings"), MethodResponse(MethodNotImplemented{}));
}

// An entry that exists but has `Hidden=true` counts as disabled, so the file's existence alone
// does not decide `isEnabled`.
TEST(LoginChannel, AnEntrySwitchedOffElsewhereReadsAsDisabled) {
  QTemporaryDir config;
  const QString path = config.filePath(QStringLiteral("velmo.desktop"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Desktop Entry]\nType=Application\nExec=velmo\nHidden=true\n");
  file.close();
  EXPECT_FALSE(AutostartEntry(path, QStringLiteral("velmo")).isEnabled());
}

TEST(LoginChannel, AFailedWriteIsUnavailable) {
  QTemporaryDir config;
  // The entry's folder is a file: the folder cannot be made.
  QFile blocker(config.filePath(QStringLiteral("autostart")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  MessengerLink link;
  MethodChannel host(link.host(), kHostLoginChannel);
  MethodChannel library(link.library(), kHostLoginChannel);
  installLoginChannelHandler(host, AutostartEntry(config.filePath(QStringLiteral("autostart/velmo.desktop")),
                                                  QStringLiteral("velmo")));
  const auto response = library.invokeMethodNow("setEnabled", true);
  // The response is optional, so it is checked before it is read, and a failed write must come
  // back as a `MethodError`, not as success.
  ASSERT_TRUE(response && std::holds_alternative<MethodError>(*response));
  EXPECT_EQ(std::get<MethodError>(*response).code, "unavailable");
}

}  // namespace
}  // namespace velmo
