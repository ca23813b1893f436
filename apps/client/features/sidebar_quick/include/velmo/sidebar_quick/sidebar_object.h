#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

#include "velmo/app_core/app_preferences_controller.h"
#include "velmo/app_core/routing/app_router.h"
#include "velmo/app_undo/undo_commands.h"
#include "velmo/sidebar/sidebar_controller.h"
#include "velmo/sidebar/sidebar_rail.h"
#include "velmo/sidebar/sidebar_sync_button.h"
#include "velmo/sidebar_quick/app_sidebar.h"
#include "velmo/sidebar_quick/sidebar_tree_model.h"

class QQmlEngine;
class QJSEngine;

namespace velmo {

struct SidebarObjectInputs {
  StorageFacade<LocalDataCore>* facade = nullptr;
  Scheduler* scheduler = nullptr;
  AppRouter* router = nullptr;
  AppPreferencesController* preferences = nullptr;
  WorkspaceFeedback feedback;
  std::function<std::shared_ptr<UndoCommands>()> undo;
  std::function<CalendarDay()> today;
  // Runs a workspace command ("NewProjectIntent", "NewAreaIntent", "NewSmartListIntent").
  std::function<void(const std::string& intent)> runIntent;
  SidebarSyncPort sync;
};

// What the sidebar's views bind to (the QML singleton `Sidebar`): the lists
// and their arrangement, the tree, load failures, the rail's width and
// visibility, the sync button and the selection from the route; and the
// actions the rows take. A thin adapter over SidebarController and the rail
// and sync rules. Start-up installs the app's instance; until then a detached
// one shows nothing.
class SidebarObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Sidebar)
  QML_SINGLETON
  Q_PROPERTY(bool attached READ attached CONSTANT)
  Q_PROPERTY(bool inWorkspace READ inWorkspace NOTIFY routeChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY routeChanged)
  Q_PROPERTY(QString selectedNodeId READ selectedNodeId NOTIFY routeChanged)
  Q_PROPERTY(QString selectedSmartListId READ selectedSmartListId NOTIFY routeChanged)
  Q_PROPERTY(bool searchSelected READ searchSelected NOTIFY routeChanged)
  Q_PROPERTY(QVariantMap inbox READ inbox CONSTANT)
  Q_PROPERTY(QVariantList shownLists READ shownLists NOTIFY listsChanged)
  Q_PROPERTY(QVariantList hiddenLists READ hiddenLists NOTIFY listsChanged)
  Q_PROPERTY(QVariantList shownSmartLists READ shownSmartLists NOTIFY listsChanged)
  Q_PROPERTY(QVariantList hiddenSmartLists READ hiddenSmartLists NOTIFY listsChanged)
  Q_PROPERTY(bool moreSelected READ moreSelected NOTIFY listsChanged)
  Q_PROPERTY(bool hasTree READ hasTree NOTIFY dataChanged)
  Q_PROPERTY(bool projectsFailed READ projectsFailed NOTIFY dataChanged)
  Q_PROPERTY(bool areasFailed READ areasFailed NOTIFY dataChanged)
  Q_PROPERTY(bool placementsFailed READ placementsFailed NOTIFY dataChanged)
  Q_PROPERTY(SidebarTreeModel* tree READ tree CONSTANT)
  Q_PROPERTY(QString renamingNodeId READ renamingNodeId NOTIFY renamingChanged)
  Q_PROPERTY(double railWidth READ railWidth NOTIFY railChanged)
  Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY railChanged)
  Q_PROPERTY(QString resizeCursor READ resizeCursor NOTIFY railChanged)
  Q_PROPERTY(bool syncShown READ syncShown NOTIFY syncChanged)
  Q_PROPERTY(QString syncLabel READ syncLabel NOTIFY syncChanged)
  Q_PROPERTY(bool syncSpinning READ syncSpinning NOTIFY syncChanged)
  Q_PROPERTY(QString syncBadgeKey READ syncBadgeKey NOTIFY syncChanged)
  Q_PROPERTY(QString syncBadgeGlyph READ syncBadgeGlyph NOTIFY syncChanged)
  Q_PROPERTY(QString syncBadgeTone READ syncBadgeTone NOTIFY syncChanged)

 public:
  // Shows nothing and acts on nothing. No default constructor: QML takes the
  // installed instance from create().
  struct Detached {};
  explicit SidebarObject(Detached);
  SidebarObject(SidebarObjectInputs inputs, QObject* parent = nullptr);
  ~SidebarObject() override;

  // The instance QML's `Sidebar` gives from now on (tests and start-up);
  // none: a detached one.
  static void install(SidebarObject* sidebar);
  static SidebarObject* create(QQmlEngine*, QJSEngine*);

  bool attached() const { return controller_ != nullptr; }
  bool inWorkspace() const;
  int selectedIndex() const;
  QString selectedNodeId() const;
  QString selectedSmartListId() const;
  bool searchSelected() const;
  QVariantMap inbox() const;
  QVariantList shownLists() const;
  QVariantList hiddenLists() const;
  QVariantList shownSmartLists() const;
  QVariantList hiddenSmartLists() const;
  bool moreSelected() const;
  bool hasTree() const { return controller_ && controller_->hasTree(); }
  bool projectsFailed() const { return controller_ && controller_->projects().failed; }
  bool areasFailed() const { return controller_ && controller_->areas().failed; }
  bool placementsFailed() const { return controller_ && controller_->placements().failed; }
  SidebarTreeModel* tree() const { return tree_.get(); }
  double railWidth() const;
  bool sidebarVisible() const;
  QString resizeCursor() const;
  bool syncShown() const;
  QString syncLabel() const;
  bool syncSpinning() const { return syncButton_ && syncButton_->spinning(); }
  QString syncBadgeKey() const;
  QString syncBadgeGlyph() const;
  QString syncBadgeTone() const;

  SidebarController* controller() const { return controller_.get(); }

  QString renamingNodeId() const { return renamingNodeId_; }
  // The tree row's inline rename: begun from its menu, ended by Enter or Escape.
  Q_INVOKABLE void beginRename(const QString& id);
  Q_INVOKABLE void submitRename(const QString& id, const QString& title);
  Q_INVOKABLE void cancelRename();
  Q_INVOKABLE void selectList(int index);
  Q_INVOKABLE void selectSmartList(const QString& id);
  Q_INVOKABLE void selectNode(const QString& id);
  Q_INVOKABLE void openSearch();
  Q_INVOKABLE void openSettings();
  Q_INVOKABLE void runCommand(const QString& intent);
  // Hide a shown list, show a hidden one.
  Q_INVOKABLE void toggleList(int index);
  Q_INVOKABLE void toggleSmartList(const QString& id);
  // A shown list dragged from one place among the shown lists to another.
  Q_INVOKABLE void moveShownList(int from, int to);
  Q_INVOKABLE bool acceptsTaskDrops(int index) const;
  Q_INVOKABLE void dropTasksOnList(int index, const QStringList& taskIds);
  Q_INVOKABLE void dropTasksOnNode(const QString& nodeId, const QString& kind, const QStringList& taskIds);
  // Every list afresh: the open account changed.
  Q_INVOKABLE void reload();
  Q_INVOKABLE void retryProjects();
  Q_INVOKABLE void retryAreas();
  Q_INVOKABLE void beginResize();
  Q_INVOKABLE void resizeBy(double deltaX);
  Q_INVOKABLE void endResize();
  Q_INVOKABLE void toggleSidebar();
  Q_INVOKABLE void pressSync();
  Q_INVOKABLE bool usesWideLayout(double availableWidth) const { return usesWideSidebarLayout(availableWidth); }
  // The rail at a revealed fraction: widthFactor, offsetX, opacity, hidden.
  Q_INVOKABLE QVariantMap revealFrame(double t) const;

 Q_SIGNALS:
  void routeChanged();
  void listsChanged();
  void dataChanged();
  void railChanged();
  void syncChanged();
  void renamingChanged();

 private:
  void takeController();
  void go(const std::string& location);

  SidebarObjectInputs inputs_;
  std::unique_ptr<SidebarController> controller_;
  std::unique_ptr<SidebarTreeModel> tree_;
  std::unique_ptr<SidebarSyncButtonState> syncButton_;
  SidebarResizeDrag resize_;
  std::optional<double> liveWidth_;
  QString renamingNodeId_;
  std::uint64_t shownTreeVersion_ = ~std::uint64_t{0};
  Subscription routeSubscription_;
  Subscription preferencesSubscription_;
  Subscription syncSubscription_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
