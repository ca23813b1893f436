import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// One area, child area or project of the sidebar tree: a sidebar row
// indented by depth, with guides for the levels above it, an expand arrow,
// icon or progress pie in front, and an inline rename field.
Item {
    id: root

    property string nodeId: ""
    property string kind: "project"        // "area", "childArea" or "project"
    property string title: ""
    property int depth: 0
    property bool hasChildren: false
    property bool isExpanded: false
    property bool hasProgress: false
    property int completed: 0
    property int total: 0
    property bool isSelected: false
    property bool isRenaming: false
    property bool isDropTarget: false
    property bool isDragActive: false
    property WorkspaceFrameClock frameClock: null
    signal tapped()
    signal toggleExpanded()
    signal renameSubmitted(string nodeId, string title)
    signal renameCancelled(string nodeId)

    readonly property int animationMs: WorkspaceRules.treeRowAnimationMs(KitRules.reducedMotion, isDragActive)

    implicitHeight: 28
    implicitWidth: 240

    TaskWorkspaceSidebarRow {
        id: row
        anchors.fill: parent
        label: root.title
        idleBackground: Theme.colors.sidebarCanvas
        indent: root.depth * 16
        leadingGap: 4
        isActive: root.isSelected
        isEditing: root.isRenaming
        isDropHighlighted: root.isDropTarget
        isDragActive: root.isDragActive
        onTapped: root.tapped()
        leading: leadingControl
        labelContent: root.isRenaming ? renameField : null
    }

    Repeater {
        model: WorkspaceRules.treeGuideOffsets(root.depth)
        Rectangle {
            required property var modelData
            required property int index
            objectName: "task-workspace-tree-hierarchy-guide:" + root.nodeId + (index > 0 ? ":" + (index + 1) : "")
            x: modelData
            width: 1
            height: root.height
            color: Theme.colors.borderSubtle
        }
    }

    Component {
        id: leadingControl
        Item {
            id: control
            width: 24
            height: 28
            readonly property string shown: WorkspaceRules.treeLeadingControl(root.hasChildren, row.hovered, expandButton.activeFocus, root.kind, root.hasProgress)
            readonly property string iconRole: root.kind === "project" ? "project" : "area"

            Item {
                id: expandButton
                objectName: "task-workspace-tree-expand-button"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: root.hasChildren
                activeFocusOnTab: root.hasChildren
                Keys.onSpacePressed: root.toggleExpanded()

                VectorIcon {
                    objectName: "task-workspace-tree-expand-arrow"
                    anchors.centerIn: parent
                    size: 16
                    icon: Icons.glyph(WorkspaceRules.glyphName("expandArrow"), 300)
                    color: row.foregroundColor
                    opacity: control.shown === "expandArrow" ? 1 : 0
                    rotation: root.isExpanded ? 0 : -90
                    Behavior on rotation { NumberAnimation { duration: root.animationMs; easing.type: Easing.OutCubic } }
                    Behavior on opacity { NumberAnimation { duration: root.animationMs } }
                }
                TapHandler { onTapped: root.toggleExpanded() }
                Accessible.role: Accessible.Button
                Accessible.name: root.isExpanded ? "Collapse" : "Expand"
            }
            VectorIcon {
                objectName: "task-workspace-tree-node-icon"
                anchors.centerIn: parent
                size: 16
                icon: Icons.glyph(WorkspaceRules.glyphName(control.iconRole), control.iconRole === "project" ? 200 : 300)
                color: row.foregroundColor
                opacity: control.shown === "nodeIcon" ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: root.animationMs } }
            }
            Loader {
                anchors.centerIn: parent
                active: control.shown === "progressPie"
                sourceComponent: ProjectProgressPie {
                    objectName: "task-workspace-tree-project-progress-pie:" + root.nodeId
                    completed: root.completed
                    total: root.total
                    color: row.foregroundColor
                    size: 14
                    frameClock: root.frameClock
                }
            }
        }
    }

    Component {
        id: renameField
        EditableTextField {
            objectName: "task-workspace-tree-rename-field:" + root.nodeId
            fieldKey: "task-workspace-tree-rename-field:" + root.nodeId
            initialText: root.title
            selectAllOnFocus: true
            autofocus: true
            onCommitted: (text, reason) => root.renameSubmitted(root.nodeId, text)
            onCancelled: root.renameCancelled(root.nodeId)
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: WorkspaceRules.treeRowLabel(root.kind, root.title)
    Accessible.selected: root.isSelected
}
