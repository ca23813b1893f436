import QtQuick
import Velmo.Ui

// "Back to App": leaves the settings window or the import flow.
Rectangle {
    id: button
    signal pressed()
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 32
    radius: 8
    readonly property bool active: area.containsMouse || area.pressed
    color: area.pressed ? Theme.colors.surfaceActive : area.containsMouse ? Theme.colors.sidebarHover : "transparent"
    Behavior on color { enabled: !KitRules.reducedMotion; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    Accessible.role: Accessible.Button
    Accessible.name: "Back to App"
    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        VectorIcon { icon: Icons.glyph("arrow-left"); size: 16; color: button.active ? Theme.colors.textPrimary : Theme.colors.textSecondary; anchors.verticalCenter: parent.verticalCenter }
        AppText {
            text: "Back to App"
            textStyle: Theme.text.bodyText
            font.pixelSize: 13
            font.weight: 500
            color: button.active ? Theme.colors.textPrimary : Theme.colors.textSecondary
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; cursorShape: Qt.PointingHandCursor; onClicked: button.pressed() }
}
