import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// A compact text button; underlined while hovered, or always when asked.
Item {
    id: link
    property string label: ""
    property color tint: Theme.colors.textSecondary
    property bool underlined: false
    property bool pressable: true
    signal clicked()
    implicitWidth: text.implicitWidth
    implicitHeight: text.implicitHeight + 4
    activeFocusOnTab: pressable
    Accessible.role: Accessible.Link
    Accessible.name: label
    AppText {
        id: text
        anchors.verticalCenter: parent.verticalCenter
        text: link.label
        textStyle: Theme.text.bodyText
        color: !link.pressable ? Theme.colors.textFaint : area.containsMouse ? Theme.colors.textPrimary : link.tint
        font.underline: link.underlined || (area.containsMouse && link.pressable)
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        enabled: link.pressable
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
    Keys.onReturnPressed: if (pressable) clicked()
}
