import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// The tree of areas, child areas and projects: root projects, then each
// area with its children, 24 px between the blocks. Right and Left fold,
// the arrows move the focus, Enter opens, Alt+arrows reorder and reparent;
// tasks dropped on a row land in that area or project.
Column {
    id: root
    property SidebarDropHost dropHost: null
    property string focusedId: ""
    property bool holdsFocus: false
    signal navigated()

    function rowFor(id) {
        for (let i = 0; i < rows.count; ++i) {
            const item = rows.itemAt(i)
            if (item && item.nodeId === id) return item
        }
        return null
    }
    function focusRow(id) {
        const item = rowFor(id)
        if (item) item.forceActiveFocus()
    }

    Connections {
        target: Sidebar.tree
        function onFocusRequested(id) { root.focusedId = id; root.focusRow(id) }
        // A rebuild makes the rows again: the focused one takes the focus back.
        function onModelAboutToBeReset() {
            const row = root.rowFor(root.focusedId)
            root.holdsFocus = row !== null && row.activeFocus
        }
        function onModelReset() {
            if (root.holdsFocus) Qt.callLater(() => root.focusRow(root.focusedId))
        }
        function onContextMenuRequested(id) {
            const item = root.rowFor(id)
            if (item) item.showMenu(0, item.height)
        }
    }

    Repeater {
        id: rows
        model: Sidebar.tree
        delegate: Item {
            id: slot
            required property string rowKind
            required property string nodeId
            required property string nodeKind
            required property string title
            required property int depth
            required property bool hasChildren
            required property bool expanded
            required property bool collapsing
            required property bool revealing
            required property int completed
            required property int total
            required property real spacing

            objectName: rowKind === "node" ? "sidebar-tree-row:" + nodeId : "sidebar-tree-spacing"
            width: root.width
            // A revealed row shows from the frame after its parent unfolds.
            height: rowKind === "spacing" ? spacing : revealing ? 0 : 28
            clip: true
            activeFocusOnTab: rowKind === "node" && !collapsing

            function showMenu(x, y) {
                if (rowKind !== "node") return
                // Opened on the tree, not the row: a rebuild may replace the row meanwhile.
                const at = slot.mapToItem(root, x, y)
                const id = slot.nodeId
                KitRoutes.showContextMenu(root, [
                    { key: "sidebar-tree-context-menu-open", label: "Open", onPressed: () => { root.navigated(); Sidebar.selectNode(id) } },
                    { key: "sidebar-tree-context-menu-rename", label: "Rename", icon: Icons.glyph("pencil"),
                      onPressed: () => Sidebar.beginRename(id) }
                ], at.x, at.y)
            }

            onActiveFocusChanged: if (activeFocus) {
                root.focusedId = nodeId
                Sidebar.tree.setFocusedRow(nodeId)
            }
            Keys.onPressed: event => { if (Sidebar.tree.handleKey(event.key, event.modifiers)) event.accepted = true }

            // A folded row shrinks away, then leaves the list.
            NumberAnimation on height {
                running: slot.collapsing
                from: 28; to: 0
                duration: KitRules.reducedMotion ? 0 : 180
                easing.type: Easing.OutCubic
                onFinished: Sidebar.tree.finishCollapsing(slot.nodeId)
            }

            TaskWorkspaceTreeRow {
                visible: slot.rowKind === "node"
                width: parent.width
                nodeId: slot.nodeId
                kind: slot.nodeKind
                title: slot.title
                depth: slot.depth
                hasChildren: slot.hasChildren
                isExpanded: slot.expanded
                hasProgress: slot.nodeKind === "project"
                completed: slot.completed
                total: slot.total
                isSelected: Sidebar.selectedNodeId === slot.nodeId
                isRenaming: Sidebar.renamingNodeId === slot.nodeId
                onRenameSubmitted: (id, text) => Sidebar.submitRename(id, text)
                onRenameCancelled: id => Sidebar.cancelRename()
                isDropTarget: dropTarget.isHighlighted
                isDragActive: dropTarget.isItemDragActive
                onTapped: { root.navigated(); Sidebar.selectNode(slot.nodeId) }
                onToggleExpanded: Sidebar.tree.toggle(slot.nodeId)
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                enabled: slot.rowKind === "node"
                onReleased: mouse => slot.showMenu(mouse.x, mouse.y)
            }
            SidebarDropTarget {
                id: dropTarget
                anchors.fill: parent
                host: root.dropHost
                targetId: "tree:" + slot.nodeId
                enabled: slot.rowKind === "node" && root.dropHost !== null
                onDropped: ids => Sidebar.dropTasksOnNode(slot.nodeId, slot.nodeKind, ids)
            }
            Rectangle {
                anchors.fill: parent
                radius: 10
                color: "transparent"
                border.color: Theme.colors.borderFocus
                border.width: 2
                visible: slot.activeFocus && KitFocusHighlight.keyboardInUse
            }
        }
    }
}
