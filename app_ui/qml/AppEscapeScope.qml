import QtQuick
import Velmo.Ui

// Escape inside this subtree runs `escaped`, while `escapeApplies` (when set)
// answers true; otherwise the key goes on to the views above.
FocusScope {
    id: scope
    property var escapeApplies: null
    property bool autofocus: false
    signal escaped()
    property Item previousFocus: null

    Keys.onEscapePressed: event => {
        const applies = scope.escapeApplies ? scope.escapeApplies() !== false : true
        event.accepted = applies
        if (applies) scope.escaped()
    }
    Component.onCompleted: if (autofocus) {
        previousFocus = scope.Window.activeFocusItem
        Qt.callLater(() => scope.forceActiveFocus())
    }
    Component.onDestruction: if (autofocus && previousFocus) {
        const back = previousFocus
        Qt.callLater(() => { if (back && back.parent) back.forceActiveFocus() })
    }
}
