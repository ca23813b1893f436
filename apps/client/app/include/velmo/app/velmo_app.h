#pragma once

// The application library's entry points, the only symbols libvelmo_app.so
// exports. The host loads the library, creates the window and its end of the
// message channels, and starts the application in that window.

class QQuickWindow;

namespace velmo {
class BinaryMessenger;
}

extern "C" {

struct VelmoAppStartArgs {
  // The library's end of the link to the host.
  velmo::BinaryMessenger* messenger;
  // The host's window; the library fills its content.
  QQuickWindow* window;
  // The database file to open; null for the default one.
  const char* databasePath;
  // The database summary goes to standard output when set.
  bool printDatabaseSummary;
  // The signed-in session is kept in memory only, never in the desktop's
  // secret store (tests, throwaway runs).
  bool sessionInMemory = false;
};

// Starts the application; returns its handle, or null after printing why it
// could not start. The window shows the start-up page at once; the backend
// client and the database are made once the event loop runs. When one cannot
// be, the reason is printed and shown with Quit, which ends the loop with
// status 1.
__attribute__((visibility("default"))) void* velmoAppStart(const VelmoAppStartArgs* args);

// Stops the application: saves what is pending and releases everything.
__attribute__((visibility("default"))) void velmoAppStop(void* app);

// Hands a "velmo:" link that reached the host (a second start) to the app.
__attribute__((visibility("default"))) void velmoAppOpenLink(void* app, const char* link);

inline constexpr const char* kVelmoAppStartSymbol = "velmoAppStart";
inline constexpr const char* kVelmoAppStopSymbol = "velmoAppStop";
inline constexpr const char* kVelmoAppOpenLinkSymbol = "velmoAppOpenLink";
}
