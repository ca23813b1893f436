/*
 * Holds the one Upcoming controller and the one Logbook controller currently open, so QML page
 * models can reach the controllers that pane sources own. Sources register on construction and
 * clear on destruction; every set or clear emits on a shared change subject that the page models
 * subscribe to.
 */
#include "velmo/system_lists_qml/system_list_page_controllers.h"

namespace velmo {

namespace {

struct Open {
  UpcomingController* upcoming = nullptr;
  LogbookController* logbook = nullptr;
  Subject<bool> changes;
};

Open& open() {
  // A function-local static, created on first use and shared by every caller in the process.
  static Open instance;
  return instance;
}

}  // namespace

UpcomingController* SystemListPageControllers::upcoming() { return open().upcoming; }
LogbookController* SystemListPageControllers::logbook() { return open().logbook; }
Observable<bool> SystemListPageControllers::changes() { return open().changes.observable(); }

void SystemListPageControllers::setUpcoming(UpcomingController* controller) {
  open().upcoming = controller;
  announce();
}

void SystemListPageControllers::clearUpcoming(UpcomingController* controller) {
  // Only clears when the pointer still matches, so a source being destroyed does not remove a
  // newer controller registered after it; the announcement goes out either way.
  if (open().upcoming == controller) open().upcoming = nullptr;
  announce();
}

void SystemListPageControllers::setLogbook(LogbookController* controller) {
  open().logbook = controller;
  announce();
}

void SystemListPageControllers::clearLogbook(LogbookController* controller) {
  if (open().logbook == controller) open().logbook = nullptr;
  announce();
}

void SystemListPageControllers::announce() { open().changes.emit(true); }

}  // namespace velmo
