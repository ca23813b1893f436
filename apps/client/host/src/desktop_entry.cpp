#include "velmo/host/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>

namespace velmo {
namespace {

// A quoted argument of the Exec key: inside double quotes, the characters
// '"', '`', '$' and '\' are escaped with a backslash, and every backslash
// of that is doubled again by the key's own string escaping.
QString quotedExecArgument(const QString& argument) {
  QString quoted;
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$') {
      quoted += QStringLiteral("\\\\");
    } else if (c == u'\\') {
      quoted += QStringLiteral("\\\\\\");
    }
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

}  // namespace

QString desktopEntryText(const QString& programPath) {
  // A % in the path would read as a field code: it is written as %%.
  QString exec = quotedExecArgument(programPath);
  exec.replace(u'%', QStringLiteral("%%"));
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Velmo\n"
             "Comment=Tasks and projects\n"
             "Exec=%1 %u\n"
             "Terminal=false\n"
             "NoDisplay=false\n"
             "Categories=Office;ProjectManagement;\n"
             "MimeType=x-scheme-handler/velmo;\n")
      .arg(exec);
}

std::optional<QString> desktopEntryFolder() {
  const QString data = qEnvironmentVariable("XDG_DATA_HOME");
  if (QDir::isAbsolutePath(data)) return QDir(data).filePath(QStringLiteral("applications"));
  const QString home = qEnvironmentVariable("HOME");
  if (QDir::isAbsolutePath(home)) return QDir(home).filePath(QStringLiteral(".local/share/applications"));
  return std::nullopt;
}

bool installDesktopEntry(const QString& folder, const QString& programPath, bool registerScheme) {
  const QString path = QDir(folder).filePath(QStringLiteral("velmo.desktop"));
  const QByteArray wanted = desktopEntryText(programPath).toUtf8();
  QFile existing(path);
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted) return false;
  existing.close();
  if (!QDir().mkpath(folder)) return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit()) return false;
  if (registerScheme) {
    QProcess::startDetached(QStringLiteral("xdg-mime"),
                            {QStringLiteral("default"), QStringLiteral("velmo.desktop"),
                             QStringLiteral("x-scheme-handler/velmo")});
  }
  return true;
}

}  // namespace velmo
