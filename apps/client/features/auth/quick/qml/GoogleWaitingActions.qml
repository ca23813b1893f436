import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// While a Google step runs in the browser: open it again, or cancel.
Column {
    id: actions
    property string message: ""
    property string messageKey: ""
    signal openAgain()
    signal cancel()
    width: parent ? parent.width : 420
    spacing: 10
    AppText {
        objectName: actions.messageKey
        visible: actions.message.length > 0
        width: parent.width
        text: actions.message
        textStyle: Theme.text.bodyText
        color: Theme.colors.textSecondary
        wrapMode: Text.Wrap
    }
    AuthButton {
        objectName: "auth-google-open-again"
        kind: "secondary"
        label: "Open again"
        onClicked: actions.openAgain()
    }
    AuthLinkButton {
        objectName: "auth-google-cancel"
        anchors.horizontalCenter: parent.horizontalCenter
        label: "Cancel"
        onClicked: actions.cancel()
    }
}
