#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

#include "velmo/app_frame/app_frame.h"
#include "velmo/app_shortcuts/command_actions.h"

namespace velmo {

// The window's commands for QML: the app-wide keys and the frame's actions
// at the root, the pages' CommandScope actions between the focused item and
// the root. A command runs the nearest enabled action from the focused item
// upwards; with none, the key passes on. Editing keys never get here while a
// text field has the focus: the field takes them first.
class AppCommands : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the app")
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  explicit AppCommands(QObject* parent = nullptr);

  // The root scope; the key texts follow the same registry and platform.
  void setRoot(AppKeybindingRegistry registry, Platform platform, ActionTable actions);

  // Runs the command of a key press that nothing below the root took.
  Q_INVOKABLE bool handleKey(int key, int modifiers, QQuickItem* focus);
  // For menu items: whether the command can run from the focused item, and running it.
  Q_INVOKABLE bool canRun(const QString& intent, QQuickItem* focus) const;
  Q_INVOKABLE bool run(const QString& intent, QQuickItem* focus);
  Q_INVOKABLE bool openSmartList(const QString& smartListId, QQuickItem* focus);
  // "Ctrl+Alt+N"; empty for a command without keys.
  Q_INVOKABLE QString shortcutText(const QString& intent) const;
  // After a branch switch: whether the command target should take the focus
  // (nothing focused, the focused item can no longer hold it, or the focus
  // sits above the target). A field the new branch focused keeps it.
  Q_INVOKABLE static bool commandTargetShouldTakeFocus(QQuickItem* target);
  // Whether the item sits in an editable text field.
  Q_INVOKABLE static bool isInTextField(QQuickItem* item);

  int revision() const { return revision_; }

 Q_SIGNALS:
  // The root changed: menus re-read what is enabled and their key texts.
  void changed();

 private:
  bool canRunIntent(const Intent& intent, QQuickItem* focus) const;
  bool runIntent(const Intent& intent, QQuickItem* focus);
  CommandContext contextFor(const Intent& intent, QQuickItem* focus, CommandHandler& fieldHandler) const;

  AppKeybindingRegistry registry_;
  Platform platform_ = Platform::linuxDesktop;
  Keybindings keys_;
  ActionTable actions_;
  int revision_ = 0;
};

// The key press as the key tables name it; none for keys they never bind.
std::optional<KeyCombination> keyCombinationFor(int key, Qt::KeyboardModifiers modifiers);
// Where the window's focus is, seen from the command target.
FocusSnapshot focusSnapshotOf(QQuickItem* target);
// The command named in QML ("newTask", "openToday").
std::optional<Intent> intentNamed(const QString& name);

}  // namespace velmo
