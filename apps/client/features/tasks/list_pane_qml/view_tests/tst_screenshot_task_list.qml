import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.TaskList

// Today over a fixture database (fixed day and clock, TZ=UTC): its day and
// evening sections, a completed row held in place, tags and a deadline.
// Saved as build/<tree>/screenshots/task_list.png.
Item {
    id: window
    width: 900
    height: 560

    Rectangle {
        id: canvas
        anchors.fill: parent
        color: Theme.colors.surfaceCanvas
        AppInteractionScope {
            anchors.fill: parent
            TaskListPane {
                id: pane
                anchors.fill: parent
                list: "today"
                icon: "star"
                iconColor: Theme.colors.toneAmber
                focus: true
            }
        }
    }

    TestCase {
        name: "TaskListScreenshot"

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

        function test_todayWithSectionsAndAHeldRow() {
            fixture.setHideRightAway(false)
            fixture.reset()
            fixture.addProject("Kitchen renovation")
            fixture.addProject("Quarterly report")
            fixture.addTask("Water the plants", "evening")
            fixture.addTask("Read two chapters", "evening", "", ["Home"])
            fixture.addTask("Pay the electricity bill", "today")
            const held = fixture.addTask("Call the plumber", "today")
            fixture.addTask("Review the quarterly plan", "today", "2026-10-21", ["Work", "Q4"])
            tryCompare(pane.model, "status", "ready")
            tryVerify(() => rowView("Call the plumber") !== null)
            mouseClick(findChild(rowView("Call the plumber"), "task-row-checkbox:" + held))
            compare(fixture.status(held), "completed")
            tryVerify(() => findChild(pane, "section-header-view:this-evening") !== null)
            tryVerify(() => findChild(pane, "task-list-pane-project-row:" + pane.model.projects[0].id) !== null)
            wait(600)  // the rows finish growing in

            const image = grabImage(window)
            image.save(screenshotDir + "/task_list.png")
            // The held row keeps its place and shows its tick in the accent.
            const box = findChild(rowView("Call the plumber"), "task-row-checkbox:" + held)
            const inside = box.mapToItem(window, 5, 5)  // inside the circle, clear of the tick
            verify(Qt.colorEqual(image.pixel(inside.x, inside.y), Theme.colors.accentPrimary),
                   "the held row's box is ticked")
            compare(image.pixel(window.width - 4, window.height - 4), Theme.colors.surfaceCanvas)
        }
    }
}
