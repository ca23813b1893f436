import QtQuick
import Velmo.Ui

// Title and description of a settings page, with an optional trailing button.
Item {
    id: header
    property string title: ""
    property string description: ""
    property Component trailing: null
    implicitHeight: Math.max(texts.height, trailingLoader.height)
    Column {
        id: texts
        width: header.width - (header.trailing ? 16 + trailingLoader.width : 0)
        AppText { width: parent.width; text: header.title; textStyle: Theme.text.headingMedium; font.pixelSize: 22; font.weight: 600; wrapMode: Text.Wrap }
        Item { width: 1; height: 6 }
        AppText { width: parent.width; text: header.description; textStyle: Theme.text.bodyText; color: Theme.colors.textSecondary; wrapMode: Text.Wrap }
    }
    Loader { id: trailingLoader; anchors.right: parent.right; sourceComponent: header.trailing }
}
