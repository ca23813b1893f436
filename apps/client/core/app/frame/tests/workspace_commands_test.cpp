/*
 * Tests WorkspaceCommands with a Router that records each navigation extra, a Toasts sink that
 * keeps shown titles, and resolver ports that model a small sidebar tree. The cases check where
 * new projects and areas land, the refused child-area case, the width switch between the search
 * palette and the search page, and when the new-section command applies.
 */
#include "velmo/app_frame/workspace_commands.h"

#include <gtest/gtest.h>

#include <map>

namespace velmo {
namespace {

// Keeps the location and the extra of every go, so each case can check the last extra.
class Router final : public AppFrameNavigation {
 public:
  int currentBranch() const override { return 0; }
  void switchToBranch(int) override {}
  std::string currentLocation() const override { return location; }
  void go(const std::string& to, const NavigationExtra& extra) override {
    location = to;
    extras.push_back(extra);
  }
  void openThingsImport() override {}
  std::string location = "/today";
  std::vector<NavigationExtra> extras;
};

// Keeps only toast titles; dismiss does nothing.
class Toasts final : public AppToasts {
 public:
  void show(AppToast toast) override { titles.push_back(toast.title); }
  void dismiss(std::string_view) override {}
  std::vector<std::string> titles;
};

class WorkspaceCommandsTest : public ::testing::Test {
 protected:
  WorkspaceCommandsTest() {
    WorkspaceCommandPorts ports;
    ports.navigation = router;
    ports.feedback = {toasts, std::make_shared<DiscardedDiagnostics>()};
    // A fixed id makes every new page land at .../new-id.
    ports.newId = [] { return std::string("new-id"); };
    // The sidebar tree: project p1 sits in area A; area C is top level, D is C's child.
    ports.projectCreationAreaId = [](const std::optional<std::string>& area, const std::optional<std::string>& project) {
      // An area page wins; on project p1 the project's area A is used; anywhere else there is no
      // area.
      if (area) return area;
      if (project == "p1") return std::optional<std::string>("A");
      return std::optional<std::string>();
    };
    ports.areaCreationParentId =
        [](const std::optional<std::string>& area) -> Result<std::optional<std::string>, TaskValidationFailure> {
      // D is a child area, so creating an area from its page is refused with this message.
      if (area == "D") return std::unexpected(TaskValidationFailure{"Child Areas cannot contain Areas."});
      return area;
    };
    ports.createProjectSection = [this](const std::string& id) { sections.push_back(id); };
    ports.windowWidth = [this] { return width; };
    ports.toggleSearchPalette = [this] { ++palettes; };
    commands = std::make_unique<WorkspaceCommands>(std::move(ports));
  }

  std::shared_ptr<Router> router = std::make_shared<Router>();
  std::shared_ptr<Toasts> toasts = std::make_shared<Toasts>();
  std::vector<std::string> sections;
  // 800 is above the palette threshold until a test lowers it.
  double width = 800;
  int palettes = 0;
  std::unique_ptr<WorkspaceCommands> commands;
};

TEST_F(WorkspaceCommandsTest, NewProjectsAndAreasLandWhereTheLocationSays) {
  struct Case {
    std::string from;
    bool area;
    NavigationExtra extra;
  };
  // A project made from p1 goes to A, from area B to B, and from /today to no area; a new area
  // from /today has no parent, and from top-level C it becomes C's child.
  const std::vector<Case> cases = {
      {"/projects/p1", false, ProjectCreateRequest{"A"}},
      {"/areas/B", false, ProjectCreateRequest{"B"}},
      {"/today", false, ProjectCreateRequest{}},
      {"/today", true, AreaCreateRequest{}},
      {"/areas/C", true, AreaCreateRequest{"C"}},
  };
  for (const auto& c : cases) {
    router->location = c.from;
    c.area ? commands->createArea() : commands->createProject();
    EXPECT_EQ(router->location, c.area ? "/areas/new-id" : "/projects/new-id") << c.from;
    EXPECT_EQ(router->extras.back(), c.extra) << c.from;
  }
  // None of the allowed cases shows a toast.
  EXPECT_TRUE(toasts->titles.empty());

  router->location = "/areas/D";
  // From child area D the command is refused: the location stays and the validation message
  // becomes the toast.
  commands->createArea();
  EXPECT_EQ(router->location, "/areas/D");
  EXPECT_EQ(toasts->titles, (std::vector<std::string>{"Child Areas cannot contain Areas."}));
}

TEST_F(WorkspaceCommandsTest, SearchIsAPaletteFrom600PixelsAndAPageBelow) {
  // Exactly 600 already counts as wide.
  width = 600;
  commands->openSearch();
  EXPECT_EQ(palettes, 1);
  width = 599;
  router->location = "/projects/p1?tab=2";
  commands->openSearch();
  // The whole location is encoded into from, with ? as %3F and = as %3D.
  EXPECT_EQ(router->location, "/search?from=%2Fprojects%2Fp1%3Ftab%3D2");
  // On the search page the same command closes it and returns to the remembered location.
  commands->openSearch();
  EXPECT_EQ(router->location, "/projects/p1?tab=2");
}

TEST_F(WorkspaceCommandsTest, TheNewSectionCommandNeedsAnActiveReadyProject) {
  // Fields are ready, active and deleted in order: only "ready" passes all three, and "done" is
  // inactive.
  const std::map<std::string, ShownProject> projects = {
      {"ready", {true, true, false}}, {"loading", {false, false, false}},
      {"done", {true, false, false}}, {"deleted", {true, true, true}}};
  auto projectOf = [&](const std::string& id) -> std::optional<ShownProject> {
    const auto found = projects.find(id);
    return found == projects.end() ? std::nullopt : std::optional(found->second);
  };
  EXPECT_TRUE(offersNewProjectSection("/projects/ready", projectOf));
  // A missing project and a non-project page offer nothing either.
  for (const char* location : {"/projects/loading", "/projects/done", "/projects/deleted", "/projects/none", "/today"}) {
    EXPECT_FALSE(offersNewProjectSection(location, projectOf)) << location;
  }
  router->location = "/projects/ready";
  commands->createProjectSection();
  router->location = "/today";
  commands->createProjectSection();
  // Only the command run on a project page reached the section controller.
  EXPECT_EQ(sections, (std::vector<std::string>{"ready"}));
}

}  // namespace
}  // namespace velmo
