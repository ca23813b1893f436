import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// Someday: its list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "someday-pane"
        anchors.fill: parent
        list: "someday"
        icon: "compass"
        iconColor: Theme.colors.toneBlue
        focus: true
    }
}
