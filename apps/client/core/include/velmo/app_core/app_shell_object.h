#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>

#include "velmo/app_core/app_toasts.h"
#include "velmo/app_core/menu/app_menu_model.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/app_core/startup_sequence.h"

namespace velmo {

// What AppRoot.qml binds to: the start-up state, the routed page, the toasts
// and the menus, with the few actions the views take. A thin adapter over the
// plain controllers; the router and the menus arrive once start-up made them.
class AppShellObject : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by start-up.")
  // "running", "failed" or "done".
  Q_PROPERTY(QString startupPhase READ startupPhase NOTIFY startupChanged)
  Q_PROPERTY(QString startupWaitingFor READ startupWaitingFor NOTIFY startupChanged)
  Q_PROPERTY(QString failureReason READ failureReason NOTIFY startupChanged)
  Q_PROPERTY(bool failureRetryable READ failureRetryable NOTIFY startupChanged)
  Q_PROPERTY(QString routeLocation READ routeLocation NOTIFY routeChanged)
  Q_PROPERTY(QString routePage READ routePage NOTIFY routeChanged)
  Q_PROPERTY(QString routeError READ routeError NOTIFY routeChanged)
  Q_PROPERTY(QVariantList toasts READ toasts NOTIFY toastsChanged)
  Q_PROPERTY(QVariantList menus READ menus NOTIFY menusChanged)
  // The sync button's model (SyncButtonModel); null until the accounts start.
  Q_PROPERTY(QObject* syncButton READ syncButton NOTIFY syncButtonChanged)

 public:
  struct WindowActions {
    std::function<void()> close;  // saves the bounds, then closes
    std::function<void()> minimize;
    std::function<void()> toggleMaximize;
    std::function<void()> toggleFullScreen;
    std::function<void(int status)> quit;
    std::function<void(const std::string& intent)> runIntent;
    std::function<void(const std::string& address)> openLink;
  };

  AppShellObject(StartupSequence& startup, AppToasts& toasts, WindowActions actions, QObject* parent = nullptr);

  void attachRouter(AppRouter& router);
  void attachMenus(AppMenuBarModel& menus);
  void attachSyncButton(QObject* syncButton);
  QObject* syncButton() const { return syncButton_; }

  QString startupPhase() const;
  QString startupWaitingFor() const;
  QString failureReason() const;
  bool failureRetryable() const;
  QString routeLocation() const;
  QString routePage() const;
  QString routeError() const;
  QVariantList toasts() const { return toasts_; }
  QVariantList menus() const { return menus_; }

  Q_INVOKABLE void go(const QString& location);
  Q_INVOKABLE void goHome();
  Q_INVOKABLE void retry();
  Q_INVOKABLE void quit(int status);
  Q_INVOKABLE void dismissToast(const QString& id);
  Q_INVOKABLE void runToastAction(const QString& id);
  Q_INVOKABLE void triggerMenuItem(int menu, int item);
  Q_INVOKABLE void windowAction(const QString& action);

 Q_SIGNALS:
  void startupChanged();
  void routeChanged();
  void toastsChanged();
  void menusChanged();
  void syncButtonChanged();

 private:
  void takeToasts(const AppToastList& list);
  void takeMenus();

  StartupSequence& startup_;
  AppToasts& appToasts_;
  QObject* syncButton_ = nullptr;
  WindowActions actions_;
  AppRouter* router_ = nullptr;
  AppMenuBarModel* menuModel_ = nullptr;
  QVariantList toasts_;
  QVariantList menus_;
  // The latest action of each toast id: the host dismisses a toast before it
  // runs the action.
  std::map<std::string, std::function<void()>> toastActions_;
  Subscription startupSubscription_;
  Subscription routeSubscription_;
  Subscription toastsSubscription_;
};

}  // namespace velmo
