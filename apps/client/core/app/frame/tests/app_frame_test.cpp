/*
 * Tests the location helpers, the Help links and the frame's shortcut callbacks. FakeNavigation
 * writes branch switches and navigations into one log. The fixture holds afterNextFrame work until
 * drawFrame runs it, so a test can check what happens before and after a frame. Key presses go
 * through the real Linux-desktop root keybindings and the action table built from the frame's
 * callbacks.
 */
#include "velmo/app_frame/app_frame.h"

#include <gtest/gtest.h>

#include "velmo/app_frame/help_links.h"
#include "velmo/app_frame/workspace_locations.h"

namespace velmo {
namespace {

// Each case pairs a search URI with where closing it goes; any from that is not a plain app path
// falls back to /inbox.
TEST(WorkspaceLocationsTest, SearchReturnsOnlyToPlainPathsOfTheApp) {
  struct Case {
    std::string uri;
    std::string back;
  };
  // The nested case decodes once to /search?from=%2Ftoday, which is refused as the search page;
  // "%2" is a truncated escape, and an empty from is not rooted at /.
  const std::vector<Case> cases = {
      {"/search", "/inbox"},
      {"/search?from=%2Ftoday", "/today"},
      {"/search?q=x&from=%2Fprojects%2Fp1%3Fy%3D1", "/projects/p1?y=1"},
      {"/search?from=%2Fsearch%3Ffrom%3D%252Ftoday", "/inbox"},
      {"/search?from=today", "/inbox"},
      {"/search?from=https%3A%2F%2Fevil.example", "/inbox"},
      {"/search?from=%2F%2Fevil.example%2Fx", "/inbox"},
      {"/search?from=%2F%5Cevil.example", "/inbox"},
      {"/search?from=%2Ftoday%0A", "/inbox"},
      {"/search?from=%2", "/inbox"},
      {"/search?from=", "/inbox"},
  };
  for (const auto& c : cases) EXPECT_EQ(searchReturnLocation(c.uri), c.back) << c.uri;
  // The round trip keeps the remembered location's query.
  EXPECT_EQ(searchReturnLocation(searchLocationFrom("/areas/a?rename=1")), "/areas/a?rename=1");
}

TEST(WorkspaceLocationsTest, IdsFromSyncNeverChangeTheRoute) {
  // Ids holding /, ?, #, a literal %2F, .. or a non-ASCII character must each stay in one segment
  // and decode back unchanged.
  for (const std::string id : {"0190a3c4-7b1e-7c3d-9f00-1234567890ab", "a/b", "x?tab=1", "y#top", "%2F", "..", "é"}) {
    const auto location = taskListDestination(TaskListIdKind::project, id);
    // With no ? or # and no slash after /projects/, the id cannot leave its segment.
    EXPECT_EQ(location.find_first_of("?#", 0), std::string::npos) << location;
    EXPECT_EQ(location.find('/', std::string("/projects/").size()), std::string::npos) << location;
    EXPECT_EQ(taskListIdAt(location, TaskListIdKind::project), id) << location;
    EXPECT_EQ(taskListIdAt(location, TaskListIdKind::area), std::nullopt);
  }
  EXPECT_EQ(taskListDestination(TaskListIdKind::smartList, "s1"), "/smart-lists/s1");
  // The query is ignored when reading the id.
  EXPECT_EQ(taskListIdAt("/areas/a1?rename=2", TaskListIdKind::area), "a1");
  EXPECT_EQ(taskListIdAt("/areas/a1/extra", TaskListIdKind::area), std::nullopt);
  EXPECT_EQ(taskListIdAt("/areas/", TaskListIdKind::area), std::nullopt);
  EXPECT_EQ(taskListIdAt("/areas/%zz", TaskListIdKind::area), std::nullopt);
}

TEST(HelpLinksTest, OnlySecureWebAddressesAreOfferedOrOpened) {
  // Only the valid Discord address makes it into the menu.
  EXPECT_EQ(helpMenuLinksFor({"https://discord.example/invite", ""}),
            (std::vector<HelpMenuLink>{{"Discord Community", "https://discord.example/invite"}}));
  EXPECT_TRUE(helpMenuLinksFor({"http://discord.example", "file:///etc/passwd"}).empty());
  std::vector<std::string> opened;
  // Records every address the opener receives; returning false checks that the open result is not
  // used.
  auto opener = [&](const std::string& address) {
    opened.push_back(address);
    return false;  // a failure to open is ignored
  };
  // Only the first two pass, because the scheme check ignores case; http, other schemes, a bare
  // scheme, user info, a space and a file path are refused.
  for (const char* address : {"https://reddit.example/r/x", "HTTPS://reddit.example", "http://reddit.example",
                              "javascript:alert(1)", "https://", "https://user@host.example", "https://a b.example",
                              "/usr/bin/xterm", "smb://share"}) {
    openHelpLink(address, opener);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"https://reddit.example/r/x", "HTTPS://reddit.example"}));
}

// The shell and router, and the frames drawn: work for the next frame waits
// until the test draws one.
class FakeNavigation final : public AppFrameNavigation {
 public:
  int currentBranch() const override { return branch; }
  void switchToBranch(int index) override {
    branch = index;
    log.push_back("branch " + std::to_string(index));
  }
  std::string currentLocation() const override { return location; }
  void go(const std::string& to, const NavigationExtra& extra) override {
    location = to;
    lastExtra = extra;
    log.push_back("go " + to);
  }
  void openThingsImport() override {
    // Opening the import moves to its branch, so a second import command finds it already showing.
    branch = kThingsImportBranch;
    log.push_back("things import");
  }

  int branch = 0;
  std::string location = "/inbox";
  NavigationExtra lastExtra;
  std::vector<std::string> log;
};

class AppFrameTest : public ::testing::Test {
 protected:
  AppFrameTest() {
    AppFrameServices services;
    services.navigation = navigation;
    // Work is held here until drawFrame runs it.
    services.afterNextFrame = [this](std::function<void()> work) { nextFrame.push_back(std::move(work)); };
    services.workspace.newTask = [this] { navigation->log.push_back("new task"); };
    services.workspace.createProjectSection = [this] { navigation->log.push_back("new section"); };
    frame = AppFrame::create(std::move(services));
  }

  void drawFrame() {
    // The queue is taken first, so work queued while it runs waits for the next draw.
    auto work = std::exchange(nextFrame, {});
    for (auto& w : work) w();
  }

  // Looks the key up in the real Linux-desktop root table and reports whether an action took it.
  bool press(const RootShortcutCallbacks& callbacks, KeyCombination keys) {
    const auto table = rootKeybindings(AppKeybindingRegistry(), Platform::linuxDesktop);
    const auto actions = rootActionTable(callbacks);
    return dispatchKeys({{&table, &actions}}, keys, {});
  }

  std::shared_ptr<FakeNavigation> navigation = std::make_shared<FakeNavigation>();
  std::vector<std::function<void()>> nextFrame;
  std::shared_ptr<AppFrame> frame;
};

TEST_F(AppFrameTest, AWorkspaceCommandFromSettingsRunsAFrameAfterTheSwitch) {
  const auto callbacks = frame->callbacks({});
  // Branch 1 is the settings branch, as the next test's log shows.
  navigation->branch = 1;
  EXPECT_TRUE(press(callbacks, KeyCombination{"N", true}));
  // Only the switch so far; the new task waits for the frame.
  EXPECT_EQ(navigation->log, (std::vector<std::string>{"branch 0"}));
  drawFrame();
  EXPECT_EQ(navigation->log, (std::vector<std::string>{"branch 0", "new task"}));

  // With the workspace showing, the command runs without queuing anything.
  press(callbacks, KeyCombination{"N", true});  // the workspace shows: at once
  EXPECT_EQ(navigation->log.back(), "new task");
  EXPECT_TRUE(nextFrame.empty());

  navigation->branch = 1;
  press(callbacks, KeyCombination{"N", true});
  // Unmounting before the frame drops the queued command, so the log ends at the switch.
  frame->unmount();
  drawFrame();
  EXPECT_EQ(navigation->log.back(), "branch 0");
}

TEST_F(AppFrameTest, RoutesAndBranchesThatAlreadyShowAreLeftAlone) {
  const auto callbacks = frame->callbacks({});
  // This key leads to the "go /inbox" entry in the log.
  press(callbacks, KeyCombination{"1", true});
  callbacks.onOpenSmartList("a/b");
  callbacks.onOpenSettings();
  callbacks.onOpenSettings();
  callbacks.onImportFromThings();
  callbacks.onImportFromThings();
  // The second settings and import commands add nothing because their branch already shows, and
  // the smart list id comes out encoded.
  EXPECT_EQ(navigation->log,
            (std::vector<std::string>{"go /inbox", "go /smart-lists/a%2Fb", "branch 1", "things import"}));
}

TEST_F(AppFrameTest, TheNewSectionKeyExistsOnlyWhileAnActiveProjectIsReady) {
  // Without projectSection the callback stays empty and the key is not taken.
  EXPECT_FALSE(press(frame->callbacks({}), KeyCombination{"N", true, true}));
  EXPECT_TRUE(press(frame->callbacks({.projectSection = true}), KeyCombination{"N", true, true}));
  EXPECT_EQ(navigation->log, (std::vector<std::string>{"new section"}));
  // The calendar toggle is likewise empty unless offered.
  EXPECT_FALSE(frame->callbacks({}).onToggleCalendarPanel);
}

TEST_F(AppFrameTest, CommandFocusReturnsAfterABranchSwitchUnlessAFieldTookIt) {
  struct Case {
    std::string name;
    FocusSnapshot focus;
    bool takes;
  };
  // The target takes focus in every case except when the new branch's text field holds it.
  const std::vector<Case> cases = {
      {"nothing focused", {false, false, false}, true},
      {"focus on the window root", {true, true, true}, true},
      {"focused item gone", {true, false, false}, true},
      {"a text field of the new branch", {true, true, false}, false},
  };
  for (const auto& c : cases) {
    int focused = 0;
    frame->branchChanged([&] { return c.focus; }, [&] { ++focused; });
    // Nothing happens before the frame is drawn.
    EXPECT_EQ(focused, 0) << c.name;
    drawFrame();
    EXPECT_EQ(focused, c.takes ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace velmo
