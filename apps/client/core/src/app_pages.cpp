/*
 * Keeps a process-wide map from page names to source URLs and reports each missing page once per
 * AppPages object.
 */
#include "velmo/app_core/app_pages.h"

#include <map>

#include "velmo/app_core/caught_errors.h"

namespace velmo {
namespace {

// A function-local static is created on first use, so registration can run before any other code
// touches the map.
std::map<QString, QUrl>& pages() {
  static std::map<QString, QUrl> registered;
  return registered;
}

}  // namespace

// Registering a name again replaces its source.
void registerAppPage(const QString& name, const QUrl& source) { pages()[name] = source; }

QUrl appPageSource(const QString& name) {
  const auto found = pages().find(name);
  // An unknown name gives an empty QUrl.
  return found == pages().end() ? QUrl() : found->second;
}

void AppPages::reportMissing(const QString& name) {
  // insert returns false for a name already seen, so each missing page is reported once.
  if (!reported_.insert(name).second) return;
  reportCaughtError(CaughtError{"Page not built: " + name.toStdString(), "app-router/page"});
}

}  // namespace velmo
