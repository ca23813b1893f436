import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// The strip at the bottom of the sidebar: Search, the sync control and
// Settings at the start, the caller's trailing content at the end.
Item {
    id: root

    property string selectedAction: ""   // "search" marks the Search button
    property Component syncButton: null
    property Component trailing: null
    signal search()
    signal settings()

    implicitHeight: 28

    Row {
        anchors.left: parent.left
        spacing: 6
        TaskWorkspaceSidebarQuickActionButton {
            objectName: "sidebar-search-button"
            label: "Search"
            shortcutKeys: ["F"]
            glyphRole: "search"
            isSelected: root.selectedAction === "search"
            onPressed: root.search()
        }
        Loader { sourceComponent: root.syncButton }
        TaskWorkspaceSidebarQuickActionButton {
            objectName: "sidebar-settings-button"
            label: "Settings"
            shortcutKeys: [","]
            glyphRole: "settings"
            onPressed: root.settings()
        }
    }
    Loader {
        anchors.right: parent.right
        sourceComponent: root.trailing
    }
}
