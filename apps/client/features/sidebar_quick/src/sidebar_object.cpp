/*
 * Adapts SidebarController, the rail rules and the sync button state to the QML singleton Sidebar.
 * The constructor builds the tree model, the storage writes and the controller, then subscribes to
 * the router, the preferences and the sync port; each change becomes one of the object's signals.
 * The getters read afresh from the router, preferences, controller or sync button on every call.
 * The rows' actions either navigate through the router or forward to the controller, preferences
 * or sync port. A detached instance has none of these, so its list, route and sync getters give
 * empty or default values, and the actions that need them do nothing.
 */
#include "velmo/sidebar_quick/sidebar_object.h"

#include <QJSEngine>
#include <QPointer>

#include "velmo/app_core/routing/app_destinations.h"
#include "velmo/app_core/routing/app_routes.h"
#include "velmo/app_core/sync/sync_presentation.h"
#include "velmo/sidebar/sidebar_storage_writes.h"

namespace velmo {
namespace {

// Set by install. Because it is a QPointer, it reads null once that object is destroyed, and
// create then falls back to the detached instance.
QPointer<SidebarObject> installed;

// One system list as the map a row binds to: its index, name, title, glyph and whether tasks may
// be dropped on it.
QVariantMap systemListRow(SystemList list) {
  return {{QStringLiteral("index"), systemListIndex(list)},
          {QStringLiteral("name"), QString::fromStdString(systemListName(list))},
          {QStringLiteral("title"), QString::fromStdString(systemListTitle(list))},
          {QStringLiteral("glyph"), QString::fromStdString(systemListGlyph(list))},
          {QStringLiteral("acceptsDrops"), SidebarController::acceptsTaskDrops(list)}};
}

QVariantList systemListRows(const std::vector<SystemList>& lists) {
  QVariantList rows;
  for (const auto list : lists) rows.push_back(systemListRow(list));
  return rows;
}

// Smart lists without an icon key get "list".
QVariantList smartListRows(const std::vector<SmartList>& lists) {
  QVariantList rows;
  for (const auto& list : lists) {
    rows.push_back(QVariantMap{{QStringLiteral("id"), QString::fromStdString(list.id)},
                               {QStringLiteral("title"), QString::fromStdString(list.title)},
                               {QStringLiteral("iconKey"), QString::fromStdString(list.iconKey.value_or("list"))}});
  }
  return rows;
}

// The named route parameter, or none when the route lacks it.
std::optional<std::string> param(const RouteState& route, const std::string& name) {
  const auto found = route.params.find(name);
  if (found == route.params.end()) return std::nullopt;
  return found->second;
}

QString badgeTone(SyncBadgeTone tone) {
  switch (tone) {
    case SyncBadgeTone::success: return QStringLiteral("success");
    case SyncBadgeTone::warning: return QStringLiteral("warning");
    case SyncBadgeTone::error: return QStringLiteral("error");
    case SyncBadgeTone::muted: return QStringLiteral("muted");
  }
  // Reached only for a tone outside the four cases; QML then gets an empty string.
  return {};
}

}  // namespace

SidebarObject::SidebarObject(Detached) {}

SidebarObject::SidebarObject(SidebarObjectInputs inputs, QObject* parent) : QObject(parent), inputs_(std::move(inputs)) {
  // The tree model is made first so that the first takeController can hand it the tree. Its move
  // callback reaches controller_, which is set further down.
  tree_ = std::make_unique<SidebarTreeModel>(
      *inputs_.scheduler, [this](const TaskWorkspaceMoveIntent& move) { controller_->moveNode(move); },
      [this](const std::string& id) { selectNode(QString::fromStdString(id)); });
  auto* preferences = inputs_.preferences;
  // Storage writes for the controller. The first callback, when called, un-collapses the smart
  // lists section in the preferences if there are any; the second always answers true.
  auto writes = sidebarStorageWrites(
      *inputs_.facade, inputs_.feedback, inputs_.undo,
      [preferences] {
        if (preferences) preferences->setSmartListsSectionCollapsed(false);
      },
      [] { return true; });
  // The controller's change callback refreshes the tree and lists. The weak pointer skips it once
  // alive_ is gone; as the last member, alive_ is the first one destroyed.
  controller_ = std::make_unique<SidebarController>(
      *inputs_.facade, inputs_.today, inputs_.feedback.toasts, std::move(writes),
      [this, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) takeController();
      });
  // Pushes whatever the controller already holds before any change arrives.
  takeController();
  if (inputs_.router) {
    routeSubscription_ = inputs_.router->changes().subscribe([this](const RouteState& route) {
      // Lists subscribed before an account was open start again once the
      // workspace shows.
      if (route.branch == RouteBranch::workspace && controller_->waitingForAccount()) controller_->reload();
      Q_EMIT routeChanged();
      Q_EMIT listsChanged();  // More is marked by the route too
    });
  }
  if (inputs_.preferences) {
    preferencesSubscription_ =
        inputs_.preferences->changes().subscribe([this](const AppPreferences&) { Q_EMIT railChanged(); });
  }
  // Every button change becomes syncChanged. The current status is tracked before watching, so the
  // button shows a status without waiting for the first change.
  syncButton_ = std::make_unique<SidebarSyncButtonState>(*inputs_.scheduler, [this] { Q_EMIT syncChanged(); });
  if (inputs_.sync.current) syncButton_->track(inputs_.sync.current());
  if (inputs_.sync.watch) {
    syncSubscription_ = inputs_.sync.watch([this](const SyncStatus& status) { syncButton_->track(status); });
  }
}

SidebarObject::~SidebarObject() { *alive_ = false; }

void SidebarObject::install(SidebarObject* sidebar) { installed = sidebar; }

SidebarObject* SidebarObject::create(QQmlEngine*, QJSEngine*) {
  // One static detached instance serves every call made while nothing is installed, and lives
  // until the program ends.
  static SidebarObject detached{Detached{}};
  SidebarObject* sidebar = installed ? installed.data() : &detached;
  // C++ keeps ownership, so the QML engine never deletes either the installed object or the static
  // one.
  QJSEngine::setObjectOwnership(sidebar, QJSEngine::CppOwnership);
  return sidebar;
}

void SidebarObject::takeController() {
  // Rebuilds the tree only when its version moved. shownTreeVersion_ starts at the largest value,
  // so the first call sets the tree unless the controller reports that exact version. The list and
  // data signals go out every time.
  if (tree_ && controller_->treeVersion() != shownTreeVersion_) {
    shownTreeVersion_ = controller_->treeVersion();
    tree_->setTree(controller_->tree());
  }
  Q_EMIT listsChanged();
  Q_EMIT dataChanged();
}

void SidebarObject::go(const std::string& location) {
  if (inputs_.router) inputs_.router->go(location);
}

bool SidebarObject::inWorkspace() const {
  return inputs_.router && inputs_.router->current().branch == RouteBranch::workspace;
}

int SidebarObject::selectedIndex() const {
  if (!inputs_.router) return -1;
  const auto& route = inputs_.router->current();
  // The route's name marks pages that take the selection away from the system lists; for example,
  // on a "search" page the result is -1, as the rail tests show.
  return sidebarSelectedSystemIndex(route.workspaceIndex, route.name == "project", route.name == "area",
                                    route.name == "smart-list", route.name == "search");
}

QString SidebarObject::selectedNodeId() const {
  if (!inputs_.router) return {};
  const auto& route = inputs_.router->current();
  // Only area and project pages select a tree node; any other page, or a missing parameter, gives
  // an empty id.
  const auto id = route.name == "area" ? param(route, "areaId") : route.name == "project" ? param(route, "projectId")
                                                                                          : std::nullopt;
  return QString::fromStdString(id.value_or(""));
}

QString SidebarObject::selectedSmartListId() const {
  if (!inputs_.router || inputs_.router->current().name != "smart-list") return {};
  return QString::fromStdString(param(inputs_.router->current(), "listId").value_or(""));
}

bool SidebarObject::searchSelected() const { return inputs_.router && inputs_.router->current().name == "search"; }

// Always the row of list index 0 and needs no controller, so it suits a CONSTANT property and
// shows on a detached instance too.
QVariantMap SidebarObject::inbox() const { return systemListRow(*systemListAt(0)); }

QVariantList SidebarObject::shownLists() const {
  return controller_ ? systemListRows(controller_->layout().shownSystemLists) : QVariantList{};
}

QVariantList SidebarObject::hiddenLists() const {
  return controller_ ? systemListRows(controller_->layout().hiddenSystemLists) : QVariantList{};
}

QVariantList SidebarObject::shownSmartLists() const {
  return controller_ ? smartListRows(controller_->layout().shownSmartLists) : QVariantList{};
}

QVariantList SidebarObject::hiddenSmartLists() const {
  return controller_ ? smartListRows(controller_->layout().hiddenSmartLists) : QVariantList{};
}

// More counts as selected when the route's list is a hidden system list. It also counts when the
// route's smart list is a hidden one, but only while no smart list is shown.
bool SidebarObject::moreSelected() const {
  if (!controller_) return false;
  const auto& layout = controller_->layout();
  const int selected = selectedIndex();
  for (const auto list : layout.hiddenSystemLists)
    if (systemListIndex(list) == selected) return true;
  if (!layout.shownSmartLists.empty()) return false;
  const auto smartId = selectedSmartListId().toStdString();
  return std::ranges::any_of(layout.hiddenSmartLists, [&](const SmartList& l) { return l.id == smartId; });
}

// A drag's live width wins over the stored one, and sidebarRailWidth clamps both: live 320 with
// stored 280 gives 320, and neither gives 260.
double SidebarObject::railWidth() const {
  const auto stored = inputs_.preferences ? inputs_.preferences->state().sidebarWidth : std::nullopt;
  return sidebarRailWidth(liveWidth_, stored);
}

bool SidebarObject::sidebarVisible() const {
  // Without preferences the rail counts as visible.
  return !inputs_.preferences || inputs_.preferences->state().sidebarVisible;
}

QString SidebarObject::resizeCursor() const {
  // At the narrowest width only a rightward cursor makes sense, and at the widest only a leftward
  // one: 260 gives "right" and 400 gives "left".
  switch (sidebarResizeCursor(railWidth())) {
    case SidebarResizeCursor::rightOnly: return QStringLiteral("right");
    case SidebarResizeCursor::leftOnly: return QStringLiteral("left");
    case SidebarResizeCursor::both: return QStringLiteral("both");
  }
  return {};
}

bool SidebarObject::syncShown() const {
  if (!syncButton_) return false;
  const auto& status = syncButton_->status();
  // Hidden only when a status exists and says sync is unavailable; with no status the button still
  // shows.
  return !status || status->phase != SyncPhase::unavailable;
}

// While spinning, the label says Syncing… even though settled may hold an older status. Otherwise
// it names the settled status and adds ". Sync now" when a press would start a sync, as for an
// offline status.
QString SidebarObject::syncLabel() const {
  if (!syncButton_) return QStringLiteral("Sync");
  if (syncButton_->spinning()) return QStringLiteral("Syncing…");
  const auto& settled = syncButton_->settled();
  if (!settled) return QStringLiteral("Sync");
  auto label = syncStatusLabel(*settled);
  if (syncPressAction(settled) == SyncPressAction::syncNow) label += ". Sync now";
  return QString::fromStdString(label);
}

QString SidebarObject::syncBadgeKey() const {
  // Each badge getter asks the button afresh; no button or no badge gives an empty string.
  const auto badge = syncButton_ ? syncButton_->badge() : std::nullopt;
  return badge ? QString::fromStdString(badge->key) : QString();
}

QString SidebarObject::syncBadgeGlyph() const {
  const auto badge = syncButton_ ? syncButton_->badge() : std::nullopt;
  return badge ? QString::fromStdString(badge->glyph) : QString();
}

QString SidebarObject::syncBadgeTone() const {
  const auto badge = syncButton_ ? syncButton_->badge() : std::nullopt;
  return badge ? badgeTone(badge->tone) : QString();
}

void SidebarObject::beginRename(const QString& id) {
  renamingNodeId_ = id;
  Q_EMIT renamingChanged();
}

void SidebarObject::submitRename(const QString& id, const QString& title) {
  // The title is trimmed before the controller sees it, and renaming ends whether or not there is
  // a controller.
  if (controller_) controller_->renameNode(id.toStdString(), title.trimmed().toStdString());
  cancelRename();
}

void SidebarObject::cancelRename() {
  // Emits only when a rename was open, so repeated cancels stay quiet.
  if (renamingNodeId_.isEmpty()) return;
  renamingNodeId_.clear();
  Q_EMIT renamingChanged();
}

// Indices for which systemListAt finds no list do nothing.
void SidebarObject::selectList(int index) {
  // A list opens at its start: choosing Inbox on a project page shows the Inbox.
  if (const auto list = systemListAt(index)) go(std::string(workspaceBranchLocation(index)));
}

void SidebarObject::selectSmartList(const QString& id) { go(smartListDestination(id.toStdString())); }

// Ids missing from the controller's tree are ignored. A project node opens its project page, and
// every other kind, child areas included, opens an area page.
void SidebarObject::selectNode(const QString& id) {
  if (!controller_) return;
  const auto node = controller_->tree().findNode(id.toStdString());
  if (!node) return;
  go(node->kind == TaskWorkspaceNodeKind::project ? projectDestination(node->id) : areaDestination(node->id));
}

void SidebarObject::openSearch() { go("/search"); }

void SidebarObject::openSettings() { go("/settings/general"); }

void SidebarObject::runCommand(const QString& intent) {
  if (inputs_.runIntent) inputs_.runIntent(intent.toStdString());
}

// Lists without a placement key can't be hidden or shown and are ignored, as are calls on a
// detached instance.
void SidebarObject::toggleList(int index) {
  const auto list = systemListAt(index);
  const auto key = list ? sidebarPlacementKeyFor(*list) : std::nullopt;
  if (!controller_ || !key) return;
  // The controller's arrangement applies the toggle request built from the current layout.
  controller_->arrangement().place(sidebarLayoutToggle(controller_->layout(), *key));
}

void SidebarObject::toggleSmartList(const QString& id) {
  if (!controller_) return;
  const SidebarItemKey key = SmartListSidebarKey{id.toStdString()};
  controller_->arrangement().place(sidebarLayoutToggle(controller_->layout(), key));
}

void SidebarObject::moveShownList(int from, int to) {
  if (!controller_) return;
  // A drag among the shown lists never moves one under More.
  to = std::min(to, controller_->layout().shownCount(SidebarGroup::systemTaskLists) - 1);
  // With five shown lists, a target of 7 becomes 4; when sidebarLayoutMove returns none, nothing
  // is placed.
  if (const auto request = sidebarLayoutMove(controller_->layout(), from, SidebarGroup::systemTaskLists, to))
    controller_->arrangement().place(*request);
}

// The same rule as the row's acceptsDrops field; an index with no list gives false.
bool SidebarObject::acceptsTaskDrops(int index) const {
  const auto list = systemListAt(index);
  return list && SidebarController::acceptsTaskDrops(*list);
}

// Task ids are converted in order; unknown list indices are ignored.
void SidebarObject::dropTasksOnList(int index, const QStringList& taskIds) {
  const auto list = systemListAt(index);
  if (!controller_ || !list) return;
  std::vector<std::string> ids;
  for (const auto& id : taskIds) ids.push_back(id.toStdString());
  controller_->dropTasksOnList(*list, std::move(ids));
}

void SidebarObject::dropTasksOnNode(const QString& nodeId, const QString& kind, const QStringList& taskIds) {
  if (!controller_) return;
  // "project" and "childArea" map to their own kinds, and any other string, "area" included, is
  // treated as an area.
  TaskWorkspaceTaskDropIntent intent{nodeId.toStdString(),
                                     kind == QStringLiteral("project")     ? TaskWorkspaceNodeKind::project
                                     : kind == QStringLiteral("childArea") ? TaskWorkspaceNodeKind::childArea
                                                                           : TaskWorkspaceNodeKind::area,
                                     {}};
  for (const auto& id : taskIds) intent.taskIds.push_back(id.toStdString());
  controller_->dropTasksOnNode(intent);
}

void SidebarObject::reload() {
  if (controller_) controller_->reload();
}

void SidebarObject::retryProjects() {
  if (controller_) controller_->retryProjects();
}

void SidebarObject::retryAreas() {
  if (controller_) controller_->retryAreas();
}

// The drag starts from the width now shown, live or stored.
void SidebarObject::beginResize() { resize_.start(railWidth()); }

void SidebarObject::resizeBy(double deltaX) {
  // update gives none while no drag is under way, so stray moves leave the rail as it is.
  // Otherwise the clamped width shows at once without being saved.
  if (const auto width = resize_.update(deltaX)) {
    liveWidth_ = width;
    Q_EMIT railChanged();
  }
}

void SidebarObject::endResize() {
  // end gives the width only once per drag; a second call returns none and does nothing.
  const auto width = resize_.end();
  if (!width) return;
  // Saved once per drag; the rail then shows the stored width.
  if (inputs_.preferences) inputs_.preferences->setSidebarWidth(*width);
  // Dropping the live width lets railWidth fall back to the stored preference.
  liveWidth_.reset();
  Q_EMIT railChanged();
}

void SidebarObject::toggleSidebar() {
  if (inputs_.preferences) inputs_.preferences->toggleSidebar();
}

// Exposes sidebarRevealFrame's fields by name; for example, t = 0.5 gives offsetX -6.
QVariantMap SidebarObject::revealFrame(double t) const {
  const auto frame = sidebarRevealFrame(t);
  return {{QStringLiteral("widthFactor"), frame.widthFactor},
          {QStringLiteral("offsetX"), frame.offsetX},
          {QStringLiteral("opacity"), frame.opacity},
          {QStringLiteral("hidden"), frame.hidden}};
}

void SidebarObject::pressSync() {
  if (!syncButton_) return;
  // press picks the action and starts the spin itself. Opening settings navigates instead of
  // syncing, and none does nothing.
  switch (syncButton_->press()) {
    case SyncPressAction::openSettings: go("/settings/sync"); return;
    case SyncPressAction::none: return;
    case SyncPressAction::syncNow: break;
  }
  // Without a syncNow port, the press still spins for its turn.
  if (!inputs_.sync.syncNow) return;
  // Success needs no handling here. An error stops the spin, is reported under "sync-now" and
  // shows an error toast whose Try again presses again. Every step is skipped once this object is
  // gone.
  inputs_.sync.syncNow([this, alive = std::weak_ptr<bool>(alive_)](std::optional<std::string> error) {
    if (alive.expired() || !error) return;
    syncButton_->syncNowFailed();
    if (inputs_.feedback.diagnostics)
      inputs_.feedback.diagnostics->reportCaughtError(std::make_exception_ptr(std::runtime_error(*error)), "sync-now");
    if (inputs_.feedback.toasts) {
      // The toast has a fixed id, and its retry keeps the same alive guard.
      inputs_.feedback.toasts->show(AppToast{.id = "sidebar.sync-now",
                                             .tone = AppToastTone::error,
                                             .title = "Unable to sync now.",
                                             .message = *error,
                                             .action = AppToastAction{"Try again", [this, alive] {
                                                                        if (!alive.expired()) pressSync();
                                                                      }}});
    }
  });
}

}  // namespace velmo
