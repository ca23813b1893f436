import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList
import Velmo.Features.SystemLists

// Upcoming: the two-week map above its agenda in the list pane.
Item {
    id: page
    UpcomingPageModel { id: upcoming }

    TaskListPane {
        id: pane
        objectName: "upcoming-pane"
        anchors.fill: parent
        list: "upcoming"
        icon: "calendar-days"
        iconColor: Theme.colors.toneRed
        focus: true
        toolbar: Component {
            UpcomingWeekMap {
                width: 420
                mapDays: upcoming.days
                weekdayLabels: upcoming.weekdays
                mapTitle: upcoming.title
                canShowEarlier: upcoming.canShowEarlier
                onDayOpened: index => upcoming.openDay(index)
                onEarlierRequested: upcoming.showPreviousWeeks()
                onLaterRequested: upcoming.showNextWeeks()
                onThisWeekRequested: upcoming.showThisWeek()
            }
        }
    }
}
