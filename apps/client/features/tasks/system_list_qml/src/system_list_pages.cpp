#include "velmo/system_lists_qml/system_list_pages.h"

#include <QString>
#include <QUrl>

#include "velmo/app_core/app_pages.h"
#include "velmo/system_lists_qml/system_list_pane_sources.h"

namespace velmo {

void registerSystemListPages() {
  registerSystemListPaneSources();
  for (const char* page :
       {"TodayPage", "TomorrowPage", "UpcomingPage", "DeadlinesPage", "AnytimePage", "SomedayPage", "LogbookPage"}) {
    const QString name = QString::fromLatin1(page);
    registerAppPage(name, QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/SystemLists/") + name + QStringLiteral(".qml")));
  }
}

}  // namespace velmo
