import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 200
    height: 100

    AppText {
        id: label
        text: "Velmo"
        textStyle: Theme.text.smallTextStrong
    }

    VectorIcon {
        id: thin
        x: 100
        size: 48
        color: "black"
        icon: Icons.glyph("minus", 200)
    }

    VectorIcon {
        id: heavy
        x: 150
        size: 48
        color: "black"
        icon: Icons.glyph("minus", 600)
    }

    TestCase {
        name: "ThemeAndIcons"
        when: windowShown

        function cleanup() {
            appearance.set(false, false)
        }

        function test_textStylesReachTheView() {
            compare(label.font.family, "Lexend")
            compare(label.font.pixelSize, 13)
            compare(label.font.weight, Font.Medium)
            compare(label.lineHeight, 20)
            compare(label.color, Theme.colors.textPrimary)
            // Qt keeps letter spacing in 1/64 px: -0.07 becomes -0.0625.
            fuzzyCompare(Theme.text.bodyText.font.letterSpacing, -0.07, 0.01)
        }

        function test_colorsFollowTheAppearance() {
            compare(Theme.colors.surfaceCanvas, Qt.color("#fdfcfb"))
            appearance.set(true, true)
            compare(Theme.colors.surfaceCanvas, Qt.color("#000000"))
            compare(Theme.colors.menuDarkTextTertiary, Qt.color("#8ca6a59e"))
            appearance.set(false, false)
            compare(Theme.colors.surfaceCanvas, Qt.color("#fdfcfb"))
        }

        function test_iconSearchAndGlyphs() {
            compare(Icons.search("LIST"), ["list", "list-checks", "list-ordered", "clipboard-list", "contact", "mic"])
            compare(Icons.catalogGlyph("nope").codePoint, 57606)
            compare(Icons.label("layout-grid"), "Layout grid")
            compare(Icons.glyph("minus", 200).family, "Lucide200")
            compare(Icons.swatchColor("red", false), Qt.color("#c0564f"))
            compare(Icons.swatchColor("red", true), Qt.color("#d2756e"))
        }

        function ink(image, x0) {
            var count = 0
            for (var y = 0; y < 48; ++y)
                for (var x = x0; x < x0 + 48; ++x)
                    if (image.pixel(x, y).r < 0.5)
                        ++count
            return count
        }

        function test_weightCutsDrawThinAndHeavyStrokes() {
            var image = grabImage(root)
            var thinInk = ink(image, 100)
            var heavyInk = ink(image, 150)
            verify(thinInk > 20, "thin " + thinInk)
            verify(heavyInk > 2 * thinInk, "thin " + thinInk + ", heavy " + heavyInk)
        }
    }
}
