/*
 * Keeps one running instance per user by listening on a local socket in a private folder under the
 * runtime directory. A second launch calls socketPath and then handOver to send its link. In the
 * first instance, accept reads each connection until it closes and emits activated with the link.
 * Peers of another user, oversized payloads and connections slower than kReadTimeoutMs are dropped
 * without emitting anything.
 */
#include "velmo/host/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmo {
namespace {

// The folder exists (made now when missing), is a real folder (no link),
// belongs to this user and nobody else may enter it.
bool privateFolder(const QByteArray& path) {
  ::mkdir(path.constData(), 0700);
  struct stat info {};
  // lstat, not stat, is used, so a symbolic link to a folder fails the S_ISDIR test. The mkdir
  // result is ignored because an existing folder is checked the same way.
  if (::lstat(path.constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 0077) == 0;
}

bool sameUser(const QLocalSocket& socket) {
  struct ucred peer {};
  socklen_t length = sizeof(peer);
  const auto fd = static_cast<int>(socket.socketDescriptor());
  // SO_PEERCRED gives the connecting process's credentials from the kernel; only a peer with this
  // process's user id is accepted.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

}  // namespace

bool isVelmoLink(const QString& text) { return text.startsWith(QLatin1String("velmo:"), Qt::CaseInsensitive); }

std::optional<QString> SingleInstance::socketPath(const QString& runtimeDirectory) {
  if (runtimeDirectory.isEmpty() || !QDir::isAbsolutePath(runtimeDirectory)) return std::nullopt;
  const QString folder = QDir(runtimeDirectory).filePath(QStringLiteral("velmo"));
  if (!privateFolder(QFile::encodeName(folder))) return std::nullopt;
  return QDir(folder).filePath(QStringLiteral("instance.sock"));
}

bool SingleInstance::handOver(const QString& socketPath, const QString& link) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(500)) return false;
  // Longer links are cut to kMaxLinkBytes, which the receiver still accepts; one byte more would
  // be refused.
  const QByteArray bytes = link.toUtf8().left(kMaxLinkBytes);
  socket.write(bytes);
  socket.waitForBytesWritten(kReadTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kReadTimeoutMs);
  return true;
}

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent) : QObject(parent) {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(socketPath)) {
    // Nobody answered there (the caller tried): the socket is a gone instance's.
    QLocalServer::removeServer(socketPath);
    server_.listen(socketPath);
  }
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!sameUser(*socket)) {
      socket->abort();
      continue;
    }
    auto* buffer = new QByteArray;
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    limit->start(kReadTimeoutMs);
    // The buffer is a plain heap object; it is freed when its socket is destroyed through
    // deleteLater after the disconnect.
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(limit, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, limit] {
      *buffer += socket->readAll();
      if (buffer->size() > kMaxLinkBytes) {
        limit->stop();  // refused: nothing is handed on
        socket->abort();
      }
    });
    // One link per connection: what arrived until the sender closed.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer, limit] {
      // The timer doubles as the outcome flag. It is inactive after a timeout or a refusal, so in
      // those cases this handler passes nothing on.
      if (!limit->isActive()) return;
      limit->stop();
      *buffer += socket->readAll();
      if (buffer->size() > kMaxLinkBytes) return;
      const QString link = QString::fromUtf8(*buffer).trimmed();
      // An empty payload is emitted as an empty link. Non-empty text must start with velmo:, in
      // any letter case, or it is dropped.
      if (link.isEmpty() || isVelmoLink(link)) Q_EMIT activated(link);
    });
  }
}

}  // namespace velmo
