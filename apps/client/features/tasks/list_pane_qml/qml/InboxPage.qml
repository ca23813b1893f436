import QtQuick
import Velmo.Ui
import Velmo.Features.TaskList

// The Inbox: its live list in the list pane.
Item {
    id: page
    TaskListPane {
        objectName: "inbox-pane"
        anchors.fill: parent
        list: "inbox"
        icon: "inbox"
        iconColor: Theme.colors.info
        focus: true
    }
}
