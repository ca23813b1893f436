import QtQuick
import Velmo.Ui

// One non-image attachment: type glyph, name, size and task, and its transfer
// status or its date. A click previews it; its menu opens it in another
// program or shows it in its folder.
Rectangle {
    id: row
    required property var page
    required property string attachmentId
    required property string fileName
    required property string sizeText
    required property string taskTitle
    required property string dateText
    required property int glyph
    required property bool downloading
    required property string issueLabel
    required property bool retryOffered
    signal openRequested(string attachmentId)

    objectName: "attachment-file-row:" + attachmentId
    implicitHeight: 52
    radius: 8
    color: area.pressed ? Theme.colors.surfaceActive : area.containsMouse ? Theme.colors.surfaceHover : "transparent"

    AppContextMenu {
        id: menu
        objectName: "attachment-file-context:" + row.attachmentId
        anchors.fill: parent
        semanticLabel: "Actions for " + row.fileName
        entries: [
            { key: "open", label: "Open", icon: row.page.glyph(0xE0BA), onPressed: () => row.openRequested(row.attachmentId) },
            { key: "system", label: "Open in System App", icon: row.page.glyph(0xE0B9),
              onPressed: () => row.page.openExternal(row.attachmentId, "Unable to open attachment.") },
            { separator: true, key: "divider" },
            { key: "folder", label: "Show in Folder", icon: row.page.glyph(0xE0D7), onPressed: () => row.page.reveal(row.attachmentId) }
        ]

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: row.openRequested(row.attachmentId)
        }
    }

    Rectangle {
        id: box
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 36; height: 36; radius: 8
        color: Theme.colors.surfaceSunken
        VectorIcon { anchors.centerIn: parent; icon: row.page.glyph(row.glyph); size: 18 }
    }
    Column {
        anchors.left: box.right
        anchors.leftMargin: 12
        anchors.right: status.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        AppText {
            width: parent.width
            text: row.fileName
            textStyle: Theme.text.bodyText
            font.weight: 500
            elide: Text.ElideRight
        }
        Row {
            width: parent.width
            AppText { text: row.sizeText; textStyle: Theme.text.smallText; color: Theme.colors.textTertiary }
            AppText {
                visible: row.taskTitle.length > 0
                width: Math.max(0, parent.width - x)
                text: " \u00b7 " + row.taskTitle
                textStyle: Theme.text.smallText
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
            }
        }
    }
    AttachmentTransferStatus {
        id: status
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        attachmentId: row.attachmentId
        downloading: row.downloading
        issueLabel: row.issueLabel
        retryOffered: row.retryOffered
        idleText: row.dateText
        onRetry: row.page.retryTransfer(row.attachmentId)
    }
}
