import QtQuick
import Velmo.Ui
import Velmo.Features.Attachments

// "/attachments": every file attached to the account's tasks, images as cards
// and other files as rows, each with the state of its transfer; a click
// previews one.
PageContainer {
    id: attachmentsPage
    objectName: "attachments-page"
    mode: "constrained"

    property bool imagesExpanded: true
    property bool filesExpanded: true
    readonly property alias model: pageModel

    AttachmentsPageModel { id: pageModel }

    function openPreview(attachmentId) {
        preview.attachmentId = attachmentId
        previewDialog.open()
    }

    Column {
        id: heading
        width: parent.width
        spacing: 4
        AppText { text: "Files & Attachments"; textStyle: Theme.text.headingMedium }
        AppText { text: "All documents and images attached across your tasks."; color: Theme.colors.textSecondary }
    }

    Item {
        id: content
        anchors.top: heading.bottom
        anchors.topMargin: 20
        width: parent.width
        height: parent.height - heading.height - 20

        ProgressRing {
            objectName: "attachments-loading-indicator"
            anchors.centerIn: parent
            visible: pageModel.status === "loading"
        }

        Column {
            objectName: "attachments-error-view"
            anchors.centerIn: parent
            visible: pageModel.status === "error"
            spacing: 12
            AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "Unable to load files and attachments."; color: Theme.colors.textSecondary }
            NeutralButton {
                objectName: "attachments-retry-button"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 120; implicitHeight: 32
                label: "Retry"
                onPressed: pageModel.reload()
            }
        }

        Column {
            objectName: "attachments-empty-view"
            anchors.centerIn: parent
            visible: pageModel.status === "empty"
            spacing: 8
            VectorIcon { anchors.horizontalCenter: parent.horizontalCenter; icon: pageModel.glyph(0xE324); size: 40; color: Theme.colors.textTertiary }
            AppText { anchors.horizontalCenter: parent.horizontalCenter; text: "No files or attachments"; font.weight: 500 }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Files and images attached to your tasks will appear here."
                color: Theme.colors.textSecondary
                horizontalAlignment: Text.AlignHCenter
            }
        }

        Flickable {
            id: list
            objectName: "attachments-data-view"
            anchors.fill: parent
            visible: pageModel.status === "ready"
            clip: true
            contentWidth: width
            contentHeight: sections.height + 32
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sections
                width: list.width
                spacing: 8

                AttachmentsSectionHeader {
                    objectName: "attachments-images-header"
                    width: parent.width
                    visible: pageModel.images.count > 0
                    title: "Images"
                    count: pageModel.images.count
                    expanded: attachmentsPage.imagesExpanded
                    glyph: pageModel.glyph(0xE06D)
                    onToggled: attachmentsPage.imagesExpanded = !attachmentsPage.imagesExpanded
                }
                Item {
                    objectName: "attachments-images-content"
                    width: parent.width
                    visible: pageModel.images.count > 0
                    clip: true
                    height: attachmentsPage.imagesExpanded ? cards.height : 0
                    Behavior on height { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                    Flow {
                        id: cards
                        width: parent.width
                        spacing: 12
                        Repeater {
                            model: pageModel.images
                            AttachmentImageCard {
                                page: pageModel
                                width: pageModel.cardWidth(sections.width)
                                onOpenRequested: id => attachmentsPage.openPreview(id)
                            }
                        }
                    }
                }
                AttachmentsSectionHeader {
                    objectName: "attachments-files-header"
                    width: parent.width
                    visible: pageModel.files.count > 0
                    title: "Files"
                    count: pageModel.files.count
                    expanded: attachmentsPage.filesExpanded
                    glyph: pageModel.glyph(0xE06D)
                    onToggled: attachmentsPage.filesExpanded = !attachmentsPage.filesExpanded
                }
                Item {
                    objectName: "attachments-files-content"
                    width: parent.width
                    visible: pageModel.files.count > 0
                    clip: true
                    height: attachmentsPage.filesExpanded ? rows.height : 0
                    Behavior on height { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                    Column {
                        id: rows
                        width: parent.width
                        Repeater {
                            model: pageModel.files
                            AttachmentFileRow {
                                page: pageModel
                                width: rows.width
                                onOpenRequested: id => attachmentsPage.openPreview(id)
                            }
                        }
                    }
                }
            }
        }
    }

    AttachmentPreview { id: preview; page: pageModel }
    AttachmentPreviewDialog { id: previewDialog; preview: preview; page: pageModel }
}
