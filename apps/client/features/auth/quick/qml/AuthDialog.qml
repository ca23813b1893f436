import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// A modal card over the whole window: a dimmed backdrop that takes every
// click (closing the dialog only when `dismissable`), Escape to close.
Item {
    id: dialog
    property string title: ""
    property bool dismissable: true
    property real maximumWidth: 420
    default property alias content: body.data
    signal dismissed()
    visible: false
    z: 1000
    anchors.fill: parent

    // Over the whole window, wherever the dialog was declared.
    function show() {
        const window = dialog.Window.window
        if (window && parent !== window.contentItem) parent = window.contentItem
        visible = true
        forceActiveFocus()
    }
    function hide() { visible = false }

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.32)
        MouseArea {
            anchors.fill: parent
            onClicked: if (dialog.dismissable) dialog.dismissed()
        }
    }
    Rectangle {
        id: card
        width: Math.min(dialog.maximumWidth, dialog.width - 48)
        height: column.height + 48
        anchors.centerIn: parent
        radius: 14
        color: Theme.colors.surfaceRaised
        border.width: 1
        border.color: Theme.colors.borderSubtle
        MouseArea { anchors.fill: parent }
        Column {
            id: column
            x: 24; y: 24
            width: parent.width - 48
            spacing: 14
            AppText {
                visible: dialog.title.length > 0
                width: parent.width
                text: dialog.title
                textStyle: Theme.text.headingMedium
                wrapMode: Text.Wrap
            }
            Item { id: body; width: parent.width; height: childrenRect.height }
        }
    }
    Keys.onEscapePressed: if (dialog.dismissable) dialog.dismissed()
}
