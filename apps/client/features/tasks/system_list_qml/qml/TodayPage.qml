import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// Today: its list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "today-pane"
        anchors.fill: parent
        list: "today"
        icon: "sun"
        iconColor: Theme.colors.toneAmber
        focus: true
    }
}
