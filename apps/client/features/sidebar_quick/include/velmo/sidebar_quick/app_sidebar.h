#pragma once

#include <QObject>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/sync_engine/sync_status.h"
#include "velmo/tasks/repositories/local_data_core.h"

// Start-up's view of the sidebar: plain fields and functions, nothing of
// the write feedback's ports.

namespace velmo {

class UndoCommands;

// Where the sync button's status comes from and how it asks for a sync; the
// account session provides it. Without one the button shows no status.
struct SidebarSyncPort {
  std::function<std::optional<SyncStatus>()> current;
  std::function<Subscription(std::function<void(const SyncStatus&)>)> watch;
  // Answers with the error text when the sync could not start, else none.
  std::function<void(std::function<void(std::optional<std::string> error)>)> syncNow;
};

// A toast as plain fields, for the window's toast list.
struct SidebarToastFields {
  std::string id;
  bool error = false;
  std::string title;
  std::optional<std::string> message;
  std::optional<std::string> actionLabel;
  std::function<void()> action;
  std::optional<std::chrono::milliseconds> duration;
};

struct AppSidebarStart {
  StorageFacade<LocalDataCore>* facade = nullptr;
  Scheduler* scheduler = nullptr;
  AppRouter* router = nullptr;
  AppPreferencesController* preferences = nullptr;
  std::function<void(SidebarToastFields)> showToast;
  std::function<void(const std::string& id)> dismissToast;
  std::function<void(std::exception_ptr, const std::string& reason)> reportError;
  // The open account's undo service, when there is one.
  std::function<std::shared_ptr<UndoCommands>()> undo;
  std::function<CalendarDay()> today;
  std::function<void(const std::string& intent)> runIntent;
  SidebarSyncPort sync;
};

// Registers the sidebar's views with the router's pages ("WorkspaceSidebar",
// "SidebarToggle") and makes the app's sidebar, installed as QML's
// `Sidebar` while it lives.
std::unique_ptr<QObject> startAppSidebar(AppSidebarStart start);

}  // namespace velmo
