#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <optional>

namespace velmo {

// One running Velmo per user. The running one listens on a Unix socket in a
// folder only the user may enter (mode 0700, under XDG_RUNTIME_DIR); a second
// start hands its link over and exits. The socket takes one "velmo:" link per
// connection, of at most 4 KB, within one second, from the same user only.
class SingleInstance : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 kMaxLinkBytes = 4096;
  static constexpr int kReadTimeoutMs = 1000;

  // The socket's path under the runtime folder; none when the folder is
  // unset, or is not the user's own, private, real folder.
  static std::optional<QString> socketPath(const QString& runtimeDirectory);

  // Hands the link (may be empty: just come forward) to a running instance;
  // false when none answers.
  static bool handOver(const QString& socketPath, const QString& link);

  // Starts listening (a stale socket of a gone instance is replaced).
  explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);
  bool listening() const { return server_.isListening(); }

 Q_SIGNALS:
  // A second start asked to come forward; `link` is its "velmo:" link or empty.
  void activated(const QString& link);

 private:
  void accept();

  QLocalServer server_;
};

// Whether a command-line argument is a link for this application.
bool isVelmoLink(const QString& text);

}  // namespace velmo
