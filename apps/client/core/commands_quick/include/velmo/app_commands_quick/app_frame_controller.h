#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "velmo/app_commands_quick/app_commands.h"
#include "velmo/app_frame/app_frame.h"

namespace velmo {

// Runs work after the window's next frame has been drawn; dropped with the window.
AfterNextFrame afterNextFrameOf(QQuickWindow* window);

// The desktop frame for QML: its commands bound to the window's keys
// (`commands`), branch switches and the command focus after them.
class AppFrameController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(velmo::AppCommands* commands READ commands CONSTANT)

 public:
  // `services.afterNextFrame` may be empty: the window's frames are used.
  AppFrameController(AppFrameServices services, QQuickWindow* window, QObject* parent = nullptr);
  ~AppFrameController() override;

  AppCommands* commands() { return &commands_; }

  // Binds the root commands anew: after the registry, the calendar panel's
  // availability or the project page shown changed.
  void rebuild(const AppKeybindingRegistry& registry, AppFrame::Offered offered);

  Q_INVOKABLE bool showBranch(int branch);
  // Call when the shell shows another branch; `commandRoot` is the CommandRoot.
  Q_INVOKABLE void branchChanged(QQuickItem* commandRoot);

 private:
  AppCommands commands_;
  std::shared_ptr<AppFrame> frame_;
};

}  // namespace velmo
