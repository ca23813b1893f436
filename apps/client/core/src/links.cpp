/*
 * Opens outside links with the desktop's handler, allowing only mailto with a path, https with a
 * host, or http with a host when permitted.
 */
#include "velmo/app_core/links.h"

#include <QDesktopServices>
#include <QUrl>

namespace velmo {

bool isOpenableOutsideLink(const std::string& address, bool allowHttp) {
  // Strict mode rejects malformed addresses instead of repairing them.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("mailto")) return !url.path().isEmpty();
  // Every scheme other than mailto needs a host, so "https:foo" is refused.
  if (url.host().isEmpty()) return false;
  return scheme == QLatin1String("https") || (allowHttp && scheme == QLatin1String("http"));
}

bool openOutsideLink(const std::string& address, bool allowHttp) {
  if (!isOpenableOutsideLink(address, allowHttp)) return false;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace velmo
