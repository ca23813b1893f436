import QtQuick
import Velmo.Ui

// The end of a file row: "Downloading" with a ring, a held transfer's text
// and Retry, or else the date.
Row {
    id: status
    property string attachmentId: ""
    property bool downloading: false
    property string issueLabel: ""
    property bool retryOffered: false
    property string idleText: ""
    signal retry()

    spacing: 8
    layoutDirection: Qt.RightToLeft

    AppText {
        visible: !status.downloading && status.issueLabel.length === 0
        anchors.verticalCenter: parent.verticalCenter
        text: status.idleText
        textStyle: Theme.text.smallText
        color: Theme.colors.textTertiary
    }
    RetryButton {
        objectName: "attachment-transfer-retry:" + status.attachmentId
        visible: !status.downloading && status.issueLabel.length > 0 && status.retryOffered
        anchors.verticalCenter: parent.verticalCenter
        onPressed: status.retry()
    }
    AppText {
        objectName: "attachment-transfer-issue:" + status.attachmentId
        visible: !status.downloading && status.issueLabel.length > 0
        anchors.verticalCenter: parent.verticalCenter
        text: status.issueLabel
        textStyle: Theme.text.smallText
        color: Theme.colors.textTertiary
        horizontalAlignment: Text.AlignRight
    }
    AppText {
        visible: status.downloading
        anchors.verticalCenter: parent.verticalCenter
        text: "Downloading"
        textStyle: Theme.text.smallText
        color: Theme.colors.textTertiary
    }
    ProgressRing { visible: status.downloading; anchors.verticalCenter: parent.verticalCenter; size: 12 }
}
