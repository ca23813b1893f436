import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// Gives the views inside one drag controller. A scope that hosts the preview
// draws the dragged content under the pointer above everything, ignoring
// the pointer, and cancels the drag on Escape.
Item {
    id: root

    property DragDropController controller: DragDropController {}
    property bool hostsPreview: true
    default property alias content: holder.data

    Binding {
        target: root.controller
        property: "escapeCancels"
        value: root.hostsPreview
    }

    Item {
        id: holder
        anchors.fill: parent
    }

    Item {
        id: layer
        objectName: "drag-preview-layer"
        anchors.fill: parent
        z: 1000
        visible: root.hostsPreview && root.controller.active
        enabled: false   // hit testing under the preview is unaffected

        Item {
            id: preview
            objectName: "drag-preview"
            readonly property point origin: layer.mapFromItem(null, root.controller.previewOrigin.x,
                                                              root.controller.previewOrigin.y)
            x: origin.x
            y: origin.y
            width: loader.item ? loader.item.width : 0
            height: loader.item ? loader.item.height : 0

            Loader {
                id: loader
                sourceComponent: {
                    if (root.controller.sidebarMode) return sidebarPreview
                    if (root.controller.kind === "section") return sectionPreview
                    return rowsPreview
                }
            }
        }
    }

    Component {
        id: sidebarPreview
        SidebarDragPreview { objectName: "sidebar-drag-preview" }
    }
    Component {
        id: sectionPreview
        SectionDragPreview {
            title: root.controller.previewTitle
            taskCount: root.controller.previewCount
        }
    }
    Component {
        id: rowsPreview
        Rectangle {
            objectName: "rows-drag-preview"
            width: root.controller.previewWidth
            height: rows.implicitHeight
            radius: 8
            color: Theme.colors.surfaceBase
            clip: true
            Column {
                id: rows
                width: parent.width
                Repeater {
                    model: root.controller.previewItemIds
                    Loader {
                        required property string modelData
                        width: rows.width
                        sourceComponent: root.controller.rowsPreviewDelegate
                        property string itemId: modelData
                        property bool selected: true
                        property bool cursor: false
                        property bool dragging: false
                    }
                }
            }
        }
    }
}
