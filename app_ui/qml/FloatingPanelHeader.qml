import QtQuick
import Velmo.Ui

// Title, optional subtitle and actions at the top of a floating panel.
Item {
    id: header
    property string title: ""
    property string subtitle: ""
    default property alias actions: actionRow.data
    readonly property bool hasActions: actionRow.children.length > 0

    implicitHeight: column.implicitHeight + 14 + 6
    implicitWidth: 320

    Column {
        id: column
        x: 16; y: 14
        width: header.width - 16 - (header.hasActions ? 12 : 16)
        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, actionRow.height)
            AppText {
                id: titleText
                width: parent.width - actionRow.width
                text: header.title
                textStyle: Theme.text.leadTextStrong
                font.pixelSize: 16
                font.weight: 600
                Accessible.role: Accessible.Heading
            }
            Row { id: actionRow; anchors.right: parent.right; spacing: 4 }
        }
        Item { width: 1; height: header.subtitle.length > 0 ? 2 : 0 }
        AppText {
            visible: header.subtitle.length > 0
            width: parent.width
            text: header.subtitle
            textStyle: Theme.text.smallText
            color: Theme.colors.textTertiary
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: header.subtitle.length > 0 ? 6 : 0 }
    }
}
