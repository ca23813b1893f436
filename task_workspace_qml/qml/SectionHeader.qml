import QtQuick
import Velmo.Ui

// A section's header row: its title across the width, on the active surface
// while the keyboard cursor is on it.
Item {
    id: root

    property string title: ""
    property bool isCursor: false

    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: root.isCursor ? Theme.colors.surfaceActive : "transparent"
    }
    AppText {
        anchors.fill: parent
        anchors.leftMargin: 8
        verticalAlignment: Text.AlignVCenter
        text: root.title
        elide: Text.ElideRight
        textStyle: Theme.text.bodyTextStrong
    }
}
