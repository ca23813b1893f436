import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// Deadlines: its list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "deadlines-pane"
        anchors.fill: parent
        list: "deadlines"
        icon: "flag"
        iconColor: Theme.colors.toneRed
        focus: true
    }
}
