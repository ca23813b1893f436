/*
 * Loads the sidebar's projects, areas, placements and smart lists as repository streams on the
 * storage facade, plus one task-count query for the project pies, and keeps each in a feed with
 * its value, loading and failed state. Project, area and count values rebuild the tree; placement
 * and smart-list values go to the SidebarArrangement, whose rebuilds notify as well. A failed feed
 * shows an error toast whose Try again subscribes that feed again. Moves, renames and drops are
 * checked against the current tree and handed to the injected writes, answering done(false) when
 * rejected.
 */
#include "velmo/sidebar/sidebar_controller.h"

#include <stdexcept>

#include "velmo/task_list_shared/config/task_list_config.h"

namespace velmo {
namespace {

const SidebarLoadFailureText kProjectsFailure{"sidebar.projects", "Unable to load projects",
                                              "Velmo couldn’t read your projects. Nothing has been changed."};
const SidebarLoadFailureText kAreasFailure{"sidebar.areas", "Unable to load areas",
                                           "Velmo couldn’t read your areas. Nothing has been changed."};
const SidebarLoadFailureText kPlacementsFailure{"sidebar.layout", "Unable to load sidebar layout",
                                                "Showing the default sidebar until your layout loads."};
const SidebarLoadFailureText kSmartListsFailure{"sidebar.smart-lists", "Unable to load smart lists",
                                                "Velmo couldn’t read your smart lists. Nothing has been changed."};

// A stream of a repository the core does not have yet (no account is open):
// it stays silent, so nothing shows as failed; the sidebar subscribes again
// once it is shown with lists still unloaded.
template <class T, class Repository>
Observable<T> watchOf(const std::unique_ptr<Repository>& repository, std::function<Observable<T>(Repository&)> watch) {
  if (!repository) return Observable<T>([](Observer<T>) { return Subscription(); });
  // A first read that throws while subscribing arrives as the stream's error.
  return Observable<T>([inner = watch(*repository)](Observer<T> out) {
    try {
      return inner.subscribe(out);
    } catch (...) {
      out.error(std::current_exception());
      return Subscription();
    }
  });
}

}  // namespace

SidebarController::SidebarController(StorageFacade<LocalDataCore>& facade, std::function<CalendarDay()> today,
                                     std::shared_ptr<AppToasts> toasts, SidebarWrites writes,
                                     std::function<void()> changed)
    : facade_(facade),
      today_(std::move(today)),
      toasts_(std::move(toasts)),
      writes_(std::move(writes)),
      changed_(std::move(changed)),
      arrangement_(SidebarArrangementPorts{writes_.place, writes_.expandSmartLists}, [this] { notify(); }) {
  // reload runs before notifying_ is set, so the retries' notify calls, the arrangement's rebuild
  // during construction and any value delivered synchronously meanwhile do not reach changed_.
  reload();
  notifying_ = true;
}

SidebarController::~SidebarController() { *alive_ = false; }

void SidebarController::notify() {
  if (notifying_ && changed_) changed_();
}

template <class T>
void SidebarController::fail(SidebarFeed<T>& feed, const SidebarLoadFailureText& text, std::function<void()> retry) {
  // The toast's id is the feed's text id, so a later value can dismiss it, and its Try again
  // action runs the given retry, which subscribes the feed again.
  feed.failed = true;
  feed.loading = false;
  if (toasts_) {
    toasts_->show(AppToast{.id = text.toastId,
                           .tone = AppToastTone::error,
                           .title = text.title,
                           .message = text.message,
                           .action = AppToastAction{"Try again", std::move(retry)}});
  }
}

template <class T>
void SidebarController::subscribe(SidebarFeed<T>& feed, std::function<Observable<T>(LocalDataCore&)> open,
                                  SidebarLoadFailureText text, std::function<void()> retry,
                                  std::function<void()> took) {
  // Loading stays true until the first value or error; a stream that stays silent because no
  // account is open keeps it true, which waitingForAccount reads.
  feed.loading = true;
  const std::weak_ptr<bool> alive = alive_;
  // The callbacks hold a reference to a member feed; the weak alive flag makes them return once
  // the controller is destroyed.
  feed.subscription = facade_.template watch<T>(
      std::move(open),
      [this, alive, &feed, text, took](std::shared_ptr<const T> value) {
        if (alive.expired()) return;
        // A value after a failure dismisses that failure's toast by id; took runs before notify,
        // so the tree or arrangement is current when listeners hear of the change.
        const bool wasFailed = feed.failed;
        feed.value = std::move(value);
        feed.failed = false;
        feed.loading = false;
        if (wasFailed && toasts_) toasts_->dismiss(text.toastId);
        took();
        notify();
      },
      [this, alive, &feed, text, retry](std::exception_ptr) {
        if (alive.expired()) return;
        fail(feed, text, retry);
        notify();
      });
}

bool SidebarController::waitingForAccount() const {
  // True while projects or areas have neither a value nor an error yet, as with watchOf's silent
  // stream when no account is open.
  return (projects_.loading && !projects_.value) || (areas_.loading && !areas_.value);
}

void SidebarController::reload() {
  watchProgress();
  retryProjects();
  retryAreas();
  retryPlacements();
  retrySmartLists();
}

void SidebarController::retryProjects() {
  subscribe<std::vector<Project>>(
      projects_,
      [](LocalDataCore& core) {
        return watchOf<std::vector<Project>, ProjectRepositoryImpl>(
            core.projects, [](ProjectRepositoryImpl& r) { return r.watchActiveProjects(); });
      },
      kProjectsFailure, [this] { retryProjects(); }, [this] { rebuildTree(); });
  // Reports the loading state subscribe just set; each retry assigns a new subscription to the
  // feed.
  notify();
}

void SidebarController::retryAreas() {
  subscribe<std::vector<Area>>(
      areas_,
      [](LocalDataCore& core) {
        return watchOf<std::vector<Area>, AreaRepositoryImpl>(core.areas,
                                                              [](AreaRepositoryImpl& r) { return r.watchActiveAreas(); });
      },
      kAreasFailure, [this] { retryAreas(); }, [this] { rebuildTree(); });
  notify();
}

void SidebarController::retryPlacements() {
  subscribe<std::vector<SidebarPlacement>>(
      placements_,
      [](LocalDataCore& core) {
        return watchOf<std::vector<SidebarPlacement>, SidebarPlacementRepositoryImpl>(
            core.sidebarPlacements, [](SidebarPlacementRepositoryImpl& r) { return r.watchPlacements(); });
      },
      kPlacementsFailure, [this] { retryPlacements(); },
      [this] { arrangement_.setStoredPlacements(*placements_.value); });
  notify();
}

void SidebarController::retrySmartLists() {
  subscribe<std::vector<SmartList>>(
      smartLists_,
      [](LocalDataCore& core) {
        return watchOf<std::vector<SmartList>, SmartListRepositoryImpl>(
            core.smartLists, [](SmartListRepositoryImpl& r) { return r.watchLists(); });
      },
      kSmartListsFailure, [this] { retrySmartLists(); }, [this] { arrangement_.setSmartLists(*smartLists_.value); });
  notify();
}

void SidebarController::watchProgress() {
  // One count over every project's tasks, read again after each commit to
  // tasks: a completion updates its project's pie without a watch per project.
  // Project ids are unique, so the tree's (scoped) projects find their own rows.
  static constexpr const char* kCounts =
      "SELECT project_id, COUNT(*) AS total, "
      "SUM(CASE WHEN status IN ('completed', 'canceled') THEN 1 ELSE 0 END) AS finished "
      "FROM tasks WHERE project_id IS NOT NULL AND deleted_at IS NULL AND archived_at IS NULL GROUP BY project_id";
  const std::weak_ptr<bool> alive = alive_;
  progress_.subscription = facade_.watch<ProgressByProject>(
      [](LocalDataCore& core) {
        auto* database = core.database.get();
        return database->watchQuery<ProgressByProject>(kCounts, [database] {
          ProgressByProject counts;
          for (const auto& row : database->select(kCounts)) {
            counts[row.text("project_id")] = {static_cast<int>(row.integer("finished")),
                                              static_cast<int>(row.integer("total"))};
          }
          return counts;
        });
      },
      [this, alive](std::shared_ptr<const ProgressByProject> value) {
        if (alive.expired()) return;
        progress_.value = std::move(value);
        progress_.loading = false;
        rebuildTree();
        notify();
      },
      [this, alive](std::exception_ptr) {
        if (alive.expired()) return;
        // Unlike the other feeds, no toast and no notify, and the tree is not rebuilt here.
        progress_.failed = true;  // the pies stay empty; the lists still work
      });
}

void SidebarController::rebuildTree() {
  static const std::vector<Area> noAreas;
  std::vector<Project> listed;
  if (projects_.value) {
    // Today is read once per rebuild, so every project is judged against the same day; areas or
    // counts not yet loaded build the tree with empty ones.
    const auto today = today_();
    for (const auto& project : *projects_.value)
      if (sidebarListsProject(project, today)) listed.push_back(project);
  }
  static const ProgressByProject noProgress;
  tree_ = buildSidebarTree(areas_.value ? *areas_.value : noAreas, listed,
                           progress_.value ? *progress_.value : noProgress);
  // Bumped on every rebuild, even when the tree comes out unchanged.
  ++treeVersion_;
}

void SidebarController::moveNode(const TaskWorkspaceMoveIntent& intent, std::function<void(bool)> done) {
  // The intent is resolved against the current tree; an intent it cannot place, or no moveNode
  // writer, ends with done(false) and no write.
  const auto target = resolveTaskWorkspaceTreeMoveTarget(intent, tree_);
  if (!target || !writes_.moveNode) {
    if (done) done(false);
    return;
  }
  writes_.moveNode(*target, std::move(done));
}

void SidebarController::renameNode(const std::string& id, const std::string& title, std::function<void(bool)> done) {
  const auto node = tree_.findNode(id);
  // Blank means only spaces, tabs and newlines, an empty title included; e.g. " \t" is rejected,
  // as is a title equal to the node's current one or an id not in the tree.
  const bool blank = title.find_first_not_of(" \t\n") == std::string::npos;
  if (!node || blank || title == node->title || !writes_.renameNode) {
    if (done) done(false);
    return;
  }
  writes_.renameNode(id, node->kind, title, std::move(done));
}

bool SidebarController::acceptsTaskDrops(SystemList list) {
  // A list accepts drops only when the shared task-list config gives it a movement destination;
  // dropTasksOnList uses the same check.
  return taskMovementDestinationForSystemList(list).has_value();
}

void SidebarController::dropTasksOnList(SystemList list, std::vector<std::string> taskIds,
                                        std::function<void(bool)> done) {
  const auto destination = taskMovementDestinationForSystemList(list);
  if (taskIds.empty() || !destination || !writes_.dropOnList) {
    if (done) done(false);
    return;
  }
  writes_.dropOnList(*destination, std::move(taskIds), std::move(done));
}

void SidebarController::dropTasksOnNode(const TaskWorkspaceTaskDropIntent& intent, std::function<void(bool)> done) {
  // The target node must be in the current tree; the writer gets the intent as given.
  if (intent.taskIds.empty() || !tree_.findNode(intent.nodeId) || !writes_.dropOnNode) {
    if (done) done(false);
    return;
  }
  writes_.dropOnNode(intent, std::move(done));
}

}  // namespace velmo
