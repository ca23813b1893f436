/*
 * Drives AppFrameController in a real, software-rendered window with a fake shell. The shell
 * records branch switches and navigation in its log. The fixture gives the controller a newTask
 * service, rebuilds it with an empty registry and shows the window before each test.
 */
#include "velmo/app_commands_quick/app_frame_controller.h"

#include <gtest/gtest.h>

#include <QSGRendererInterface>
#include <QTest>

namespace velmo {
namespace {

class Shell final : public AppFrameNavigation {
 public:
  int currentBranch() const override { return branch; }
  void switchToBranch(int index) override { branch = index; }
  std::string currentLocation() const override { return "/inbox"; }
  void go(const std::string& to, const NavigationExtra&) override { log.push_back("go " + to); }
  void openThingsImport() override {}
  int branch = 0;
  std::vector<std::string> log;
};

class AppFrameControllerTest : public ::testing::Test {
 protected:
  AppFrameControllerTest() {
    // Software rendering lets the window be exposed and draw frames without a GPU. It is set
    // before the window is created.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    window = std::make_unique<QQuickWindow>();
    window->resize(300, 200);
    target = new QQuickItem(window->contentItem());
    AppFrameServices services;
    services.navigation = shell;
    services.workspace.newTask = [this] { shell->log.push_back("new task"); };
    controller = std::make_unique<AppFrameController>(std::move(services), window.get());
    controller->rebuild(AppKeybindingRegistry(), {});
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  std::shared_ptr<Shell> shell = std::make_shared<Shell>();
  std::unique_ptr<QQuickWindow> window;
  QQuickItem* target = nullptr;
  std::unique_ptr<AppFrameController> controller;
};

// Starting from settings (branch 1), newTask switches to the workspace at once. The task itself
// waits for the frame drawn after the switch, so the log stays empty until the wait. The test then
// expects Ctrl+1 to reach the shell's go with "/inbox".
TEST_F(AppFrameControllerTest, AWorkspaceCommandFromSettingsRunsOnceTheSwitchIsDrawn) {
  shell->branch = 1;
  EXPECT_TRUE(controller->commands()->run("newTask", nullptr));
  EXPECT_EQ(shell->branch, 0);
  EXPECT_TRUE(shell->log.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shell->log.empty(); }, 2000));
  EXPECT_EQ(shell->log, (std::vector<std::string>{"new task"}));
  EXPECT_TRUE(controller->commands()->handleKey(Qt::Key_1, Qt::ControlModifier, nullptr));
  EXPECT_EQ(shell->log.back(), "go /inbox");
}

// The content item holds the focus and is an ancestor of target, so branchChanged is expected to
// move the focus to target after a frame. showBranch then rejects 2 and accepts 1.
TEST_F(AppFrameControllerTest, TheCommandTargetTakesTheFocusLeftOnTheWindowsRoot) {
  window->contentItem()->forceActiveFocus();
  controller->branchChanged(target);
  EXPECT_TRUE(QTest::qWaitFor([&] { return target->hasActiveFocus(); }, 2000));
  EXPECT_FALSE(controller->showBranch(2));
  EXPECT_TRUE(controller->showBranch(1));
  EXPECT_EQ(shell->branch, 1);
}

}  // namespace
}  // namespace velmo
