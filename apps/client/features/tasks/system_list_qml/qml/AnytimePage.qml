import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// Anytime: its list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "anytime-pane"
        anchors.fill: parent
        list: "anytime"
        icon: "layers"
        iconColor: Theme.colors.toneMoss
        focus: true
    }
}
