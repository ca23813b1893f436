import QtQuick
import Velmo.Ui

// Start-up stopped: why, and the way out (Quit ends the run with status 1),
// or another try when one may help.
Rectangle {
    id: page
    objectName: "startupFailurePage"
    property string reason: ""
    property bool retryable: false
    signal quitRequested()
    signal retryRequested()
    color: Theme.colors.surfaceCanvas

    Column {
        anchors.centerIn: parent
        width: Math.min(420, page.width - 48)
        spacing: 12

        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Velmo couldn't start"
            textStyle: Theme.text.headingMedium
            color: Theme.colors.textPrimary
        }
        AppText {
            objectName: "startupFailureReason"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.reason
            textStyle: Theme.text.bodyText
            color: Theme.colors.textSecondary
        }
        Item { width: 1; height: 8 }
        NeutralButton {
            objectName: "startupRetry"
            visible: page.retryable
            width: parent.width
            label: "Try again"
            variant: "inverse"
            onPressed: page.retryRequested()
        }
        NeutralButton {
            objectName: "startupFailureQuit"
            width: parent.width
            label: "Quit"
            onPressed: page.quitRequested()
        }
    }
}
