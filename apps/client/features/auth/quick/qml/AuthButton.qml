import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// The sign-in screens' full-width buttons: "primary" (filled accent),
// "secondary" (outlined), "google" and "danger". Busy shows the spinner; a
// busy primary button ignores presses. Without `pressable` it is disabled.
Rectangle {
    id: button
    property string label: ""
    property string kind: "primary"
    property bool busy: false
    property bool pressable: true
    property bool lastUsed: false
    signal clicked()
    readonly property bool filled: kind !== "secondary"
    readonly property bool canPress: pressable && !(busy && kind === "primary")
    width: parent ? parent.width : 300
    height: 40
    radius: 8
    activeFocusOnTab: pressable
    opacity: pressable || busy ? 1 : 0.5
    color: kind === "primary" ? (area.pressed ? Qt.darker(Theme.colors.accentPrimary, 1.15) : area.containsMouse ? Qt.darker(Theme.colors.accentPrimary, 1.07) : Theme.colors.accentPrimary)
         : kind === "danger" ? (area.containsMouse ? Qt.darker(Theme.colors.danger, 1.08) : Theme.colors.danger)
         : kind === "google" ? (area.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surfaceRaised)
         : (area.containsMouse ? Theme.colors.surfaceHover : "transparent")
    border.width: filled && kind !== "google" ? 0 : 1
    border.color: activeFocus ? Theme.colors.borderFocus : Theme.colors.borderDefault
    readonly property color foreground: kind === "primary" || kind === "danger" ? Theme.colors.textOnAccent : Theme.colors.textPrimary
    Accessible.role: Accessible.Button
    Accessible.name: label
    Row {
        anchors.centerIn: parent
        spacing: 8
        visible: !button.busy
        Image {
            visible: button.kind === "google"
            anchors.verticalCenter: parent.verticalCenter
            source: "qrc:/qt/qml/Velmo/Features/Auth/google.svg"
            sourceSize: Qt.size(18, 18)
            width: 18; height: 18
            Accessible.ignored: true
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.label
            textStyle: Theme.text.bodyTextStrong
            color: button.foreground
        }
        AppText {
            objectName: "auth-last-used-tag"
            visible: button.lastUsed
            anchors.verticalCenter: parent.verticalCenter
            text: "Last used"
            textStyle: Theme.text.smallText
            color: Theme.colors.textTertiary
        }
    }
    AuthSpinner {
        anchors.centerIn: parent
        visible: button.busy
        color: button.foreground
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.canPress
        onClicked: button.clicked()
    }
    Keys.onReturnPressed: if (canPress) clicked()
    Keys.onSpacePressed: if (canPress) clicked()
}
