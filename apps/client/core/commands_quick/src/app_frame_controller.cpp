/*
 * Creates the desktop AppFrame for a Quick window and feeds the frame's callbacks into AppCommands
 * as the root action table. rebuild installs that table again whenever what the frame offers
 * changes. showBranch and branchChanged forward to the frame. Without an afterNextFrame service,
 * work is delayed until the window's next frame swap.
 */
#include "velmo/app_commands_quick/app_frame_controller.h"

namespace velmo {

// Connects the work once to the window's next frameSwapped and asks for an update, so a frame is
// actually drawn. The single-shot connection drops itself after firing. Once the window is gone,
// calls do nothing.
AfterNextFrame afterNextFrameOf(QQuickWindow* window) {
  QPointer<QQuickWindow> target(window);
  return [target](std::function<void()> work) {
    if (!target) return;
    QObject::connect(target, &QQuickWindow::frameSwapped, target, std::move(work),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    target->update();
  };
}

AppFrameController::AppFrameController(AppFrameServices services, QQuickWindow* window, QObject* parent)
    : QObject(parent) {
  if (!services.afterNextFrame) services.afterNextFrame = afterNextFrameOf(window);
  frame_ = AppFrame::create(std::move(services));
}

AppFrameController::~AppFrameController() { frame_->unmount(); }

void AppFrameController::rebuild(const AppKeybindingRegistry& registry, AppFrame::Offered offered) {
  commands_.setRoot(registry, runningPlatform(), rootActionTable(frame_->callbacks(offered)));
}

bool AppFrameController::showBranch(int branch) {
  // Only the workspace and settings values are accepted. Any other int from QML, such as the
  // test's 2, gives false without touching the frame.
  if (branch != static_cast<int>(AppFrameBranch::workspace) && branch != static_cast<int>(AppFrameBranch::settings)) {
    return false;
  }
  return frame_->showBranch(static_cast<AppFrameBranch>(branch));
}

void AppFrameController::branchChanged(QQuickItem* commandRoot) {
  // Both callbacks hold the root through a QPointer. A destroyed root gives the window-less
  // snapshot and no focus call.
  QPointer<QQuickItem> target(commandRoot);
  frame_->branchChanged([target] { return focusSnapshotOf(target); },
                        [target] {
                          if (target) target->forceActiveFocus();
                        });
}

}  // namespace velmo
