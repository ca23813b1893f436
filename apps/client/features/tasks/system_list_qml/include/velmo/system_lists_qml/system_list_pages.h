#pragma once

#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

namespace velmo {

// The built-in lists' pages by the router's names (TodayPage, TomorrowPage,
// UpcomingPage, DeadlinesPage, AnytimePage, SomedayPage, LogbookPage) and
// their QML; start-up registers them with the router, after
// `registerSystemListPaneSources` made their lists known to the pane.
std::vector<std::pair<QString, QUrl>> systemListPages();

}  // namespace velmo
