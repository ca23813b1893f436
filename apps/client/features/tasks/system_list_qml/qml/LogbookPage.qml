import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList
import Velmo.Features.SystemLists

// The Logbook: search and status, then the look-back map and the weekly
// summary (or, while searching, the result count) above its journal in the
// list pane.
Item {
    id: page
    LogbookPageModel { id: logbook }

    // Search, status and the week's summary (or the search's result count).
    Row {
        id: controls
        objectName: "logbook-controls"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 760) - 48
        height: 28
        spacing: 12
        LogbookSearchBar {
            text: logbook.searchText
            onChanged: text => logbook.searchText = text
        }
        AppSelect {
            objectName: "logbook-status-menu"
            label: "Logbook status"
            appearance: Theme.dark ? "dark" : "light"
            value: logbook.status
            options: logbook.statusLabels.map((label, index) => ({ value: index, label: label }))
            onChanged: value => logbook.status = value
        }
        LogbookWeeklySummaryLine {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, controls.width - x)
            visible: !logbook.searching && summary.completedThisWeek !== undefined
            summary: logbook.summary
        }
        LogbookResultCount {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, controls.width - x)
            visible: logbook.searching
            count: logbook.resultCount
            query: logbook.searchText.trim()
        }
    }

    TaskListPane {
        id: pane
        objectName: "logbook-pane"
        anchors.top: controls.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        list: "logbook"
        icon: "circle-check"
        iconColor: Theme.colors.toneGreen
        focus: true
        toolbar: Component {
            LogbookLookBackMap {
                width: 420
                visible: !logbook.searching
                mapDays: logbook.mapDays
                weekdayLabels: logbook.weekdayLabels
                canShowLater: logbook.canShowLaterWeeks
                onDayPicked: index => {
                    // The day's month loads first; its section then comes into view.
                    const section = logbook.revealDay(index)
                    if (section !== "") Qt.callLater(() => pane.itemList.model.scrollToSection(section))
                }
                onEarlierRequested: logbook.showEarlierWeeks()
                onLaterRequested: logbook.showLaterWeeks()
                onTodayRequested: logbook.showToday()
            }
        }
    }
}
