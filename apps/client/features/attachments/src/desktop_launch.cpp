/*
 * Launches desktop helpers on behalf of the attachments page and reports each outcome through a
 * `done(bool)` callback. `runDesktopProgram` starts a process, and `showInDesktopFileManager`
 * makes an asynchronous ShowItems call on the session D-Bus. Each allocates a heap object that
 * deletes itself later, once it has reported.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QProcess>

#include "velmo/attachments_qml/attachments_page_services.h"

namespace velmo {

void runDesktopProgram(const QString& program, const QStringList& arguments, std::function<void(bool)> done) {
  // The process has no parent; it frees itself through `deleteLater` after reporting.
  auto* process = new QProcess();
  process->setProgram(program);
  process->setArguments(arguments);
  QObject::connect(process, &QProcess::finished, process, [process, done](int exitCode, QProcess::ExitStatus status) {
    // Success requires a normal exit with exit code 0; a crash or a non-zero code counts as
    // failure.
    done(status == QProcess::NormalExit && exitCode == 0);
    process->deleteLater();
  });
  QObject::connect(process, &QProcess::errorOccurred, process, [process, done](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;  // the others end in finished()
    done(false);
    process->deleteLater();
  });
  process->start();
}

void showInDesktopFileManager(const QString& fileUri, std::function<void(bool)> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems gets a list holding the one URI and an empty string as its second argument.
  call << QStringList{fileUri} << QString();
  // The call times out after 5000 ms. An error or a timeout reports false, so the caller can fall
  // back.
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 5000));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [done](QDBusPendingCallWatcher* finished) {
    done(!finished->isError());
    finished->deleteLater();
  });
}

}  // namespace velmo
