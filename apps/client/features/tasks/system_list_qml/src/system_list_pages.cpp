/*
 * Lists the seven system list pages in a fixed order, each paired with its QML resource URL.
 */
#include "velmo/system_lists_qml/system_list_pages.h"

namespace velmo {

std::vector<std::pair<QString, QUrl>> systemListPages() {
  std::vector<std::pair<QString, QUrl>> pages;
  for (const char* page :
       {"TodayPage", "TomorrowPage", "UpcomingPage", "DeadlinesPage", "AnytimePage", "SomedayPage", "LogbookPage"}) {
    const QString name = QString::fromLatin1(page);
    pages.emplace_back(name,
                       QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Features/SystemLists/") + name + QStringLiteral(".qml")));
  }
  return pages;
}

}  // namespace velmo
