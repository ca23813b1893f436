#pragma once

#include <QLibrary>
#include <QString>

#include "velmo/app/velmo_app.h"

namespace velmo {

// The application library, loaded from a file and run through its entry points.
class AppLibrary {
 public:
  explicit AppLibrary(const QString& path = defaultPath());
  ~AppLibrary();
  AppLibrary(const AppLibrary&) = delete;
  AppLibrary& operator=(const AppLibrary&) = delete;

  // libvelmo_app.so beside the program.
  static QString defaultPath();

  // Why loading failed; empty when it worked.
  const QString& error() const { return error_; }
  bool start(const VelmoAppStartArgs& args);
  // Stops the application; the library stays loaded until this object goes.
  void stop();
  // Hands a link to the running application.
  void openLink(const QString& link);

 private:
  using StartFunction = void* (*)(const VelmoAppStartArgs*);
  using StopFunction = void (*)(void*);
  using OpenLinkFunction = void (*)(void*, const char*);

  QLibrary library_;
  QString error_;
  StartFunction start_ = nullptr;
  StopFunction stop_ = nullptr;
  OpenLinkFunction openLink_ = nullptr;
  void* app_ = nullptr;
};

}  // namespace velmo
