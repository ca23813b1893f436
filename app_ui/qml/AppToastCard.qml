import QtQuick
import Velmo.Ui

// One toast: tone icon, title, message, action and dismiss button, counting
// down the toast's duration while not paused. `timedOut` asks for dismissal
// (at the end of the countdown, on the dismiss button, and before the action).
Rectangle {
    id: card
    property var toast: ({})
    property bool paused: false
    signal timedOut()

    readonly property var toneIcon: ({ info: ["info", Theme.colors.info],
                                       success: ["check-circle-2", Theme.colors.success],
                                       warning: ["alert-triangle", Theme.colors.warning],
                                       error: ["alert-circle", Theme.colors.danger] })[toast.tone || "info"]

    implicitHeight: body.implicitHeight + 24
    height: implicitHeight
    radius: 8
    color: Theme.colors.surfaceFloating
    border.width: 1
    border.color: Theme.colors.borderSubtle

    Accessible.role: Accessible.AlertMessage
    Accessible.name: (toast.title || "") + (toast.message ? ". " + toast.message : "")

    OverlayShadow { radius: 8 }

    ToastCountdownTimer {
        id: countdown
        durationMs: card.toast.durationMs || 0
        paused: card.paused
        onTimedOut: card.timedOut()
    }
    // Another toast object (also the same id shown again) starts over.
    onToastChanged: { countdown.durationMs = toast.durationMs || 0; countdown.restart() }
    Component.onDestruction: countdown.cancel()
    readonly property alias countdown: countdown

    // The toast goes first, then its action runs.
    function runAction() {
        const action = card.toast.action
        card.timedOut()
        if (action) action()
    }

    VectorIcon {
        x: 14; y: 15
        icon: Icons.glyph(card.toneIcon[0]); size: 16; color: card.toneIcon[1]
    }

    Column {
        id: body
        x: 14 + 16 + 10; y: 12
        width: card.width - x - 4 - 24 - 8
        AppText {
            width: parent.width
            text: card.toast.title || ""
            textStyle: Theme.text.smallTextStrong
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: card.toast.message ? 2 : 0 }
        AppText {
            visible: !!card.toast.message
            width: parent.width
            text: card.toast.message || ""
            textStyle: Theme.text.smallText
            color: Theme.colors.textSecondary
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: card.toast.actionLabel ? 8 : 0 }
        Rectangle {
            id: actionButton
            objectName: "velmo-toast-action"
            visible: !!card.toast.actionLabel
            width: actionText.implicitWidth + 24
            height: Math.max(28, actionText.implicitHeight + 8)
            radius: height / 2
            color: "transparent"
            border.width: 1
            border.color: actionArea.active ? Theme.colors.borderStrong : Theme.colors.borderDefault
            activeFocusOnTab: visible
            Keys.onSpacePressed: card.runAction()
            Keys.onReturnPressed: card.runAction()
            Accessible.role: Accessible.Button
            Accessible.name: actionText.text
            Accessible.onPressAction: card.runAction()
            AppText {
                id: actionText
                anchors.centerIn: parent
                text: card.toast.actionLabel || ""
                textStyle: Theme.text.smallText
                color: actionArea.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
            }
            MouseArea {
                id: actionArea
                anchors.fill: parent
                hoverEnabled: true
                // Hovered, focused or pressed.
                readonly property bool active: containsMouse || pressed || actionButton.activeFocus
                cursorShape: Qt.PointingHandCursor
                onClicked: card.runAction()
            }
        }
    }

    Rectangle {
        id: dismissButton
        objectName: "velmo-toast-dismiss"
        x: card.width - 8 - 24; y: 12
        width: 24; height: 24
        radius: 6
        color: dismissArea.active ? Theme.colors.surfaceHover : "transparent"
        activeFocusOnTab: true
        Keys.onSpacePressed: card.timedOut()
        Keys.onReturnPressed: card.timedOut()
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss"
        Accessible.onPressAction: card.timedOut()
        VectorIcon {
            anchors.centerIn: parent
            icon: Icons.glyph("x"); size: 14
            color: dismissArea.active ? Theme.colors.textPrimary : Theme.colors.textTertiary
        }
        MouseArea {
            id: dismissArea
            anchors.fill: parent
            hoverEnabled: true
            readonly property bool active: containsMouse || pressed || dismissButton.activeFocus
            onClicked: card.timedOut()
        }
    }
}
