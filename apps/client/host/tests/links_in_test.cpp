// Links from outside: the desktop entry that names this program for "velmo:"
// links, and the socket through which a second start hands its link over.

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>

#include "velmo/host/desktop_entry.h"
#include "velmo/host/single_instance.h"

namespace velmo {
namespace {

TEST(DesktopEntry, NamesTheProgramQuotedAndIsWrittenOnlyWhenStale) {
  EXPECT_TRUE(desktopEntryText("/opt/velmo/velmo").contains("Exec=\"/opt/velmo/velmo\" %u\n"));
  EXPECT_TRUE(desktopEntryText("/opt/velmo/velmo").contains("MimeType=x-scheme-handler/velmo;\n"));
  // Blanks stay inside the quotes; quote, dollar and percent cannot break out.
  EXPECT_TRUE(desktopEntryText("/home/a b/$x\"%y/velmo").contains(R"(Exec="/home/a b/\\$x\\"%%y/velmo" %u)"))
      << desktopEntryText("/home/a b/$x\"%y/velmo").toStdString();

  QTemporaryDir home;
  const QString folder = home.filePath("applications");
  EXPECT_TRUE(installDesktopEntry(folder, "/opt/velmo/velmo", false));
  EXPECT_FALSE(installDesktopEntry(folder, "/opt/velmo/velmo", false));  // unchanged: not written again
  EXPECT_TRUE(installDesktopEntry(folder, "/usr/bin/velmo", false));    // the program moved
  QFile written(QDir(folder).filePath("velmo.desktop"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("Exec=\"/usr/bin/velmo\" %u"));
}

struct RuntimeFolder {
  QTemporaryDir runtime;
  std::optional<QString> socket = SingleInstance::socketPath(runtime.path());
};

TEST(SingleInstance, TheSocketLivesInAPrivateFolderOnly) {
  RuntimeFolder f;
  ASSERT_TRUE(f.socket);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(*f.socket).path()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  QTemporaryDir open;
  ::mkdir(QFile::encodeName(open.filePath("velmo")).constData(), 0755);
  ::chmod(QFile::encodeName(open.filePath("velmo")).constData(), 0755);
  EXPECT_FALSE(SingleInstance::socketPath(open.path()));  // others may enter it
  QTemporaryDir linked;
  QFile::link(f.runtime.filePath("velmo"), linked.filePath("velmo"));
  EXPECT_FALSE(SingleInstance::socketPath(linked.path()));  // a link, not a folder
  EXPECT_FALSE(SingleInstance::socketPath(""));
}

TEST(SingleInstance, ASecondStartHandsOverOneLinkAndNothingOversized) {
  RuntimeFolder f;
  ASSERT_TRUE(f.socket);
  EXPECT_FALSE(SingleInstance::handOver(*f.socket, "velmo://x"));  // nobody runs yet

  SingleInstance running(*f.socket);
  ASSERT_TRUE(running.listening());
  QSignalSpy activated(&running, &SingleInstance::activated);
  // The server runs in this thread: the client writes, then the loop delivers.
  const auto send = [&](const QByteArray& bytes) {
    QLocalSocket client;
    client.connectToServer(*f.socket);
    EXPECT_TRUE(client.waitForConnected(1000));
    client.write(bytes);
    client.flush();
    client.disconnectFromServer();
  };
  send("velmo://auth/callback?code=1");
  ASSERT_TRUE(activated.wait(2000));
  EXPECT_EQ(activated.takeFirst().at(0).toString(), "velmo://auth/callback?code=1");

  for (const QByteArray& refused : {QByteArray("velmo://") + QByteArray(SingleInstance::kMaxLinkBytes, 'x'),
                                    QByteArray("https://elsewhere.example")}) {
    send(refused);
    EXPECT_FALSE(activated.wait(300)) << refused.left(20).toStdString();
  }
}

TEST(SingleInstance, VelmoWithALinkBesideARunningOneHandsItOverAndExitsZero) {
  RuntimeFolder f;
  ASSERT_TRUE(f.socket);
  SingleInstance running(*f.socket);
  QSignalSpy activated(&running, &SingleInstance::activated);
  QTemporaryDir home;
  // The program would open a database of its own if it did not hand over.
  const std::string command = "XDG_RUNTIME_DIR='" + f.runtime.path().toStdString() + "' XDG_DATA_HOME='" +
                              home.path().toStdString() + "' QT_QPA_PLATFORM=offscreen '" VELMO_PROGRAM
                              "' --db '" + home.filePath("velmo_sync.db").toStdString() + "' velmo://x";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(activated.wait(2000));
  EXPECT_EQ(activated.takeFirst().at(0).toString(), "velmo://x");
  EXPECT_FALSE(QFile::exists(home.filePath("velmo_sync.db")));
}

// SIGTERM quits like the close button: the window's state is written on the way out.
TEST(QuitSignals, TerminatingTheProgramSavesTheWindowFirst) {
  RuntimeFolder f;
  ASSERT_TRUE(f.socket);
  QTemporaryDir home;
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", f.runtime.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_STATE_HOME", home.filePath("state"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  program.setProcessEnvironment(environment);
  program.start(VELMO_PROGRAM, {"--db", home.filePath("velmo_sync.db")});
  ASSERT_TRUE(program.waitForStarted(5000));
  // The socket appears once the program runs; then its window is shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(*f.socket); }, 10000));
  QTest::qWait(100);
  program.terminate();  // SIGTERM
  ASSERT_TRUE(program.waitForFinished(5000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  QFile stored(home.filePath("config/velmo/velmo.app_preferences.presentation.v1.json"));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(stored.readAll().contains("\"windowWidth\":1200"));
}

}  // namespace
}  // namespace velmo
