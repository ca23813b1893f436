import QtQuick
import Velmo.Ui

// One image attachment: its thumbnail (decoded at the card's size off the UI
// thread), a veil while it downloads or while its transfer is held, and its
// name, size and task. The thumbnail follows the file: when a download ends,
// the same card swaps its veil for the picture.
Rectangle {
    id: card
    required property var page
    required property string attachmentId
    required property string fileName
    required property string sizeText
    required property string taskTitle
    required property bool downloading
    required property bool hasLocalFile
    required property string issueLabel
    required property bool retryOffered
    signal openRequested(string attachmentId)

    readonly property string thumbnail: hasLocalFile ? page.thumbnailSource(attachmentId) : ""
    property bool hovered: area.containsMouse

    objectName: "attachment-image-card:" + attachmentId
    implicitHeight: 120 + details.height + 16
    radius: 10
    activeFocusOnTab: true
    border.width: 1
    border.color: activeFocus ? Theme.colors.borderFocus : hovered ? Theme.colors.borderDefault : Theme.colors.borderSubtle
    color: hovered ? Theme.colors.surfaceActive : Theme.colors.surfaceRaised
    Behavior on color { ColorAnimation { duration: 140 } }
    Keys.onReturnPressed: openRequested(attachmentId)
    Keys.onSpacePressed: openRequested(attachmentId)

    AppContextMenu {
        objectName: "attachment-image-context:" + card.attachmentId
        anchors.fill: parent
        semanticLabel: "Actions for " + card.fileName
        entries: [
            { key: "preview", label: "Preview", icon: card.page.glyph(0xE0BA), onPressed: () => card.openRequested(card.attachmentId) },
            { key: "system", label: "Open in System App", icon: card.page.glyph(0xE0B9),
              onPressed: () => card.page.openExternal(card.attachmentId, "Unable to open attachment.") },
            { separator: true, key: "divider" },
            { key: "folder", label: "Show in Folder", icon: card.page.glyph(0xE0D7), onPressed: () => card.page.reveal(card.attachmentId) }
        ]
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: { card.forceActiveFocus(); card.openRequested(card.attachmentId) }
        }
    }
    Item {
        id: imageArea
        x: 1; y: 1
        width: parent.width - 2
        height: 120
        clip: true

        Image {
            id: thumb
            objectName: "attachment-thumbnail:" + card.attachmentId
            anchors.fill: parent
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
            source: card.thumbnail
            sourceSize: Qt.size(Math.ceil(Math.max(width, height) * Screen.devicePixelRatio),
                                Math.ceil(Math.max(width, height) * Screen.devicePixelRatio))
        }
        ProgressRing { anchors.centerIn: parent; visible: card.thumbnail.length > 0 && thumb.status === Image.Loading }
        VectorIcon {
            anchors.centerIn: parent
            visible: card.thumbnail.length === 0 || thumb.status === Image.Error
            icon: card.page.glyph(0xE0F6)
            size: 28
            color: Theme.colors.textTertiary
        }
        Rectangle {
            objectName: "attachment-download-veil:" + card.attachmentId
            anchors.fill: parent
            visible: card.downloading
            color: Qt.rgba(Theme.colors.surfaceCanvas.r, Theme.colors.surfaceCanvas.g, Theme.colors.surfaceCanvas.b, 0.7)
            ProgressRing { anchors.centerIn: parent }
        }
        Rectangle {
            anchors.fill: parent
            visible: !card.downloading && card.issueLabel.length > 0
            color: Qt.rgba(Theme.colors.surfaceCanvas.r, Theme.colors.surfaceCanvas.g, Theme.colors.surfaceCanvas.b, 0.8)
            Column {
                anchors.centerIn: parent
                width: parent.width - 16
                spacing: 4
                AppText {
                    objectName: "attachment-transfer-issue:" + card.attachmentId
                    width: parent.width
                    text: card.issueLabel
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                RetryButton {
                    objectName: "attachment-transfer-retry:" + card.attachmentId
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: card.retryOffered
                    glyph: card.page.glyph(0xE077)
                    onPressed: card.page.retryTransfer(card.attachmentId)
                }
            }
        }
    }
    Column {
        id: details
        anchors.top: imageArea.bottom
        anchors.topMargin: 8
        x: 10
        width: parent.width - 20
        AppText { width: parent.width; text: card.fileName; textStyle: Theme.text.smallText; font.weight: 500; elide: Text.ElideRight }
        Row {
            width: parent.width
            AppText { text: card.sizeText; textStyle: Theme.text.captionText; font.pixelSize: 11; color: Theme.colors.textTertiary }
            AppText {
                visible: card.taskTitle.length > 0
                width: Math.max(0, parent.width - x)
                text: " \u00b7 " + card.taskTitle
                textStyle: Theme.text.captionText
                font.pixelSize: 11
                color: Theme.colors.textSecondary
                elide: Text.ElideRight
            }
        }
    }
}
