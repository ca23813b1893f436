import QtQuick
import Velmo.Ui

// An inline error: the message and "Try again".
Column {
    id: error
    property string message: ""
    property bool centred: true
    signal retry()
    spacing: 8
    width: parent ? parent.width : 300
    AppText {
        width: parent.width
        text: error.message
        textStyle: Theme.text.bodyText
        color: Theme.colors.textSecondary
        wrapMode: Text.Wrap
        horizontalAlignment: error.centred ? Text.AlignHCenter : Text.AlignLeft
    }
    AppText {
        objectName: "error-retry"
        anchors.horizontalCenter: error.centred ? parent.horizontalCenter : undefined
        text: "Try again"
        textStyle: Theme.text.bodyText
        color: Theme.colors.textPrimary
        Accessible.role: Accessible.Button
        Accessible.name: text
        MouseArea { anchors.fill: parent; cursorShape: Qt.PointingHandCursor; onClicked: error.retry() }
    }
}
