import QtQuick
import QtQuick.Controls.Basic as Basic
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 1000
    height: 500

    Flickable {
        id: scroller
        width: 1000; height: 200
        contentHeight: centred.implicitHeight
        CenteredSliverContent {
            id: centred
            width: scroller.width
            padding: 24
            maxWidth: 600
            Rectangle { id: firstPiece; width: parent.width; height: 300; color: "red" }
            Rectangle { id: secondPiece; width: parent.width; height: 100; color: "blue" }
        }
    }

    LegacyMaterialScope {
        id: legacy
        y: 220
        Column {
            Basic.TextField { id: stockField; width: 200; text: "Stock" }
            LegacyBorderlessTextField { id: borderless; width: 200; hintText: "Add a note" }
        }
    }

    Row {
        id: logos
        y: 320
        spacing: 8
        AppLogo { id: logo24; size: 24 }
        AppLogo { id: logo48; size: 48 }
        AppLogo { id: logo128; size: 128 }
    }

    TestCase {
        name: "Scopes"
        when: windowShown

        function test_centredContentKeepsItsColumnInTheMiddle_data() {
            return [
                { tag: "wide: 600 with 24 + 176 on each side", width: 1000, x: 200, column: 600 },
                { tag: "narrow: no extra", width: 500, x: 24, column: 452 },
            ]
        }
        function test_centredContentKeepsItsColumnInTheMiddle(data) {
            scroller.width = data.width
            compare(centred.column.x, data.x)
            compare(centred.column.width, data.column)
            // The pieces follow one another as one group inside the padding.
            compare(secondPiece.mapToItem(centred, 0, 0).y, 24 + 300)
            compare(centred.implicitHeight, 24 + 400 + 24)
            scroller.width = 1000
        }

        function test_legacyScopeHandsTheThemeToStockControls() {
            compare(stockField.font.family, Theme.text.bodyText.font.family)
            compare(stockField.color, Theme.colors.textPrimary)
            compare(legacy.background, null)
            // The borderless field: no chrome, no padding, the hint's height kept while typing.
            compare(borderless.background, null)
            compare(borderless.leftPadding, 0)
            compare(borderless.placeholderText, "Add a note")
            const emptyHeight = borderless.implicitHeight
            verify(emptyHeight > 0)
            borderless.text = "typed"
            compare(borderless.implicitHeight, emptyHeight)
        }

        function test_logosDrawTheirImages() {
            waitForRendering(logos)
            const image = grabImage(logos)
            image.save(screenshotDir + "/logos.png")
            compare(logo24.imageName, "logo_square_small.svg")
            compare(logo48.imageName, "logo_square.svg")
            for (const logo of [logo24, logo48, logo128]) {
                compare(logo.status, Image.Ready)
                // Near the top-left corner inside the rounding: the warm fill, not the canvas.
                const p = logo.mapToItem(logos, logo.size * 0.3, logo.size * 0.12)
                const pixel = image.pixel(p.x, p.y)
                verify(pixel.r > 0.5 && pixel.b < 0.35, logo.size + ": " + pixel)
            }
        }
    }
}
