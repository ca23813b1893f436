#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/app_undo/workspace_feedback_ports.h"
#include "velmo/base/instant.h"
#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/sidebar/sidebar_arrangement.h"
#include "velmo/sidebar/sidebar_tree.h"
#include "velmo/tasks/repositories/local_data_core.h"
#include "velmo/tasks/requests/task_movement_destination.h"

namespace velmo {

// One list the sidebar reads: its last value (kept while it reloads or after
// a failure), whether its last answer failed, and whether a load runs.
template <class T>
struct SidebarFeed {
  std::shared_ptr<const T> value;
  bool failed = false;
  bool loading = true;
  Subscription subscription;
};

// The inline notice and toast of a list that failed to load.
struct SidebarLoadFailureText {
  std::string toastId;
  std::string title;
  std::string message;
};

// The writes the sidebar starts; each answers once whether its first attempt
// succeeded (failures are shown by the write feedback behind it).
struct SidebarWrites {
  std::function<void(const SidebarPlacementRequest&, std::function<void(bool)> done, SidebarArrangementPorts::Retry)>
      place;
  std::function<void(const TaskWorkspaceTreeMoveTarget&, std::function<void(bool)> done)> moveNode;
  std::function<void(const std::string& id, TaskWorkspaceNodeKind, const std::string& title,
                     std::function<void(bool)> done)>
      renameNode;
  std::function<void(const TaskMovementDestination&, std::vector<std::string> taskIds, std::function<void(bool)> done)>
      dropOnList;
  std::function<void(const TaskWorkspaceTaskDropIntent&, std::function<void(bool)> done)> dropOnNode;
  std::function<void()> expandSmartLists;
};

// What the sidebar shows from storage: the projects, areas, smart lists and
// placements of the open account, live, with their load failures (inline
// and as a toast with "Try again"), the arrangement with its pending
// placement writes, and the tree built from them. Application thread only.
class SidebarController {
 public:
  SidebarController(StorageFacade<LocalDataCore>& facade, std::function<CalendarDay()> today,
                    std::shared_ptr<AppToasts> toasts, SidebarWrites writes, std::function<void()> changed);
  ~SidebarController();
  SidebarController(const SidebarController&) = delete;
  SidebarController& operator=(const SidebarController&) = delete;

  // Subscribes every list afresh (the open account changed).
  void reload();
  // Projects or areas have not loaded: the core had no open account when
  // they were subscribed, or their first read is still running.
  bool waitingForAccount() const;
  void retryProjects();
  void retryAreas();
  void retryPlacements();
  void retrySmartLists();

  const SidebarLayout& layout() const { return arrangement_.layout(); }
  SidebarArrangement& arrangement() { return arrangement_; }
  const TaskWorkspaceTreeModel& tree() const { return tree_; }
  bool hasTree() const { return !tree_.roots.empty(); }
  // Counts the tree's rebuilds, so a view redraws it only when it changed.
  std::uint64_t treeVersion() const { return treeVersion_; }
  const SidebarFeed<std::vector<Project>>& projects() const { return projects_; }
  const SidebarFeed<std::vector<Area>>& areas() const { return areas_; }
  const SidebarFeed<std::vector<SidebarPlacement>>& placements() const { return placements_; }
  const SidebarFeed<std::vector<SmartList>>& smartLists() const { return smartLists_; }
  // Finished and all tasks per project, from one aggregate count query.
  using ProgressByProject = std::map<std::string, TaskWorkspaceProjectProgress>;
  const SidebarFeed<ProgressByProject>& progress() const { return progress_; }

  // A checked tree move, written through the stores (undoable where the
  // write feedback records it).
  void moveNode(const TaskWorkspaceMoveIntent& intent, std::function<void(bool)> done = {});
  // A new title for an area or project; a blank one or an unknown node writes nothing.
  void renameNode(const std::string& id, const std::string& title, std::function<void(bool)> done = {});
  void dropTasksOnList(SystemList list, std::vector<std::string> taskIds, std::function<void(bool)> done = {});
  void dropTasksOnNode(const TaskWorkspaceTaskDropIntent& intent, std::function<void(bool)> done = {});
  // Whether tasks dropped on the built-in list have somewhere to go.
  static bool acceptsTaskDrops(SystemList list);

 private:
  template <class T>
  void subscribe(SidebarFeed<T>& feed, std::function<Observable<T>(LocalDataCore&)> open, SidebarLoadFailureText text,
                 std::function<void()> retry, std::function<void()> took);
  template <class T>
  void fail(SidebarFeed<T>& feed, const SidebarLoadFailureText& text, std::function<void()> retry);
  void watchProgress();
  void rebuildTree();
  void notify();

  StorageFacade<LocalDataCore>& facade_;
  std::function<CalendarDay()> today_;
  std::shared_ptr<AppToasts> toasts_;
  SidebarWrites writes_;
  std::function<void()> changed_;
  // Off while constructing: the owner hears of changes only once this exists.
  bool notifying_ = false;
  SidebarArrangement arrangement_;
  SidebarFeed<std::vector<Project>> projects_;
  SidebarFeed<std::vector<Area>> areas_;
  SidebarFeed<std::vector<SidebarPlacement>> placements_;
  SidebarFeed<std::vector<SmartList>> smartLists_;
  SidebarFeed<ProgressByProject> progress_;
  TaskWorkspaceTreeModel tree_;
  std::uint64_t treeVersion_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
