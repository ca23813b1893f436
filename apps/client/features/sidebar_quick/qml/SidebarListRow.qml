import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// A built-in or smart list in the sidebar: its icon and title, selected
// when its page shows, a drop target for dragged tasks when the list takes
// them, and a context menu from a secondary click, Shift+F10 or the Menu key.
TaskWorkspaceSidebarRow {
    id: row
    property string rowKey: ""
    property string glyph: "list"
    property var iconRef: Icons.glyph(row.glyph)
    property bool acceptsDrops: false
    property SidebarDropHost dropHost: null
    property var menuEntries: []
    signal tasksDropped(var taskIds)

    objectName: rowKey
    width: parent ? parent.width : implicitWidth
    isDropHighlighted: dropTarget.isHighlighted
    isDragActive: dropTarget.isItemDragActive
    activeFocusOnTab: true
    leading: Component {
        VectorIcon {
            icon: row.iconRef
            size: 16
            color: row.isDropHighlighted ? row.foregroundColor : Theme.colors.textSecondary
        }
    }

    SidebarDropTarget {
        id: dropTarget
        anchors.fill: parent
        host: row.dropHost
        targetId: row.rowKey
        enabled: row.acceptsDrops && row.dropHost !== null
        onDropped: ids => row.tasksDropped(ids)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: row.menuEntries.length > 0
        onReleased: mouse => KitRoutes.showContextMenu(row, row.menuEntries, mouse.x, mouse.y)
    }
    Keys.onPressed: event => {
        const menuKey = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
        if (menuKey && row.menuEntries.length > 0) {
            KitRoutes.showContextMenu(row, row.menuEntries, 0, row.height)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            row.tapped()
            event.accepted = true
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.color: Theme.colors.borderFocus
        border.width: 2
        visible: row.activeFocus && KitFocusHighlight.keyboardInUse
    }
}
