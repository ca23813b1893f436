import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList
import Velmo.Features.SystemLists

// The Logbook: search and status, the look-back map and the weekly summary
// above its journal in the list pane.
Item {
    id: page
    LogbookPageModel { id: logbook }

    TaskListPane {
        id: pane
        objectName: "logbook-pane"
        anchors.fill: parent
        list: "logbook"
        icon: "circle-check"
        iconColor: Theme.colors.toneGreen
        focus: true
        toolbar: Component {
            Column {
                width: 420
                spacing: 4
                LogbookLookBackMap {
                    width: parent.width
                    visible: !logbook.searching
                    mapDays: logbook.mapDays
                    weekdayLabels: logbook.weekdayLabels
                    canShowLater: logbook.canShowLaterWeeks
                    onDayPicked: index => logbook.revealDay(index)
                    onEarlierRequested: logbook.showEarlierWeeks()
                    onLaterRequested: logbook.showLaterWeeks()
                    onTodayRequested: logbook.showToday()
                }
                LogbookWeeklySummaryLine {
                    width: parent.width
                    visible: !logbook.searching && summary.completedThisWeek !== undefined
                    summary: logbook.summary
                }
            }
        }
    }
}
