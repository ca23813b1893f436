/*
 * Integration tests for SidebarController over a real local data core in in-memory SQLite. Two
 * ManualSchedulers stand for the storage and UI threads, and settle runs both until no work
 * remains. onCore runs a job on the core and returns its value, and ShownToasts records the toasts
 * shown. The tests cover a live tree, project progress, date filtering, checked moves, renames,
 * placement writes, task drops, load failures with Try again, and a database with no account.
 */
#include <gtest/gtest.h>

#include "velmo/base/manual_scheduler.h"
#include "velmo/sidebar/sidebar_controller.h"
#include "velmo/sidebar/sidebar_storage_writes.h"

namespace velmo {
namespace {

constexpr const char* kScope = "user-1";
// A fixed day, so the controller's today and the repository clocks agree.
const CalendarDay kToday = std::chrono::year{2026} / 1 / 31;

class ShownToasts final : public AppToasts {
 public:
  // Showing a toast with an existing id replaces it, and announced counts every show, replacements
  // included.
  void show(AppToast toast) override {
    std::erase_if(shown, [&](const AppToast& t) { return t.id == toast.id; });
    shown.push_back(std::move(toast));
    ++announced;
  }
  void dismiss(std::string_view id) override {
    std::erase_if(shown, [&](const AppToast& t) { return t.id == id; });
  }
  const AppToast* find(const std::string& id) const {
    for (const auto& t : shown)
      if (t.id == id) return &t;
    return nullptr;
  }
  std::vector<AppToast> shown;
  int announced = 0;
};

RepositoryClocks clocks() {
  // Both clocks read 09:00 on kToday; the second gives it as a local date-time.
  const Instant now = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};
  return RepositoryClocks{[now] { return now; },
                          [now] { return LocalDateTime{std::chrono::floor<std::chrono::seconds>(now).time_since_epoch()}; }};
}

// The sidebar over a real data core on `:memory:`, with storage and UI turns
// the test runs by hand.
class SidebarControllerTest : public ::testing::Test {
 protected:
  explicit SidebarControllerTest(bool withAccount = true)
      : facade(storage, ui, [withAccount, this]() -> std::unique_ptr<LocalDataCore> {
          // With an account the core is opened with a task scope; without one, a bare database is
          // opened and given to the core with no scope.
          if (withAccount) return openLocalDataCore(":memory:", storage, LocalTaskScope{kScope, kScope}, clocks());
          auto database = std::make_unique<LocalDatabase>(SqliteConnection::open(":memory:"), clocks().utc);
          database->open();
          return openLocalDataCore(std::move(database), storage);
        }) {
    // Runs the core's opening work, so tests start on a ready store.
    settle();
  }

  void makeController() {
    controller = std::make_unique<SidebarController>(
        facade, [] { return kToday; }, toasts,
        sidebarStorageWrites(facade, WorkspaceFeedback{toasts, std::make_shared<DiscardedDiagnostics>()}, nullptr,
                             [this] { ++expanded; }, [] { return true; }),
        [this] { ++changes; });
    settle();
  }

  void settle() {
    // A storage job answers on the UI queue, which may post more storage work, so both queues are
    // drained until they are both empty.
    while (storage.hasPendingWork() || ui.hasPendingWork()) {
      storage.runPending();
      ui.runPending();
    }
  }

  template <class Job>
  auto onCore(Job job) {
    using R = std::invoke_result_t<Job, LocalDataCore&>;
    std::optional<R> out;
    // Runs the job on the storage scheduler and stores its value when the job succeeds, then
    // settles so the answer has arrived before returning.
    facade.run(std::move(job), std::function<void(std::expected<R, std::exception_ptr>)>(
                                  [&](std::expected<R, std::exception_ptr> r) {
                                    if (r) out.emplace(std::move(*r));
                                  }));
    settle();
    return std::move(*out);
  }

  std::string area(const std::string& title, std::optional<std::string> parent = std::nullopt) {
    return onCore([=](LocalDataCore& core) {
      return (parent ? core.areas->createChildArea(*parent, title) : core.areas->createRootArea(title))->id;
    });
  }
  std::string project(const std::string& title, std::optional<std::string> areaId = std::nullopt) {
    return onCore([=](LocalDataCore& core) { return core.projects->createProject(title, areaId)->id; });
  }

  std::vector<std::string> treeTitles() const {
    std::vector<std::string> titles;
    // A std::function so the lambda can call itself; each level of depth adds two spaces before
    // the title.
    std::function<void(const std::vector<TaskWorkspaceTreeNodePtr>&, int)> walk = [&](const auto& nodes, int depth) {
      for (const auto& node : nodes) {
        titles.push_back(std::string(static_cast<std::size_t>(depth) * 2, ' ') + node->title);
        walk(node->children, depth + 1);
      }
    };
    walk(controller->tree().roots, 0);
    return titles;
  }

  ManualScheduler storage;
  ManualScheduler ui;
  StorageFacade<LocalDataCore> facade;
  std::shared_ptr<ShownToasts> toasts = std::make_shared<ShownToasts>();
  std::unique_ptr<SidebarController> controller;
  int expanded = 0;
  int changes = 0;
};

TEST_F(SidebarControllerTest, TreeFollowsTheStoredAreasAndProjectsLive) {
  const auto work = area("Work");
  area("Clients", work);
  project("Loose");
  makeController();
  // The loose project comes first, then the area with its child area indented.
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Loose", "Work", "  Clients"}));

  // Index 1 is Work, because loose projects come first.
  const auto clients = controller->tree().roots[1]->children[0]->id;
  project("Acme", clients);
  project("Plan", work);
  settle();
  // Data written after the controller exists shows up once the queues settle, without rebuilding
  // the controller.
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Loose", "Work", "  Clients", "    Acme", "  Plan"}));
  EXPECT_TRUE(controller->hasTree());
}

TEST_F(SidebarControllerTest, ACompletedTaskShowsInItsProjectsProgress) {
  const auto plan = project("Plan");
  const auto other = project("Other");
  std::vector<std::string> ids;
  for (const char* title : {"One", "Two", "Three"}) {
    ids.push_back(onCore([&](LocalDataCore& core) {
      return core.tasks->createTaskWithReceipt({.title = title, .placement = TaskCreateProjectPlacement{plan}})->tasks.front().id;
    }));
  }
  makeController();
  const auto progressOf = [&](const std::string& id) { return controller->tree().findNode(id)->projectProgress; };
  // The progress of Plan reads 0 of 3 with no task done, and Other, which has no tasks, reads 0 of
  // 0.
  EXPECT_EQ(progressOf(plan), (TaskWorkspaceProjectProgress{0, 3}));
  EXPECT_EQ(progressOf(other), (TaskWorkspaceProjectProgress{0, 0}));
  onCore([&](LocalDataCore& core) { return core.tasks->completeTasks({ids[0]}).has_value(); });
  EXPECT_EQ(progressOf(plan), (TaskWorkspaceProjectProgress{1, 3}));
}

TEST_F(SidebarControllerTest, SomedayAndLaterProjectsStayOutOfTheTree) {
  const auto later = project("Later");
  const auto someday = project("Someday");
  project("Now");
  onCore([&](LocalDataCore& core) {
    // A date one day after today keeps Later out of the tree, and a someday when keeps Someday
    // out.
    core.projects->updateProjectWhen(later, TaskWhenValue{TaskWhenDate{std::chrono::year_month_day{std::chrono::sys_days{kToday} + std::chrono::days{1}}}});
    return core.projects->updateProjectWhen(someday, TaskWhenValue{TaskWhenSomeday{}}).has_value();
  });
  makeController();
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Now"}));
}

TEST_F(SidebarControllerTest, ATreeMoveIsCheckedAndWrittenToTheStore) {
  const auto work = area("Work");
  const auto loose = project("Loose");
  makeController();
  bool ok = false;
  // Moves Loose into Work at index 0; the answer arrives only after the storage turn settles.
  controller->moveNode({loose, work, 0}, [&](bool result) { ok = result; });
  settle();
  EXPECT_TRUE(ok);
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Work", "  Loose"}));

  // A project never goes inside a project: refused before any write.
  const auto other = project("Other");
  settle();
  std::optional<bool> refused;
  // Moving an area into a project is answered false at once, with no settle, because no write
  // starts.
  controller->moveNode({work, other, 0}, [&](bool result) { refused = result; });
  EXPECT_EQ(refused, false);
}

TEST_F(SidebarControllerTest, RenamesWriteTheStoreAndBlankTitlesWriteNothing) {
  const auto work = area("Work");
  makeController();
  std::optional<bool> blank;
  // A whitespace-only title is refused at once without a storage turn.
  controller->renameNode(work, "  ", [&](bool ok) { blank = ok; });
  EXPECT_EQ(blank, false);
  bool ok = false;
  controller->renameNode(work, "Office", [&](bool result) { ok = result; });
  settle();
  EXPECT_TRUE(ok);
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Office"}));
}

TEST_F(SidebarControllerTest, PlacementWritesShowAtOnceAndLandInStorage) {
  makeController();
  // Toggling Today hides it; the layout changes before storage has run.
  controller->arrangement().place(sidebarLayoutToggle(controller->layout(), SystemTaskListSidebarKey{SystemTaskListId::today}));
  EXPECT_EQ(controller->layout().shownSystemLists, (std::vector{*systemListAt(3)}));
  settle();
  EXPECT_TRUE(controller->arrangement().pending().empty());
  EXPECT_EQ(controller->layout().shownSystemLists, (std::vector{*systemListAt(3)}));
  // After the write settles nothing is pending, and the toggled list leads the hidden lists, since
  // toggling hides into the first place.
  EXPECT_EQ(controller->layout().hiddenSystemLists.front(), *systemListAt(1));
}

TEST_F(SidebarControllerTest, TasksDroppedOnAChildAreaLandInIt) {
  const auto work = area("Work");
  const auto clients = area("Clients", work);
  const auto taskId = onCore([](LocalDataCore& core) {
    return core.tasks->createTaskWithReceipt({.title = "Call", .placement = TaskCreateInboxPlacement{}})->tasks.front().id;
  });
  makeController();
  bool ok = false;
  // A child-area node counts as an area destination, so the task's area becomes the child area.
  controller->dropTasksOnNode({clients, TaskWorkspaceNodeKind::childArea, {taskId}}, [&](bool r) { ok = r; });
  settle();
  EXPECT_TRUE(ok);
  EXPECT_EQ(onCore([&](LocalDataCore& core) { return (*core.tasks->readTaskById(taskId))->areaId; }), clients);
}

TEST_F(SidebarControllerTest, LoadFailuresShowInlineAndAsToastsWithTryAgain) {
  project("Loose");
  // Areas that cannot be read: the table is gone.
  onCore([](LocalDataCore& core) {
    // Dropping the table makes area reads fail while project reads keep working.
    core.database->execute("DROP TABLE areas");
    return true;
  });
  makeController();
  EXPECT_TRUE(controller->areas().failed);
  EXPECT_FALSE(controller->projects().failed);
  const auto* toast = toasts->find("sidebar.areas");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->title, "Unable to load areas");
  ASSERT_TRUE(toast->action);
  EXPECT_EQ(toast->action->label, "Try again");
  // The rest goes on: the projects show.
  EXPECT_EQ(treeTitles(), (std::vector<std::string>{"Loose"}));

  const int before = toasts->announced;
  const auto retry = toast->action->callback;
  retry();
  EXPECT_TRUE(controller->areas().loading);
  // Try again marks areas as loading without announcing a new toast.
  EXPECT_EQ(toasts->announced, before);  // nothing new while it reloads
  settle();
  // The table is still gone, so the reload fails and its toast is announced again.
  EXPECT_EQ(toasts->announced, before + 1);  // the failed reload announces again
  EXPECT_FALSE(controller->areas().loading);
}

class SidebarWithoutAccountTest : public SidebarControllerTest {
 protected:
  // Builds the fixture on a database opened without a task scope.
  SidebarWithoutAccountTest() : SidebarControllerTest(false) {}
};

TEST_F(SidebarWithoutAccountTest, WithoutAnAccountNothingFailsAndTheDefaultsShow) {
  makeController();
  EXPECT_FALSE(controller->projects().failed);
  // Without an account the controller waits instead of failing, shows no toasts and keeps the
  // default layout.
  EXPECT_TRUE(controller->waitingForAccount());
  EXPECT_TRUE(toasts->shown.empty());
  EXPECT_EQ(controller->layout().shownSystemLists, (std::vector{*systemListAt(1), *systemListAt(3)}));
}

}  // namespace
}  // namespace velmo
