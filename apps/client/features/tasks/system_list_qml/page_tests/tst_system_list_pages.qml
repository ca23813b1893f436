import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.TaskList
import Velmo.Features.SystemLists

// The pages over a real database on Wednesday 21 October 2026, 09:00 UTC.
Item {
    id: window
    width: 900
    height: 700

    Rectangle { anchors.fill: parent; color: Theme.colors.surfaceBase }
    AppInteractionScope {
        anchors.fill: parent
        Loader { id: page; anchors.fill: parent }
    }

    TestCase {
        name: "SystemListPages"
        when: windowShown

        function open(name) {
            page.source = ""
            page.source = "qrc:/qt/qml/Velmo/Features/SystemLists/" + name + ".qml"
            tryVerify(() => page.status === Loader.Ready)
            return findPane(page.item)
        }
        function findPane(item) {
            if (item.model && item.model.sections !== undefined && item.list !== undefined) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findPane(item.children[i])
                if (found) return found
            }
            return null
        }
        function layout(pane) {
            return pane.model.sections.map(s => s.id + ":" + s.itemIds.map(id => pane.model.row(id).title).join(","))
        }
        function save(name) {
            const done = { saved: false }
            window.grabToImage(result => { done.saved = result.saveToFile(screenshotDir + "/" + name + ".png") })
            tryVerify(() => done.saved, 5000)
        }

        function init() { fixture.reset() }
        function cleanup() { page.source = "" }

        function test_todayShowsItsTimesOfDay() {
            fixture.addTask("Plan the week", "today")
            fixture.addTask("Dinner with Sam", "evening")
            const pane = open("TodayPage")
            tryCompare(pane.model, "status", "ready")
            compare(pane.model.title, "Today")
            compare(layout(pane), ["today:Plan the week", "this-evening:Dinner with Sam"])
        }

        function test_tomorrowAnytimeSomedayAndDeadlinesOpenTheirLists() {
            fixture.addTask("Call the bank", "2026-10-22")
            fixture.addTask("Read a novel", "someday")
            fixture.addTask("File taxes", "", "2026-10-30")
            for (const [name, title] of [["TomorrowPage", "Tomorrow"], ["SomedayPage", "Someday"],
                                         ["DeadlinesPage", "Deadlines"], ["AnytimePage", "Anytime"]]) {
                const pane = open(name)
                tryVerify(() => pane.model.status === "ready" || pane.model.status === "empty", 2000, name)
                compare(pane.model.title, title)
            }
            const tomorrow = open("TomorrowPage")
            tryCompare(tomorrow.model, "status", "ready")
            compare(layout(tomorrow)[0], "tomorrow:Call the bank")
        }

        function test_upcomingShowsDaysWeeksAndTheWeekMap() {
            fixture.addTask("Call the bank", "2026-10-22")
            fixture.addTask("Pay rent", "2026-10-24")
            fixture.addTask("Renew passport", "2026-12-05")
            fixture.addTask("Submit report", "today", "2026-10-27")
            const pane = open("UpcomingPage")
            tryCompare(pane.model, "status", "ready")
            const sections = layout(pane)
            compare(sections[0], "day:2026-10-22:Call the bank")
            compare(sections[2], "day:2026-10-24:Pay rent")
            verify(sections.indexOf("day:2026-10-27:Submit report") >= 0)
            compare(sections[sections.length - 1], "month:2026-12:Renew passport")
            const map = findChild(page.item, "upcoming-week-map")
            verify(map)
            compare(map.mapDays.length, 14)
            compare(map.mapDays[0].date, "2026-10-19")
            compare(map.mapDays[3].taskCount, 1)
            compare(map.mapTitle, "Oct – Nov 2026")
            save("upcoming")

            // A click on Saturday 24 asks for its section.
            const upcoming = findChild(page.item, "upcoming-page-model")
            mouseClick(findChild(map, "upcoming-day:2026-10-24"))
            compare(upcoming.scrollSectionId, "day:2026-10-24")
            compare(upcoming.flashingSectionId, "day:2026-10-24")
        }

        function test_logbookListsFinishedWorkByDay() {
            const milk = fixture.addTask("Buy milk", "today")
            const call = fixture.addTask("Call plumber", "today")
            pageData.finish(milk, false)
            pageData.finish(call, true)
            const pane = open("LogbookPage")
            tryCompare(pane.model, "status", "ready")
            // One day; both finished at the same instant, in the query's order.
            compare(pane.model.sections.length, 1)
            compare(pane.model.sections[0].id, "logbook-day:2026-10-21")
            compare(pane.model.sections[0].itemIds.map(id => pane.model.row(id).title).sort(), ["Buy milk", "Call plumber"])
            const map = findChild(page.item, "logbook-look-back-map")
            verify(map)
            compare(map.mapDays.length, 14)
            const today = map.mapDays.find(d => d.date === "2026-10-21")
            compare(today.completedCount, 1)
            compare(today.canceledCount, 1)
            const summary = findChild(page.item, "logbook-weekly-summary")
            verify(summary.text.indexOf("1 completed") >= 0)
            save("logbook")

            // A search reads the whole history and counts its results.
            const field = findChild(page.item, "logbook-search-field")
            mouseClick(findChild(page.item, "logbook-search-toggle"))
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_M)
            keyClick(Qt.Key_I)
            tryCompare(findChild(page.item, "logbook-result-count"), "text", "1 result for “mi”")
            compare(pane.model.sections[0].itemIds.map(id => pane.model.row(id).title), ["Buy milk"])
            keyClick(Qt.Key_Escape)
            tryCompare(pane.model.sections[0].itemIds, "length", 2)
        }
    }
}
