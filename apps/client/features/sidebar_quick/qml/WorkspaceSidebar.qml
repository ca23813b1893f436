import QtQuick
import QtQuick.Controls.Basic as Controls
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// The sidebar beside the workspace's pages. From 600 px on it is a rail at
// the stored width (260 to 400) that the 6 px handle resizes and Ctrl+\ or
// the toggle hides and shows with a 350 ms spring; below, a 260 px drawer
// opened from a small app bar. Outside the workspace it takes no room.
Item {
    id: root
    objectName: "workspace-sidebar"
    property DragDropController dragController: null
    readonly property alias drawer: drawer
    readonly property bool wide: !Window.window || Sidebar.usesWideLayout(Window.window.width)
    readonly property bool shown: Sidebar.inWorkspace
    readonly property var frame: Sidebar.revealFrame(reveal)
    property real reveal: Sidebar.sidebarVisible ? 1 : 0

    Behavior on reveal {
        enabled: !KitRules.reducedMotion
        NumberAnimation { duration: 350; easing.type: Easing.OutCubic }
    }

    width: !shown ? 0 : wide ? Sidebar.railWidth * frame.widthFactor : 0
    clip: true

    Item {
        id: rail
        objectName: "sidebar-rail"
        visible: root.shown && root.wide
        width: Sidebar.railWidth
        height: parent.height
        AppSidebar {
            id: railSidebar
            width: parent.width
            height: parent.height
            x: root.frame.offsetX
            opacity: root.frame.opacity
            visible: !root.frame.hidden
            enabled: !root.frame.hidden
            dragController: root.dragController
        }
    }
    // The divider between the sidebar and the page.
    Rectangle {
        objectName: "sidebar-divider"
        visible: root.shown && root.wide && root.width > 0
        x: root.width - 1
        width: 1
        height: parent.height
        color: Theme.colors.borderSubtle
    }

    SidebarResizeHandle {
        visible: root.shown && root.wide && Sidebar.sidebarVisible
        x: root.width - width
        height: parent.height
    }

    // Narrow windows: an app bar over the page opens the drawer.
    Item {
        id: appBar
        objectName: "sidebar-app-bar"
        parent: root.parent
        visible: root.shown && !root.wide
        x: 0; y: 0
        width: 44; height: 36
        z: 10
        Rectangle { anchors.fill: parent; color: Theme.colors.surfaceCanvas }
        VectorIcon {
            anchors.centerIn: parent
            icon: Icons.glyph("menu")
            size: 18
            color: Theme.colors.textSecondary
        }
        TapHandler { onTapped: drawer.open() }
        Accessible.role: Accessible.Button
        Accessible.name: "Show sidebar"
    }
    Controls.Drawer {
        id: drawer
        objectName: "sidebar-drawer"
        width: 260
        height: root.Window.window ? root.Window.window.height : 0
        edge: Qt.LeftEdge
        interactive: root.shown && !root.wide
        background: Rectangle { color: Theme.colors.sidebarCanvas }
        AppSidebar {
            anchors.fill: parent
            variant: "drawer"
            dragController: root.dragController
            // Closes before the page changes.
            onNavigated: drawer.close()
        }
    }
    onWideChanged: if (wide) drawer.close()

    Shortcut {
        sequence: "Ctrl+\\"
        enabled: root.shown && root.wide
        onActivated: Sidebar.toggleSidebar()
    }
}
