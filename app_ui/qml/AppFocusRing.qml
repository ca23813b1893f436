import QtQuick
import Velmo.Ui

// Shows keyboard focus around a control, only while the keyboard is in use:
// a pointer press hides the ring, the next key press shows it again.
Item {
    id: ring
    default property alias content: holder.data
    property bool focused: false
    property real borderRadius: 8
    property bool wash: false
    readonly property bool ringVisible: focused && KitFocusHighlight.keyboardInUse

    implicitWidth: holder.children.length > 0 ? holder.children[0].implicitWidth : 0
    implicitHeight: holder.children.length > 0 ? holder.children[0].implicitHeight : 0

    Rectangle {
        objectName: "app-focus-wash"
        anchors.fill: parent
        radius: ring.borderRadius
        visible: ring.wash
        color: ring.ringVisible ? Theme.colors.surfaceSunken : "transparent"
    }
    Item { id: holder; anchors.fill: parent }
    Rectangle {
        objectName: "app-focus-ring"
        visible: !ring.wash && ring.ringVisible
        anchors.fill: parent
        anchors.margins: -2
        radius: ring.borderRadius + 2
        color: "transparent"
        border.width: 1.5
        border.color: Theme.colors.borderFocus
    }
}
