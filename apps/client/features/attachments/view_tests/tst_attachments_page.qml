import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Attachments

Item {
    id: root
    width: 1000
    height: 720

    Component {
        id: pageComponent
        AttachmentsPage { width: root.width; height: root.height }
    }

    TestCase {
        name: "AttachmentsPage"
        when: windowShown

        property var page

        function initTestCase() {
            fixture.seed()
        }

        function init() {
            page = createTemporaryObject(pageComponent, root)
            tryCompare(page.model, "status", "ready")
            // The sections open with their height animation.
            tryVerify(() => find("attachments-files-content").height > 100)
            wait(250)
        }

        function find(name) { return findChild(page, name) }

        function test_sections_cards_rows_and_issues() {
            compare(page.model.images.count, 4)
            compare(page.model.files.count, 6)
            const header = find("attachments-images-header")
            compare(findChild(header, "section-title").text, "IMAGES \u00b7 4")
            compare(find("attachment-transfer-issue:" + fixture.idOf(2)).text, "Upload paused \u00b7 No connection")
            verify(find("attachment-transfer-retry:" + fixture.idOf(2)).visible)
            verify(find("attachment-download-veil:" + fixture.idOf(3)).visible)
            compare(find("attachment-transfer-issue:" + fixture.idOf(6)).text, "File not available")
            verify(!find("attachment-transfer-retry:" + fixture.idOf(6)).visible)
            const thumbnail = find("attachment-thumbnail:" + fixture.idOf(1))
            tryCompare(thumbnail, "status", Image.Ready)
            // Decoded at the card's size, not the picture's 1600 pixels.
            verify(thumbnail.implicitWidth <= 2 * 220 * Screen.devicePixelRatio)
        }

        function test_collapsing_keeps_the_header() {
            const header = find("attachments-images-header")
            header.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryCompare(find("attachments-images-content"), "height", 0)
            compare(findChild(header, "section-title").text, "IMAGES \u00b7 4")
            keyClick(Qt.Key_Space)
            verify(page.imagesExpanded)
        }

        function test_retry_without_transfers_says_which_failed() {
            const before = fixture.toasts.length
            mouseClick(find("attachment-transfer-retry:" + fixture.idOf(2)))
            tryVerify(() => fixture.toasts.length === before + 1)
            compare(fixture.toasts[before], "attachment.transfer-failed: Upload failed. Try again.")
        }

        function test_markdown_preview_then_screenshots() {
            const grid = grabImage(page)
            grid.save(screenshotDir + "/attachments.png")
            mouseClick(find("attachment-file-row:" + fixture.idOf(4)))
            const text = findChild(page, "attachment-preview-text")
            tryCompare(text, "visible", true)
            wait(100)
            grabImage(root.Window.window.contentItem).save(screenshotDir + "/attachment_preview.png")
            keyClick(Qt.Key_Escape)
        }

        function test_a_pdf_shows_its_file_card() {
            mouseClick(find("attachment-file-row:" + fixture.idOf(5)))
            tryCompare(findChild(page, "attachment-preview-card"), "visible", true)
            keyClick(Qt.Key_Escape)
        }

        function test_open_and_reveal_hand_over_the_named_copy_only() {
            const launchedBefore = fixture.launched().length
            page.model.openExternal(fixture.idOf(4), "Unable to open attachment.")
            tryVerify(() => fixture.launched().length === launchedBefore + 1)
            const opened = fixture.launched()[launchedBefore]
            verify(opened.startsWith("xdg-open "), opened)
            verify(opened.endsWith("/previews/00000000-0000-4000-8000-00000000aaaa/" + fixture.idOf(4) + "/plan.md"), opened)

            page.model.reveal(fixture.idOf(5))
            tryVerify(() => fixture.launched().length === launchedBefore + 3)
            verify(fixture.launched()[launchedBefore + 1].endsWith("/" + fixture.idOf(5) + "/report.pdf"))
            verify(fixture.launched()[launchedBefore + 2].endsWith("/" + fixture.idOf(5)))

            const toastsBefore = fixture.toasts.length
            page.model.openExternal(fixture.idOf(9), "Unable to open attachment.")
            tryVerify(() => fixture.toasts.length === toastsBefore + 1)
            compare(fixture.toasts[toastsBefore], "attachment.open-failed: This type of file cannot be opened.")
            compare(fixture.launched().length, launchedBefore + 3)
        }

        function test_retry_after_a_failed_read_shows_the_text_in_geist_mono() {
            mouseClick(find("attachment-file-row:" + fixture.idOf(10)))
            const unavailable = findChild(page, "attachment-preview-unavailable")
            tryCompare(unavailable, "visible", true)
            fixture.finishDownload(10, "{\"a\": 1}")
            mouseClick(findChild(page, "attachment-preview-retry"))
            const text = findChild(page, "attachment-preview-text")
            tryCompare(text, "visible", true)
            const body = findChild(text, "attachment-preview-body")
            compare(body.text, "{\"a\": 1}")
            compare(body.font.family, "Geist Mono")
            keyClick(Qt.Key_Escape)
        }

        function test_a_finished_download_swaps_the_veil_in_the_same_card_and_keeps_it() {
            const card = find("attachment-image-card:" + fixture.idOf(8))
            verify(find("attachment-download-veil:" + fixture.idOf(8)).visible)
            fixture.finishDownload(8, "not a picture")
            tryCompare(find("attachment-download-veil:" + fixture.idOf(8)), "visible", false)
            compare(find("attachment-image-card:" + fixture.idOf(8)), card)
            verify(card.thumbnail.length > 0)
        }
    }
}
