import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.SystemLists
import "../../../../../../app_ui/view_tests/tools.js" as Tools

Item {
    id: root
    width: 900
    height: 400

    property var log: []

    // From Monday 1 March 2027; today is Wednesday the 3rd.
    function upcomingDays() {
        const list = []
        for (let i = 0; i < 14; ++i) {
            const day = 1 + i
            list.push({ date: "2027-03-" + (day < 10 ? "0" : "") + day, day: day,
                        timing: i < 2 ? "past" : i === 2 ? "today" : "future",
                        taskCount: i === 3 ? 2 : 0, deadlineCount: i === 4 ? 1 : 0,
                        sectionId: i > 2 && i < 10 ? "day:" + i : "" })
        }
        return list
    }

    Column {
        width: 716
        UpcomingWeekMap {
            id: weekMap
            width: parent.width
            mapDays: root.upcomingDays()
            mapTitle: "March 2027"
            onDayOpened: index => root.log.push("open:" + index)
            onLaterRequested: root.log.push("later")
        }
        LogbookWeeklySummaryLine {
            id: summary
            width: parent.width
        }
    }

    TestCase {
        name: "SystemListMaps"
        when: windowShown

        function init() { root.log = [] }
        function cell(key) { return Tools.findChild(weekMap, key) }

        function test_onlyDaysLeadingToASectionOpen() {
            mouseClick(cell("upcoming-day:2027-03-04"))
            mouseClick(cell("upcoming-day:2027-03-01"))   // past
            mouseClick(cell("upcoming-day:2027-03-03"))   // today leads nowhere
            compare(root.log, ["open:3"])
        }

        function test_marksAndTitle() {
            compare(Tools.findChild(weekMap, "day-strip-title").text, "March 2027")
            const day = cell("upcoming-day:2027-03-04")
            compare(day.markLines, ["2 tasks"])
            compare(cell("upcoming-day:2027-03-05").markLines, ["1 deadline"])
        }

        function test_theSummaryLineReadsItsCounts() {
            verify(!summary.visible)
            summary.summary = { completedThisWeek: 3, canceledThisWeek: 1, completedLastWeek: 5,
                                busiestTitle: "A & B", busiestCount: 2 }
            verify(summary.visible)
            const plain = summary.text.replace(/<[^>]*>/g, "")
            compare(plain, "This week 3 completed, 1 canceled · Last week 5 · Most in A &amp; B (2)")
        }
    }
}
