import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace

// The workspace mid-drag: a list with its gap open under the dragged row,
// a sidebar row lit as a drop target, and a tree row being renamed beside a
// project's pie. Saved as drag.png.
Rectangle {
    id: root
    width: 720
    height: 420
    color: Theme.colors.surfaceCanvas

    WorkspaceFrameClock { id: clock; manual: true }

    DragDropScope {
        id: scope
        anchors.fill: parent

        Rectangle {
            id: sidebarColumn
            width: 240
            height: parent.height
            color: Theme.colors.sidebarCanvas

            SidebarDropHost {
                id: host
                controller: scope.controller
                anchors.fill: parent
                anchors.margins: 8

                Column {
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: [["inbox", "Inbox", "inbox"], ["today", "Today", "star"], ["upcoming", "Upcoming", "calendar"]]
                        SidebarDropTarget {
                            id: target
                            required property var modelData
                            host: host
                            targetId: modelData[0]
                            width: 224
                            height: 28
                            TaskWorkspaceSidebarRow {
                                anchors.fill: parent
                                label: target.modelData[1]
                                isActive: target.modelData[0] === "today"
                                isDropHighlighted: target.isHighlighted || target.modelData[0] === "upcoming"
                                isDragActive: target.isItemDragActive
                                leading: VectorIcon { size: 16; icon: Icons.glyph(target.modelData[2], 300); color: parent ? parent.foregroundColor : "gray" }
                            }
                        }
                    }
                    Item { width: 1; height: 12 }
                    TaskWorkspaceTreeRow {
                        width: 224
                        nodeId: "area-home"
                        kind: "area"
                        title: "Home"
                        hasChildren: true
                        isExpanded: true
                        frameClock: clock
                    }
                    TaskWorkspaceTreeRow {
                        id: renaming
                        width: 224
                        nodeId: "p-garden"
                        kind: "project"
                        title: "Garden"
                        depth: 1
                        hasProgress: true
                        completed: 3
                        total: 5
                        isRenaming: true
                        frameClock: clock
                    }
                    TaskWorkspaceTreeRow {
                        width: 224
                        nodeId: "p-kitchen"
                        kind: "project"
                        title: "Kitchen"
                        depth: 1
                        hasProgress: true
                        completed: 1
                        total: 4
                        frameClock: clock
                    }
                }
            }
        }

        ItemList {
            id: itemList
            x: 256
            width: 440
            height: parent.height
            dragDropController: scope.controller
            frameClock: clock
            sections: [
                { id: "s1", title: "This Evening", itemIds: ["Water the plants", "Call the plumber", "Order seeds"], canReorder: true, isSelectable: true },
                { id: "s2", title: "Later", itemIds: ["Sharpen the shears", "Repot the fig"], canReorder: true, isSelectable: true }
            ]
            rowDelegate: Rectangle {
                height: 36
                radius: 8
                color: parent && parent.selected ? Theme.colors.surfaceActive : Theme.colors.surfaceBase
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: parent.parent ? parent.parent.itemId : ""
                }
            }
        }
    }

    TestCase {
        name: "DragScreenshot"
        when: windowShown

        function test_save_drag_screenshot() {
            const row = findChild(itemList, "row:Water the plants")
            const target = findChild(itemList, "row:Order seeds")
            mousePress(row, 40, 18)
            mouseMove(row, 40, 30)
            const over = target.mapToItem(row, 60, target.height - 4)
            mouseMove(row, over.x, over.y)
            wait(300)   // the gap finishes opening
            verify(scope.controller.active)
            const image = grabImage(root)
            image.save(screenshotDir + "/drag.png")
            mouseRelease(row, over.x, over.y)
            clock.advance(400)
        }
    }
}
