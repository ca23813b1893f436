import QtQuick
import QtQuick.Controls
import Velmo.Ui

// One attachment inside the app: an image to pan and zoom, Markdown rendered
// (no HTML, nothing fetched, links inert), text in Geist Mono, or else a
// file card. Escape, a click outside or "Close preview" closes it.
Popup {
    id: dialog
    property var preview
    property var page

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    readonly property real windowWidth: parent ? parent.width : 800
    readonly property real windowHeight: parent ? parent.height : 600
    width: Math.min(Math.max(windowWidth - 64, 320), 840, Math.max(windowWidth - 48, 0))
    height: Math.min(Math.max(windowHeight - 80, 300), 720, Math.max(windowHeight - 64, 0))
    x: (windowWidth - width) / 2
    y: (windowHeight - height) / 2
    padding: 0

    function openExternal() { page.openExternal(preview.attachmentId, "Unable to open attachment externally.") }

    background: Rectangle {
        color: Theme.colors.surfaceFloating
        radius: 12
        border.width: 1
        border.color: Theme.colors.borderSubtle
    }
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }

    contentItem: Item {
        Item {
            id: header
            width: parent.width
            height: 60
            VectorIcon {
                id: kindIcon
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                icon: dialog.page ? dialog.page.glyph(dialog.preview.kind === "image" ? 0xE0F6 : dialog.preview.kindText === "PDF document" ? 0xE0CC : 0xE0C0) : undefined
                size: 18
            }
            Column {
                anchors.left: kindIcon.right
                anchors.leftMargin: 12
                anchors.right: buttons.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                AppText { width: parent.width; text: dialog.preview.fileName; font.weight: 600; elide: Text.ElideRight }
                AppText {
                    width: parent.width
                    text: dialog.preview.sizeText + (dialog.preview.taskTitle.length > 0 ? " \u00b7 " + dialog.preview.taskTitle : "")
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textTertiary
                    elide: Text.ElideRight
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                IconButton { objectName: "attachment-preview-open"; glyph: dialog.page ? dialog.page.glyph(0xE0B9) : undefined; tip: "Open in system default app"; onPressed: dialog.openExternal() }
                IconButton { objectName: "attachment-preview-close"; glyph: dialog.page ? dialog.page.glyph(0xE1B2) : undefined; tip: "Close preview"; onPressed: dialog.close() }
            }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: Theme.colors.borderSubtle }
        }

        Item {
            id: body
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: parent.width

            ProgressRing { objectName: "attachment-preview-loading"; anchors.centerIn: parent; visible: dialog.preview.status === "loading" }

            Column {
                objectName: "attachment-preview-unavailable"
                anchors.centerIn: parent
                visible: dialog.preview.status === "unavailable"
                spacing: 12
                VectorIcon { anchors.horizontalCenter: parent.horizontalCenter; icon: dialog.page ? dialog.page.glyph(0xE077) : undefined; size: 36; color: Theme.colors.textTertiary }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "Preview unavailable"; color: Theme.colors.textSecondary }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    NeutralButton { objectName: "attachment-preview-retry"; width: 100; implicitHeight: 32; variant: "inverse"; label: "Retry"; onPressed: dialog.preview.retry() }
                    NeutralButton { width: 200; implicitHeight: 32; label: "Try opening externally"; onPressed: dialog.openExternal() }
                }
            }

            Flickable {
                id: imageView
                objectName: "attachment-preview-image"
                anchors.fill: parent
                anchors.margins: 16
                visible: dialog.preview.status === "ready" && dialog.preview.kind === "image"
                clip: true
                contentWidth: Math.max(width, picture.width * picture.scale)
                contentHeight: Math.max(height, picture.height * picture.scale)
                Image {
                    id: picture
                    anchors.centerIn: parent
                    width: imageView.width
                    height: imageView.height
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    source: imageView.visible ? dialog.preview.imageSource : ""
                    sourceSize: Qt.size(width * 2, height * 2)
                }
                PinchHandler { target: picture; minimumScale: 0.5; maximumScale: 4.0 }
                WheelHandler {
                    acceptedModifiers: Qt.ControlModifier
                    onWheel: event => picture.scale = Math.max(0.5, Math.min(4.0, picture.scale * (event.angleDelta.y > 0 ? 1.1 : 1 / 1.1)))
                }
            }

            Flickable {
                id: textView
                objectName: "attachment-preview-text"
                anchors.fill: parent
                anchors.margins: 20
                visible: dialog.preview.status === "ready" && (dialog.preview.kind === "text" || dialog.preview.kind === "markdown")
                clip: true
                contentWidth: width
                contentHeight: textColumn.height
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: textColumn
                    width: textView.width
                    spacing: 12
                    TextEdit {
                        id: textBody
                        objectName: "attachment-preview-body"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        // Markdown arrives as rich text that names no image or other resource.
                        textFormat: dialog.preview.kind === "markdown" ? TextEdit.RichText : TextEdit.PlainText
                        text: !textView.visible ? "" : dialog.preview.kind === "markdown" ? dialog.preview.markdownHtml() : dialog.preview.text
                        color: Theme.colors.textPrimary
                        font.family: dialog.preview.kind === "markdown" ? Theme.text.bodyText.font.family : "Geist Mono"
                        font.pixelSize: 13
                        onLinkActivated: {}
                    }
                    AppText {
                        visible: dialog.preview.truncated
                        text: "Showing the first 1 MB."
                        textStyle: Theme.text.smallText
                        color: Theme.colors.textTertiary
                    }
                }
            }

            Column {
                objectName: "attachment-preview-card"
                anchors.centerIn: parent
                visible: dialog.preview.status === "ready" && dialog.preview.kind === "card"
                spacing: 10
                VectorIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    icon: dialog.page ? dialog.page.glyph(dialog.preview.kindText === "PDF document" ? 0xE0CC : 0xE0C0) : undefined
                    size: 48
                    color: Theme.colors.textTertiary
                }
                AppText { anchors.horizontalCenter: parent.horizontalCenter; text: dialog.preview.fileName; horizontalAlignment: Text.AlignHCenter }
                AppText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: dialog.preview.sizeText + " \u00b7 " + dialog.preview.kindText
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textTertiary
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12
                    NeutralButton { width: 150; implicitHeight: 34; label: "Show in Folder"; onPressed: dialog.page.reveal(dialog.preview.attachmentId) }
                    NeutralButton { width: 180; implicitHeight: 34; variant: "inverse"; label: "Open in System App"; onPressed: dialog.openExternal() }
                }
            }
        }
    }
}
