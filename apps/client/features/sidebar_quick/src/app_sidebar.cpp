/*
 * Starts the app's sidebar: registers its two QML pages, turns start-up's plain toast and error
 * callbacks into the workspace feedback ports, and builds a SidebarObject from the rest of the
 * start fields. The object is installed as QML's Sidebar at once and uninstalls itself when
 * destroyed, so from then on QML gets the detached instance.
 */
#include "velmo/sidebar_quick/app_sidebar.h"

#include <QUrl>

#include "velmo/app_core/app_pages.h"
#include "velmo/sidebar_quick/sidebar_object.h"

namespace velmo {
namespace {

// The undo service's toast port over the window's toast list.
class WindowToastPort final : public AppToasts {
 public:
  WindowToastPort(std::function<void(SidebarToastFields)> show, std::function<void(const std::string&)> dismiss)
      : show_(std::move(show)), dismiss_(std::move(dismiss)) {}
  // The error tone becomes the error flag; the action's label and callback are copied only when
  // the toast has an action, else both stay empty. Without a show callback, toasts are dropped.
  void show(AppToast toast) override {
    if (!show_) return;
    SidebarToastFields fields{toast.id, toast.tone == AppToastTone::error, toast.title, toast.message, {}, {},
                              toast.duration};
    if (toast.action) {
      fields.actionLabel = toast.action->label;
      fields.action = toast.action->callback;
    }
    show_(std::move(fields));
  }
  void dismiss(std::string_view id) override {
    if (dismiss_) dismiss_(std::string(id));
  }

 private:
  std::function<void(SidebarToastFields)> show_;
  std::function<void(const std::string&)> dismiss_;
};

class ReportingDiagnostics final : public WorkspaceDiagnostics {
 public:
  explicit ReportingDiagnostics(std::function<void(std::exception_ptr, const std::string&)> report)
      : report_(std::move(report)) {}
  // Breadcrumbs are dropped; only caught errors reach start-up's report callback, and only when
  // one was given.
  void breadcrumb(const std::string&, const std::string&, const BreadcrumbData&) override {}
  void reportCaughtError(std::exception_ptr error, const std::string& reason) override {
    if (report_) report_(error, reason);
  }

 private:
  std::function<void(std::exception_ptr, const std::string&)> report_;
};

// Uninstalls itself when it goes.
class InstalledSidebar final : public SidebarObject {
 public:
  using SidebarObject::SidebarObject;
  // Clears the installed pointer before the base destructor runs.
  ~InstalledSidebar() override { install(nullptr); }
};

}  // namespace

std::unique_ptr<QObject> startAppSidebar(AppSidebarStart start) {
  registerAppPage(QStringLiteral("WorkspaceSidebar"), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Sidebar/WorkspaceSidebar.qml")));
  registerAppPage(QStringLiteral("SidebarToggle"), QUrl(QStringLiteral("qrc:/qt/qml/Velmo/Sidebar/SidebarToggleButton.qml")));
  SidebarObjectInputs inputs;
  inputs.facade = start.facade;
  inputs.scheduler = start.scheduler;
  inputs.router = start.router;
  inputs.preferences = start.preferences;
  inputs.feedback = WorkspaceFeedback{std::make_shared<WindowToastPort>(start.showToast, start.dismissToast),
                                      std::make_shared<ReportingDiagnostics>(start.reportError)};
  inputs.undo = std::move(start.undo);
  inputs.today = std::move(start.today);
  inputs.runIntent = std::move(start.runIntent);
  inputs.sync = std::move(start.sync);
  // The caller owns the returned object, which stays QML's Sidebar until it is destroyed.
  auto sidebar = std::make_unique<InstalledSidebar>(std::move(inputs));
  SidebarObject::install(sidebar.get());
  return sidebar;
}

}  // namespace velmo
