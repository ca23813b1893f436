import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// Tomorrow: its list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "tomorrow-pane"
        anchors.fill: parent
        list: "tomorrow"
        icon: "sunset"
        iconColor: Theme.colors.toneIndigo
        focus: true
    }
}
