import QtQuick
import Velmo.Ui

// The compact text button "Retry" of a held transfer.
Rectangle {
    id: button
    property var glyph
    signal pressed()

    implicitHeight: 28
    implicitWidth: content.implicitWidth + 20
    radius: 6
    color: area.containsMouse ? Theme.colors.surfaceHover : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: "Retry"
    Accessible.onPressAction: pressed()

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 4
        VectorIcon { visible: button.glyph !== undefined; icon: button.glyph; size: 14; anchors.verticalCenter: parent.verticalCenter }
        AppText { text: "Retry"; textStyle: Theme.text.smallTextStrong; color: Theme.colors.textSecondary }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.pressed()
    }
}
