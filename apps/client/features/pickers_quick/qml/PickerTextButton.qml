import QtQuick
import Velmo.Ui

// A small text button of the repeat editors; `filled` marks the chosen one
// of a group.
Rectangle {
    id: button
    property string text: ""
    property bool filled: false
    signal clicked()

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    radius: 6
    color: filled ? Theme.colors.accentSubtle : area.containsMouse ? Theme.colors.surfaceHover : "transparent"
    border.width: filled ? 1 : 0
    border.color: Theme.colors.accentPrimary
    AppText {
        id: label
        anchors.centerIn: parent
        text: button.text
        textStyle: Theme.text.smallText
        color: Theme.colors.textPrimary
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: button.clicked() }
    Accessible.role: Accessible.Button
    Accessible.name: button.text
}
