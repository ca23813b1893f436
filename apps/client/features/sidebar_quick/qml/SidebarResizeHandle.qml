import QtQuick
import Velmo.Ui
import Velmo.Sidebar

// The rail's 6 px resize strip: the width follows the pointer within 260 to
// 400 and is saved once, when the drag ends or is cancelled.
Item {
    id: handle
    objectName: "sidebar-resize-handle"
    width: 6
    property real lastX: 0

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        // Qt has no one-way resize cursors; the two-way one stands for all three.
        cursorShape: Qt.SizeHorCursor
        onPressed: mouse => {
            handle.lastX = mapToItem(null, mouse.x, 0).x
            Sidebar.beginResize()
        }
        onPositionChanged: mouse => {
            if (!pressed) return
            const x = mapToItem(null, mouse.x, 0).x
            Sidebar.resizeBy(x - handle.lastX)
            handle.lastX = x
        }
        onReleased: Sidebar.endResize()
        onCanceled: Sidebar.endResize()
    }
}
