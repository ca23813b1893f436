/*
 * Manages the autostart desktop entry that launches the program at login and serves it over the
 * login channel. AutostartEntry holds the entry's path and program; isEnabled reads the file and
 * setEnabled writes or removes it. installLoginChannelHandler maps the "isEnabled" and
 * "setEnabled" calls onto its own copy of one entry.
 */
#include "velmo/host/login_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace velmo {
namespace {

QString defaultAutostartPath() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  // An unset or empty XDG_CONFIG_HOME means ~/.config.
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/autostart/velmo.desktop");
}

// A program path as one quoted argument of Exec: inside double quotes, ", `, $
// and \ are escaped with a backslash; the desktop entry format then escapes
// every backslash once more.
QString quotedExecArgument(const QString& program) {
  QString quoted;
  for (const QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  // This second pass doubles every backslash, including those just added: a$b becomes a\\$b, and
  // a\b becomes a\\\\b.
  quoted.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  return u'"' + quoted + u'"';
}

}  // namespace

AutostartEntry::AutostartEntry() : AutostartEntry(defaultAutostartPath(), QCoreApplication::applicationFilePath()) {}

AutostartEntry::AutostartEntry(QString path, QString program) : path_(std::move(path)), program_(std::move(program)) {}

QString AutostartEntry::desktopEntryText() const {
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=Velmo\n"
             "Comment=Local-first task manager\n"
             "Exec=%1\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n")
      .arg(quotedExecArgument(program_));
}

bool AutostartEntry::isEnabled() const {
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  const QString text = QString::fromUtf8(file.readAll());
  for (const QString& rawLine : text.split(u'\n')) {
    const QString line = rawLine.trimmed();
    // A missing or unreadable file means disabled. An existing file counts as enabled unless some
    // trimmed line turns it off with Hidden=true or X-GNOME-Autostart-enabled=false.
    if (line == QStringLiteral("Hidden=true") || line == QStringLiteral("X-GNOME-Autostart-enabled=false")) return false;
  }
  return true;
}

std::optional<QString> AutostartEntry::setEnabled(bool enabled) const {
  if (!enabled) {
    QFile file(path_);
    // Disabling deletes the file. A file that is already missing counts as success; only a failed
    // removal reports an error.
    if (file.exists() && !file.remove()) return file.errorString();
    return std::nullopt;
  }
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    return QStringLiteral("Cannot create the folder of %1.").arg(path_);
  }
  QSaveFile file(path_);  // written beside it, then renamed over it
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return file.errorString();
  file.write(desktopEntryText().toUtf8());
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

void installLoginChannelHandler(MethodChannel& channel, AutostartEntry entry) {
  channel.setMethodCallHandler([entry = std::move(entry)](const MethodCall& call, MethodResult result) {
    if (call.method == "isEnabled") return result.success(entry.isEnabled());
    if (call.method == "setEnabled") {
      const bool* enabled = call.arguments.get<bool>();
      // A non-bool argument is answered with bad-arguments; a failure to write or remove becomes
      // unavailable, carrying its message.
      if (!enabled) return result.error("bad-arguments", "Expected a bool.");
      if (const auto failure = entry.setEnabled(*enabled)) return result.error("unavailable", failure->toStdString());
      return result.success();
    }
    result.notImplemented();
  });
}

}  // namespace velmo
