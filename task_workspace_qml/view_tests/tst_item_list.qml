import QtQuick
import QtTest
import Velmo.Ui
import Velmo.TaskWorkspace

Item {
    id: window
    width: 400
    height: 600

    WorkspaceFrameClock { id: clock; manual: true }

    DragDropScope {
        id: scope
        anchors.fill: parent

        ItemList {
            id: itemList
            width: 300
            height: 600
            dragDropController: scope.controller
            frameClock: clock
            sectionSpacing: 24
            sections: [
                { id: "s1", title: "One", itemIds: ["a", "b", "c"], canReorder: true, isSelectable: true },
                { id: "s2", title: "Two", itemIds: ["d", "e"], canReorder: true, isSelectable: true, acceptsMembershipDrop: true },
                { id: "s3", title: "Fixed", itemIds: ["f"], canReorder: false, isSelectable: true }
            ]
            rowDelegate: Rectangle {
                objectName: "content:" + parent.itemId
                height: 40
                color: parent.selected ? "lightblue" : "white"
                Text { text: parent.parent.itemId; anchors.centerIn: parent }
            }
        }

        SidebarDropHost {
            id: sidebar
            controller: scope.controller
            x: 310
            width: 90
            height: 600
            SidebarDropTarget {
                id: inbox
                host: sidebar
                targetId: "inbox"
                width: 90
                height: 28
            }
        }
    }

    SignalSpy { id: moved; target: itemList.model; signalName: "itemMoved" }
    SignalSpy { id: sidebarDrops; target: itemList.model; signalName: "sidebarDropped" }
    SignalSpy { id: inboxDrops; target: inbox; signalName: "dropped" }
    SignalSpy { id: sectionMoves; target: itemList.model; signalName: "sectionMoved" }
    SignalSpy { id: activated; target: itemList.model; signalName: "itemActivated" }

    TestCase {
        name: "ItemList"
        when: windowShown

        // The live delegate's detector: delegates the list let go of may linger
        // until they are deleted.
        function row(id) {
            const delegates = itemList.view.contentItem.children
            for (let i = 0; i < delegates.length; ++i) {
                const found = findChild(delegates[i], "row:" + id)
                if (found && delegates[i].visible && delegates[i].entryIndex >= 0) return found
            }
            return null
        }

        function init() {
            itemList.model.dismissInteraction(true)
            moved.clear()
            sidebarDrops.clear()
            inboxDrops.clear()
            activated.clear()
            clock.advance(16)
            itemList.view.positionViewAtBeginning()
            waitForItemPolished(itemList.view)   // the list lays its rows out again
        }

        function test_clicks_select_with_modifiers() {
            mouseClick(row("a"))
            compare(itemList.model.selectedItemIds, ["a"])
            mouseClick(row("c"), 10, 10, Qt.LeftButton, Qt.ShiftModifier)
            compare(itemList.model.selectedItemIds, ["a", "b", "c"])
            mouseClick(row("b"), 10, 10, Qt.LeftButton, Qt.ControlModifier)
            compare(Array.from(itemList.model.selectedItemIds).sort(), ["a", "c"])
            mouseDoubleClickSequence(row("d"))
            compare(activated.count, 1)
            compare(activated.signalArguments[0][0], "d")
        }

        function test_keys_move_the_cursor_and_select_all() {
            mouseClick(row("a"))
            keyClick(Qt.Key_Down)
            compare(itemList.model.cursorItemId, "b")
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(itemList.model.selectedItemIds.length, 6)
            keyClick(Qt.Key_Escape)
            compare(itemList.model.selectedItemIds.length, 0)
        }

        function test_a_small_mouse_move_is_a_tap_and_a_drag_moves_the_row() {
            const a = row("a")
            mousePress(a, 20, 20)
            mouseMove(a, 22, 20)
            verify(!scope.controller.active)
            mouseMove(a, 20, 30)
            verify(scope.controller.active)
            compare(scope.controller.kind, "items")
            verify(!itemList.view.interactive)
            // Below c: the end of the first section.
            const c = row("c")
            const below = c.mapToItem(a, 20, c.height - 2)
            mouseMove(a, below.x, below.y + 2)
            tryVerify(() => findChild(itemList, "insertion-placeholder") !== null)
            mouseRelease(a, below.x, below.y + 2)
            verify(scope.controller.dropping)
            clock.advance(400)
            compare(moved.count, 1)
            compare(moved.signalArguments[0][0], ["a"])
            compare(moved.signalArguments[0][1], "s1")
            compare(moved.signalArguments[0][2], 2)
            verify(!scope.controller.active)
        }

        function test_escape_cancels_a_drag_and_is_consumed_only_then() {
            const b = row("b")
            mousePress(b, 20, 20)
            mouseMove(b, 20, 40)
            verify(scope.controller.active)
            keyClick(Qt.Key_Escape)
            verify(!scope.controller.active)
            mouseRelease(b, 20, 40)
            clock.advance(300)
            compare(moved.count, 0)
        }

        function test_a_drop_on_the_sidebar_moves_the_rows_there() {
            const d = row("d")
            mousePress(d, 20, 20)
            mouseMove(d, 20, 40)
            const over = inbox.mapToItem(d, 40, 10)
            mouseMove(d, over.x, over.y)
            verify(scope.controller.sidebarMode)
            verify(inbox.isHighlighted)
            verify(findChild(scope, "sidebar-drag-preview") !== null)
            mouseRelease(d, over.x, over.y)
            compare(inboxDrops.count, 1)
            compare(inboxDrops.signalArguments[0][0], ["d"])
            compare(sidebarDrops.count, 1)
            verify(!scope.controller.active)
        }

        function test_a_section_header_drags_its_section() {
            sectionMoves.clear()
            const header = findChild(itemList, "section-header:s1")
            const fixed = findChild(itemList, "section-header:s3")
            mousePress(header, 20, 10)
            mouseMove(header, 20, 30)
            verify(scope.controller.active)
            compare(scope.controller.kind, "section")
            compare(scope.controller.previewTitle, "One")
            const below = fixed.mapToItem(header, 20, 40)
            mouseMove(header, below.x, below.y)
            mouseRelease(header, below.x, below.y)
            clock.advance(400)
            compare(sectionMoves.count, 1)
            compare(sectionMoves.signalArguments[0][0], "s1")
            compare(sectionMoves.signalArguments[0][1], 1)
            compare(itemList.model.cursorSectionId, "s1")

            // A header that cannot be reordered taps and never drags.
            mousePress(fixed, 20, 10)
            mouseMove(fixed, 20, 60)
            verify(!scope.controller.active)
            mouseRelease(fixed, 20, 60)
        }

        function test_a_touch_held_half_a_second_starts_a_drag() {
            const e = row("e")
            const touch = touchEvent(e)
            touch.press(0, e, 20, 20).commit()
            verify(!scope.controller.active)   // only the hold starts it
            tryVerify(() => scope.controller.active, 3000)
            compare(scope.controller.previewItemIds, ["e"])
            touch.release(0, e, 20, 20).commit()
            clock.advance(400)
            verify(!scope.controller.active)
        }
    }
}
