/*
 * Loads the shared application library, looks up its start, stop and open-link entry points, and
 * forwards calls to them around one app handle. A load or lookup failure is kept in error_ rather
 * than thrown. Stop also runs from the destructor and clears the handle.
 */
#include "velmo/host/app_library.h"

#include <QCoreApplication>
#include <QDir>

namespace velmo {

AppLibrary::AppLibrary(const QString& path) : library_(path) {
  library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library_.load()) {
    error_ = library_.errorString();
    return;
  }
  start_ = reinterpret_cast<StartFunction>(library_.resolve(kVelmoAppStartSymbol));
  stop_ = reinterpret_cast<StopFunction>(library_.resolve(kVelmoAppStopSymbol));
  openLink_ = reinterpret_cast<OpenLinkFunction>(library_.resolve(kVelmoAppOpenLinkSymbol));
  if (!start_ || !stop_ || !openLink_) error_ = QStringLiteral("%1 lacks its entry points.").arg(path);
}

AppLibrary::~AppLibrary() { stop(); }

QString AppLibrary::defaultPath() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libvelmo_app.so"));
}

bool AppLibrary::start(const VelmoAppStartArgs& args) {
  if (!start_) return false;
  app_ = start_(&args);
  return app_ != nullptr;
}

void AppLibrary::openLink(const QString& link) {
  // The UTF-8 buffer lives only until the end of this statement, so the library has to copy the
  // text if it keeps it.
  if (app_ && openLink_) openLink_(app_, link.toUtf8().constData());
}

void AppLibrary::stop() {
  if (app_ && stop_) stop_(app_);
  app_ = nullptr;
}

}  // namespace velmo
