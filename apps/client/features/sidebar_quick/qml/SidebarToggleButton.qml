import QtQuick
import Velmo.Ui
import Velmo.Sidebar

// The title strip's toggle (at 78 px): hides or shows the sidebar, as
// Ctrl+\ does. Only while the wide layout is on screen.
Item {
    id: root
    objectName: "sidebar-toggle-button"
    readonly property string label: Sidebar.sidebarVisible ? "Hide sidebar" : "Show sidebar"
    readonly property string tooltip: label + "  Ctrl+\\"
    width: 28; height: 28
    visible: Sidebar.inWorkspace && (Window.window ? Window.window.width >= 600 : true)

    Accessible.role: Accessible.Button
    Accessible.name: root.label

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tap.pressed ? Theme.colors.surfaceActive : hover.hovered ? Theme.colors.sidebarHover : "transparent"
    }
    VectorIcon {
        anchors.centerIn: parent
        icon: Icons.glyph("panel-left")
        size: 16
        color: Theme.colors.textSecondary
    }
    HoverHandler { id: hover }
    TapHandler { id: tap; onTapped: Sidebar.toggleSidebar() }
}
