import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.TaskList

Item {
    id: window
    width: 800
    height: 600

    AppInteractionScope {
        anchors.fill: parent
        TaskListPane {
            id: pane
            anchors.fill: parent
            list: "inbox"
            focus: true
        }
    }

    SignalSpy { id: pickers; target: pane.model; signalName: "pickerRequested" }

    TestCase {
        name: "TaskListPane"
        when: windowShown

        function rowView(title) {
            const delegates = pane.itemList.view.contentItem.children
            for (let i = 0; i < delegates.length; ++i) {
                const found = find(delegates[i], title)
                if (found && delegates[i].visible) return found
            }
            return null
        }
        function find(item, title) {
            if (item.objectName && item.objectName.startsWith("task-row:") && item.row && item.row.title === title)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], title)
                if (found) return found
            }
            return null
        }
        function shownTitles() {
            const titles = []
            for (const section of pane.model.sections)
                for (const id of section.itemIds) titles.push(pane.model.row(id).title)
            return titles
        }

        function init() {
            fixture.setHideRightAway(true)
            fixture.reset()
            pickers.clear()
        }

        function test_emptyListSaysSoAndPastesLinesAsTasks() {
            tryCompare(pane.model, "status", "empty")
            verify(findChild(pane, "task-list-empty").visible)
            fixture.setClipboardText("- [ ] Buy milk\n2) Call Anna\n\n  * Water plants  ")
            pane.itemList.view.forceActiveFocus()
            keyClick(Qt.Key_V, Qt.ControlModifier)
            tryCompare(pane.model, "status", "ready")
            compare(fixture.inboxTitles(), ["Buy milk", "Call Anna", "Water plants"])
            // The last pasted task is selected.
            tryCompare(pane.itemList.model, "selectedItemIds", [pane.model.sections[0].itemIds[2]])
        }

        function test_clickingTheCheckboxHoldsTheRowThenItLeaves() {
            fixture.addTask("First")
            const second = fixture.addTask("Second")
            tryCompare(pane.model, "status", "ready")
            tryVerify(() => rowView("Second") !== null)
            const box = findChild(rowView("Second"), "task-row-checkbox:" + second)
            mouseClick(box)
            compare(fixture.status(second), "completed")
            compare(shownTitles(), ["Second", "First"])
            verify(pane.model.row(second).completed)
            compare(fixture.toastTitles, ["Task completed"])
            tryCompare(pane.model, "exitingItemIds", [second], 4000)
            tryVerify(() => shownTitles().length === 1, 3000)
            compare(shownTitles(), ["First"])
        }

        function test_controlKCompletesTheSelectionAndUndoBringsItBack() {
            fixture.addTask("Alpha")
            tryVerify(() => rowView("Alpha") !== null)
            mouseClick(rowView("Alpha"), 200, 17)
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(fixture.inboxTitles(), [])
            fixture.pressToast("Task completed")
            compare(fixture.inboxTitles(), ["Alpha"])
        }

        function test_controlDownMovesTheSelectedRowAsOneUndoableStep() {
            fixture.addTask("Bottom")
            fixture.addTask("Top")
            tryVerify(() => rowView("Top") !== null)
            mouseClick(rowView("Top"), 200, 17)
            keyClick(Qt.Key_Down, Qt.ControlModifier)
            tryVerify(() => fixture.inboxTitles()[0] === "Bottom")
            compare(shownTitles(), ["Bottom", "Top"])
            fixture.undo()
            tryVerify(() => fixture.inboxTitles()[0] === "Top")
        }

        function test_controlSAsksForTheWhenPickerOnTheCursorTask() {
            const id = fixture.addTask("Plan me")
            tryVerify(() => rowView("Plan me") !== null)
            mouseClick(rowView("Plan me"), 200, 17)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(pickers.count, 1)
            compare(pickers.signalArguments[0][0], "when")
            compare(pickers.signalArguments[0][1], id)
        }

        function test_shiftF10OpensTheMenuAndItsPickerAQuarterAcrossAndHalfDownTheRow() {
            const id = fixture.addTask("Keyboard task")
            tryVerify(() => rowView("Keyboard task") !== null)
            const row = rowView("Keyboard task")
            mouseClick(row, 200, 17)
            tryCompare(pane.itemList.model, "cursorItemId", id)
            pane.itemList.view.forceActiveFocus()
            keyClick(Qt.Key_F10, Qt.ShiftModifier)
            tryVerify(() => findChild(window.parent, "task-context-menu-when") !== null, 10000)
            mouseClick(findChild(window.parent, "task-context-menu-when"))
            tryCompare(pickers, "count", 1)
            const expected = row.mapToGlobal(row.width / 4, row.height / 2)
            compare(pickers.signalArguments[0][0], "when")
            compare(pickers.signalArguments[0][1], id)
            compare(pickers.signalArguments[0][5], true)
            fuzzyCompare(pickers.signalArguments[0][3], expected.x, 1)
            fuzzyCompare(pickers.signalArguments[0][4], expected.y, 1)
            tryVerify(() => findChild(window.parent, "task-context-menu-when") === null)
        }

        function test_rightClickOpensTheRowMenuAndItsEntriesWrite() {
            const id = fixture.addTask("Menu task")
            tryVerify(() => rowView("Menu task") !== null)
            mouseClick(rowView("Menu task"), 300, 17, Qt.RightButton)
            tryVerify(() => findChild(window.parent, "task-context-menu-when") !== null)
            keyClick(Qt.Key_Escape)
            tryVerify(() => findChild(window.parent, "task-context-menu-when") === null)
            const labels = pane.model.menuEntries(id).filter(e => e.label).map(e => e.label)
            verify(labels.indexOf("When...") === 0)
            verify(labels.indexOf("Delete Task") > 0)
            pane.model.runMenuEntry(id, "task-context-menu-delete", 0, 0, false)
            compare(fixture.status(id), "deleted")
            verify(fixture.toastTitles.indexOf("Task deleted") >= 0)
            fixture.pressToast("Task deleted")
            compare(fixture.status(id), "active")
        }
    }
}
