import QtQuick
import Velmo.Ui

// A row's round checkbox: ticked when completed, crossed when canceled.
Item {
    id: box
    property bool completed: false
    property bool canceled: false
    property bool enabled: true
    signal toggled(bool completed)

    implicitWidth: 18
    implicitHeight: 18
    Accessible.role: Accessible.CheckBox
    Accessible.checked: completed || canceled
    Accessible.name: completed ? "Completed" : canceled ? "Canceled" : "Open"

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: box.completed ? Theme.colors.accentPrimary : "transparent"
        border.width: box.completed ? 0 : 1.5
        border.color: box.canceled ? Theme.colors.textTertiary : Theme.colors.borderStrong
    }
    VectorIcon {
        anchors.centerIn: parent
        visible: box.completed || box.canceled
        icon: Icons.glyph(box.canceled ? "x" : "check", 300)
        size: 12
        color: box.completed ? Theme.colors.textOnAccent : Theme.colors.textTertiary
    }
    MouseArea {
        objectName: "task-row-checkbox-area"
        anchors.fill: parent
        anchors.margins: -6
        enabled: box.enabled
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onClicked: box.toggled(!(box.completed || box.canceled))
    }
}
