/*
 * Exposes startup progress, the current route, toasts and the menu bar to Qt as properties and
 * invokable actions, and passes user actions back into the app core. The constructor subscribes to
 * startup and toast changes at once. The router, sync button and menu model are attached later, so
 * route getters and actions check router_ and return empty strings or do nothing until it is set.
 * Toasts and menus are copied into QVariant lists of maps each time their source changes, and a
 * change signal follows each copy. Window and menu actions go through optional callbacks in
 * WindowActions, and each is skipped when it is not set.
 */
#include "velmo/app_core/app_shell_object.h"

#include <QVariantMap>

namespace velmo {
namespace {

QString toneName(AppToastTone tone) {
  switch (tone) {
    case AppToastTone::success:
      return QStringLiteral("success");
    case AppToastTone::warning:
      return QStringLiteral("warning");
    case AppToastTone::error:
      return QStringLiteral("error");
    case AppToastTone::info:
      break;
  }
  // info, and any value outside the listed enumerators, maps to "info".
  return QStringLiteral("info");
}

QString text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

AppShellObject::AppShellObject(StartupSequence& startup, AppToasts& toasts, WindowActions actions, QObject* parent)
    : QObject(parent), startup_(startup), appToasts_(toasts), actions_(std::move(actions)) {
  // Startup changes only raise the signal; the getters read the state again from startup_ each
  // time.
  startupSubscription_ = startup_.changes().subscribe([this](const StartupState&) { Q_EMIT startupChanged(); });
  toastsSubscription_ = appToasts_.changes().subscribe([this](const AppToastList& list) { takeToasts(list); });
  // Copies the toasts that existed before the subscription, so they are shown at once.
  takeToasts(appToasts_.toasts());
}

void AppShellObject::attachRouter(AppRouter& router) {
  router_ = &router;
  routeSubscription_ = router.changes().subscribe([this](const RouteState&) { Q_EMIT routeChanged(); });
  // Emitting right away lets bindings pick up the current route without waiting for the first
  // navigation.
  Q_EMIT routeChanged();
}

void AppShellObject::attachSyncButton(QObject* syncButton) {
  syncButton_ = syncButton;
  Q_EMIT syncButtonChanged();
}

void AppShellObject::attachMenus(AppMenuBarModel& menus) {
  menuModel_ = &menus;
  menus.setOnChanged([this] { takeMenus(); });
  // Copies the current menus at once, so the menu properties are filled before the first change
  // callback runs.
  takeMenus();
}

QString AppShellObject::startupPhase() const {
  const auto& state = startup_.state();
  // Any state that is neither failed nor done is reported as "running".
  if (std::holds_alternative<StartupFailed>(state)) return QStringLiteral("failed");
  if (std::holds_alternative<StartupDone>(state)) return QStringLiteral("done");
  return QStringLiteral("running");
}

QString AppShellObject::startupWaitingFor() const {
  const auto* running = std::get_if<StartupRunning>(&startup_.state());
  // The result is empty when startup is not running or is not waiting on anything named.
  return running && running->waitingFor ? text(*running->waitingFor) : QString();
}

QString AppShellObject::failureReason() const {
  const auto* failed = std::get_if<StartupFailed>(&startup_.state());
  return failed ? text(failed->failure.reason) : QString();
}

bool AppShellObject::failureRetryable() const {
  const auto* failed = std::get_if<StartupFailed>(&startup_.state());
  return failed && failed->failure.retryable;
}

QString AppShellObject::routeLocation() const { return router_ ? text(router_->current().location) : QString(); }
QString AppShellObject::routePage() const { return router_ ? text(router_->current().page) : QString(); }
QString AppShellObject::routeError() const {
  return router_ && router_->current().error ? text(*router_->current().error) : QString();
}

void AppShellObject::go(const QString& location) {
  if (router_) router_->go(location.toStdString());
}

void AppShellObject::goHome() {
  if (router_) router_->goHome();
}

void AppShellObject::retry() { startup_.retry(); }

void AppShellObject::quit(int status) {
  if (actions_.quit) actions_.quit(status);
}

void AppShellObject::dismissToast(const QString& id) { appToasts_.dismiss(id.toStdString()); }

void AppShellObject::runToastAction(const QString& id) {
  // An unknown id or an empty callback is ignored.
  const auto found = toastActions_.find(id.toStdString());
  if (found != toastActions_.end() && found->second) found->second();
}

void AppShellObject::triggerMenuItem(int menu, int item) {
  // Negative or out-of-range indices are ignored; for example, with two menus, menu index 2
  // returns here.
  if (!menuModel_ || menu < 0 || item < 0) return;
  const auto& menus = menuModel_->menus();
  if (static_cast<std::size_t>(menu) >= menus.size()) return;
  const auto& items = menus[static_cast<std::size_t>(menu)].items;
  if (static_cast<std::size_t>(item) >= items.size()) return;
  const AppMenuItem& chosen = items[static_cast<std::size_t>(item)];
  using enum AppMenuItemKind;
  switch (chosen.kind) {
    case intent:
      // Only intent items check enabled. Every other kind runs regardless, which matches takeMenus
      // reporting them as enabled.
      if (chosen.enabled && actions_.runIntent) actions_.runIntent(chosen.intent);
      break;
    case close:
      if (actions_.close) actions_.close();
      break;
    case openLink:
      if (actions_.openLink) actions_.openLink(chosen.link);
      break;
    case about:
      // About navigates inside the app rather than going through a window action.
      go(QStringLiteral("/settings/about"));
      break;
    case quit:
      // this-> is needed because using enum AppMenuItemKind makes the bare name quit refer to the
      // enumerator.
      this->quit(0);
      break;
    case toggleFullScreen:
      if (actions_.toggleFullScreen) actions_.toggleFullScreen();
      break;
    case minimize:
      if (actions_.minimize) actions_.minimize();
      break;
    case zoom:
      // The menu's zoom item toggles maximize.
      if (actions_.toggleMaximize) actions_.toggleMaximize();
      break;
  }
}

void AppShellObject::windowAction(const QString& action) {
  // Each string is compared with all three names, and an unrecognised string does nothing.
  if (action == QLatin1String("close") && actions_.close) actions_.close();
  if (action == QLatin1String("minimize") && actions_.minimize) actions_.minimize();
  if (action == QLatin1String("zoom") && actions_.toggleMaximize) actions_.toggleMaximize();
}

void AppShellObject::takeToasts(const AppToastList& list) {
  QVariantList shown;
  for (const auto& toast : *list) {
    // A missing message or action becomes an empty string, and a toast without a duration reports
    // durationMs as 0.
    QVariantMap entry{{"id", text(toast.id)},
                      {"tone", toneName(toast.tone)},
                      {"title", text(toast.title)},
                      {"message", toast.message ? text(*toast.message) : QString()},
                      {"actionLabel", toast.action ? text(toast.action->label) : QString()},
                      {"durationMs", toast.duration ? static_cast<int>(toast.duration->count()) : 0}};
    // Callbacks are stored by toast id, so runToastAction can reach them from QML using only the
    // id.
    if (toast.action) toastActions_[toast.id] = toast.action->callback;
    shown.push_back(entry);
  }
  toasts_ = shown;
  Q_EMIT toastsChanged();
}

void AppShellObject::takeMenus() {
  QVariantList menus;
  // This runs only from attachMenus and the callback it registers, so menuModel_ is set by the
  // time it dereferences it.
  for (const auto& menu : menuModel_->menus()) {
    QVariantList items;
    for (const auto& item : menu.items) {
      items.push_back(QVariantMap{{"label", text(item.label)},
                                  {"shortcut", item.shortcut ? text(*item.shortcut) : QString()},
                                  {"enabled", item.kind != AppMenuItemKind::intent || item.enabled},
                                  {"separatorBefore", item.separatorBefore}});
    }
    menus.push_back(QVariantMap{{"title", text(menu.title)}, {"items", items}});
  }
  menus_ = menus;
  Q_EMIT menusChanged();
}

}  // namespace velmo
