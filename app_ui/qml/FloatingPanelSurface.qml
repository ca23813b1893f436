import QtQuick
import Velmo.Ui

// The surface of floating tool panels and the command palette.
Rectangle {
    default property alias content: holder.data
    objectName: "floating-panel-surface"
    radius: 12
    color: Theme.colors.surfaceFloating
    border.width: 1
    border.color: Theme.colors.borderSubtle
    OverlayShadow { radius: 12 }
    Item { id: holder; anchors.fill: parent; anchors.margins: 1; clip: true }
}
