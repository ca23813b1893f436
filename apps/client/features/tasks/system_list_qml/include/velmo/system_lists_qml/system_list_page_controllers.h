#pragma once

#include "velmo/base/observable.h"
#include "velmo/system_lists/logbook_controller.h"
#include "velmo/system_lists/upcoming_controller.h"

namespace velmo {

// The open Upcoming and Logbook controllers, for the parts of their pages
// beside the list (week map, look-back map, search); none while their pane
// is closed. Every change of either is announced. UI thread only.
class SystemListPageControllers {
 public:
  static UpcomingController* upcoming();
  static LogbookController* logbook();
  static Observable<bool> changes();

  static void setUpcoming(UpcomingController* controller);
  static void clearUpcoming(UpcomingController* controller);
  static void setLogbook(LogbookController* controller);
  static void clearLogbook(LogbookController* controller);
  static void announce();
};

}  // namespace velmo
