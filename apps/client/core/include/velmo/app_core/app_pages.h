#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <set>
#include <string>

namespace velmo {

// The pages the router can show, by name ("TodayPage"): each feature module
// registers its own with one call at start-up,
//   registerAppPage("TodayPage", QUrl("qrc:/qt/qml/Velmo/Lists/TodayPage.qml"));
// A route whose page nobody registered shows AppErrorFallback naming it.
void registerAppPage(const QString& name, const QUrl& source);
QUrl appPageSource(const QString& name);

// The registry for QML: `AppPages.source(name)` (an empty url for an unbuilt
// page) and `AppPages.reportMissing(name)`, which reports a page once per run.
class AppPages : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE QUrl source(const QString& name) const { return appPageSource(name); }
  Q_INVOKABLE void reportMissing(const QString& name);

 private:
  std::set<QString> reported_;
};

}  // namespace velmo
