import QtQuick
import Velmo.Ui

// A header button of the day strip: an icon or a text, enabled with `active`.
Rectangle {
    id: button
    property string label: ""
    property string glyph: ""
    property string text: ""
    property bool active: true
    signal pressed()

    implicitWidth: Math.max(24, content.implicitWidth + 8)
    implicitHeight: 24
    width: implicitWidth; height: 24
    radius: 6
    color: area.containsMouse ? Theme.colors.surfaceHover : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (active) pressed()

    Item {
        id: content
        anchors.centerIn: parent
        implicitWidth: glyphIcon.visible ? 16 : textLabel.implicitWidth
        implicitHeight: 16
        width: implicitWidth; height: implicitHeight
        VectorIcon { id: glyphIcon; visible: button.glyph.length > 0; icon: Icons.glyph(button.glyph); size: 16; color: Theme.colors.textSecondary }
        AppText {
            id: textLabel
            visible: button.glyph.length === 0
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textStyle: Theme.text.labelText
            color: Theme.colors.textSecondary
            Accessible.ignored: true
        }
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: button.active ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: if (button.active) button.pressed()
    }
}
