import QtQuick
import Velmo.Commands

// The window content's command target: it takes the focus when first shown
// (Tab never lands on it) and runs the app's command for any key nothing
// below it took. After a branch switch, restoreCommandFocus() brings the
// focus back here unless the new branch gave it to a field of its own.
FocusScope {
    id: root

    required property AppCommands commands

    focus: true
    activeFocusOnTab: false

    function restoreCommandFocus() {
        if (root.commands.commandTargetShouldTakeFocus(root))
            root.forceActiveFocus()
    }

    Keys.onPressed: (event) => {
        event.accepted = root.commands.handleKey(event.key, event.modifiers, root.Window.activeFocusItem)
    }
}
