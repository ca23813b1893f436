#include <gtest/gtest.h>

#include <QSignalSpy>

#include "velmo/app_core/app_pages.h"
#include "velmo/app_core/app_shell_object.h"
#include "velmo/app_core/caught_errors.h"
#include "velmo/app_core/links.h"
#include "velmo/base/manual_scheduler.h"

namespace velmo {
namespace {

struct ShellFixture {
  ManualScheduler scheduler;
  std::function<void(std::optional<StartupFailure>)> databaseDone;
  StartupSequence startup{scheduler, {{"database", "the database to open",
                                       [this](auto done) { databaseDone = std::move(done); }}}};
  AppToasts toasts;
  std::vector<std::string> ran;
  AppShellObject shell{startup, toasts, actions()};

  AppShellObject::WindowActions actions() {
    AppShellObject::WindowActions a;
    a.close = [this] { ran.push_back("close"); };
    a.quit = [this](int status) { ran.push_back("quit " + std::to_string(status)); };
    a.runIntent = [this](const std::string& intent) { ran.push_back(intent); };
    return a;
  }
};

TEST(AppShellObject, FollowsStartUpFromSpinnerToFailure) {
  ShellFixture f;
  QSignalSpy changes(&f.shell, &AppShellObject::startupChanged);
  f.startup.start();
  f.scheduler.runPending();
  EXPECT_EQ(f.shell.startupPhase(), "running");
  f.scheduler.advanceBy(StartupSequence::kSlowStepLimit);
  EXPECT_EQ(f.shell.startupWaitingFor(), "the database to open");
  f.databaseDone(StartupFailure{"file is not a database", false});
  EXPECT_EQ(f.shell.startupPhase(), "failed");
  EXPECT_EQ(f.shell.failureReason(), "file is not a database");
  EXPECT_FALSE(f.shell.failureRetryable());
  EXPECT_GE(changes.count(), 3);
  f.shell.quit(1);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"quit 1"}));
}

TEST(AppShellObject, AToastsActionStillRunsAfterTheHostDismissedIt) {
  ShellFixture f;
  int details = 0;
  f.toasts.show(AppToast{.id = "sync.change-refused",
                         .tone = AppToastTone::warning,
                         .title = "A change couldn't be saved",
                         .action = AppToastAction{"Details", [&] { ++details; }},
                         .duration = std::chrono::seconds(5)});
  ASSERT_EQ(f.shell.toasts().size(), 1);
  const auto shown = f.shell.toasts().front().toMap();
  EXPECT_EQ(shown["tone"], "warning");
  EXPECT_EQ(shown["actionLabel"], "Details");
  EXPECT_EQ(shown["durationMs"], 5000);
  f.shell.dismissToast("sync.change-refused");  // the host dismisses first, then runs the action
  EXPECT_TRUE(f.shell.toasts().isEmpty());
  f.shell.runToastAction("sync.change-refused");
  EXPECT_EQ(details, 1);
}

TEST(AppShellObject, MenuItemsRunTheirKindAndDisabledIntentsDoNothing) {
  ShellFixture f;
  AppMenuInputs inputs;
  inputs.isEnabled = [](const std::string& intent) { return intent == "NewTaskIntent"; };
  AppMenuBarModel menus(inputs);
  f.shell.attachMenus(menus);
  ASSERT_EQ(f.shell.menus().size(), 7);
  f.shell.triggerMenuItem(1, 0);  // File > New Task
  f.shell.triggerMenuItem(1, 1);  // File > New Project, disabled
  f.shell.triggerMenuItem(5, 2);  // Window > Close
  f.shell.triggerMenuItem(0, 2);  // Velmo > Quit
  f.shell.triggerMenuItem(9, 0);
  EXPECT_EQ(f.ran, (std::vector<std::string>{"NewTaskIntent", "close", "quit 0"}));
}

TEST(AppPages, AnUnbuiltPageIsReportedOncePerName) {
  std::vector<CaughtError> reports;
  setCaughtErrorSink([&](const CaughtError& e) { reports.push_back(e); });
  AppPages pages;
  pages.reportMissing("TagResultsPage");
  pages.reportMissing("TagResultsPage");
  pages.reportMissing("AuthPage");
  setCaughtErrorSink({});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].message, "Page not built: TagResultsPage");

  EXPECT_TRUE(pages.source("NotRegisteredPage").isEmpty());
  registerAppPage("RegisteredPage", QUrl("qrc:/x/RegisteredPage.qml"));
  EXPECT_EQ(pages.source("RegisteredPage"), QUrl("qrc:/x/RegisteredPage.qml"));
}

TEST(Links, OnlyHttpsAndMailtoLeaveTheApp) {
  struct Case {
    const char* address;
    bool allowHttp;
    bool opens;
  };
  const Case cases[] = {
      {"https://velmo.example/help", false, true},  {"mailto:help@velmo.example", false, true},
      {"http://velmo.example", false, false},       {"http://velmo.example", true, true},
      {"file:///etc/passwd", true, false},          {"velmo://auth/callback", false, false},
      {"javascript:alert(1)", true, false},         {"https://", false, false},
      {"", false, false},                           {"ftp://velmo.example", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableOutsideLink(c.address, c.allowHttp), c.opens) << c.address;
}

}  // namespace
}  // namespace velmo
