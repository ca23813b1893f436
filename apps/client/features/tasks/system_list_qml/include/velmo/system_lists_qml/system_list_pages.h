#pragma once

namespace velmo {

// Makes the built-in lists' pages known to the router (TodayPage,
// TomorrowPage, UpcomingPage, DeadlinesPage, AnytimePage, SomedayPage,
// LogbookPage) and their lists to the list pane. Once, at start-up.
void registerSystemListPages();

}  // namespace velmo
