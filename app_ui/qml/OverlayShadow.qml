import QtQuick
import Velmo.Ui

// The two-layer shadow of menus, popovers and floating panels, by the theme's
// brightness, drawn behind a rounded panel of the parent's size.
Item {
    id: shadow
    property real radius: 12
    anchors.fill: parent
    z: -1

    Rectangle {
        x: 0; y: 1; width: parent.width; height: parent.height
        radius: shadow.radius
        color: "transparent"
        border.width: 3
        border.color: Theme.dark ? "#66000000" : "#1A000000"
        opacity: 0.6
    }
    Rectangle {
        x: 2; y: 4; width: parent.width - 4; height: parent.height - 2
        radius: shadow.radius
        color: Theme.dark ? "#4D000000" : "#14000000"
    }
}
