import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList
import Velmo.Features.SystemLists

// Upcoming: the two-week map above its agenda in the list pane.
Item {
    id: page
    UpcomingPageModel {
        id: upcoming
        objectName: "upcoming-page-model"
        property int handledSerial: 0
        // A map click asks for its day's section: brought into view once per request.
        onScrollSerialChanged: {
            if (scrollSerial === handledSerial || scrollSectionId === "") return
            handledSerial = scrollSerial
            const section = scrollSectionId
            Qt.callLater(() => pane.itemList.model.scrollToSection(section))
        }
    }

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
