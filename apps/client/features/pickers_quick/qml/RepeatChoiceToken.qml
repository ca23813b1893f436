import QtQuick
import Velmo.Ui

// A compact outlined button showing a choice and a chevron; a press opens
// the list of items below it (at most 260 high), a pick reports its value.
Item {
    id: token
    property string label: ""
    property var items: []        // [{label, value}]
    property string keyPrefix: ""
    readonly property bool open: menu.visible
    signal chosen(var value)

    implicitWidth: face.implicitWidth + 12
    implicitHeight: 28
    z: menu.visible ? 100 : 0

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: area.containsMouse || menu.visible ? Theme.colors.surfaceHover : "transparent"
        border.width: 1
        border.color: Theme.colors.borderDefault
    }
    Row {
        id: face
        anchors.centerIn: parent
        spacing: 4
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: token.label
            textStyle: Theme.text.smallText
            color: Theme.colors.textPrimary
        }
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            icon: Icons.glyph("chevron-down"); size: 14; color: Theme.colors.textSecondary
        }
    }
    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: menu.visible = !menu.visible }
    Accessible.role: Accessible.ComboBox
    Accessible.name: token.label

    Rectangle {
        id: menu
        visible: false
        y: token.height + 4
        width: Math.max(token.width, 120)
        height: Math.min(list.contentHeight + 8, 260)
        radius: 8
        color: Theme.colors.surfaceFloating
        border.width: 1
        border.color: Theme.colors.borderDefault
        OverlayShadow { radius: 8 }
        ListView {
            id: list
            x: 4; y: 4
            width: parent.width - 8
            height: parent.height - 8
            clip: true
            model: token.items
            delegate: Rectangle {
                required property var modelData
                objectName: token.keyPrefix + "-option-" + modelData.value
                width: list.width; height: 28; radius: 6
                color: itemArea.containsMouse ? Theme.colors.surfaceHover : "transparent"
                AppText {
                    x: 8; anchors.verticalCenter: parent.verticalCenter
                    text: modelData.label; textStyle: Theme.text.smallText; color: Theme.colors.textPrimary
                }
                MouseArea {
                    id: itemArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: { menu.visible = false; token.chosen(modelData.value) }
                }
            }
        }
    }
}
