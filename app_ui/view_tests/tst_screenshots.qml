import QtQuick
import QtTest
import Velmo.Ui
import "preview"

Item {
    id: root
    width: 760
    height: 520

    KitPreview { id: preview }

    TestCase {
        name: "Screenshots"
        when: windowShown

        function cleanup() { appearance.set(false, false); preview.menu.close(false) }

        function shoot(dark) {
            KitRules.reducedMotion = true
            appearance.set(dark, false)
            preview.menu.open()
            waitForRendering(root)
            const image = grabImage(root)
            image.save(screenshotDir + "/ui_kit_" + (dark ? "dark" : "light") + ".png")
            KitRules.reducedMotion = false
            return image
        }

        function test_lightAndDarkDrawTheirTokens() {
            for (const dark of [false, true]) {
                const image = shoot(dark)
                // The canvas shows its token in the corner.
                compare(image.pixel(2, 2), Theme.colors.surfaceCanvas)
                // The open menu's surface is the dark menu token in both themes.
                const panel = preview.menu.panel
                const p = panel.mapToItem(root, panel.width - 12, panel.height / 2)
                compare(image.pixel(p.x, p.y), Theme.colors.menuDarkSurface)
                // The toast card draws on the floating surface token.
                const column = preview.toasts.column
                const c = column.mapToItem(root, column.width - 4, 20)
                compare(image.pixel(c.x, c.y), Theme.colors.surfaceFloating)
                // An on switch fills its track with the accent, left of its thumb.
                const s = preview.switchOn.mapToItem(root, 7, preview.switchOn.height / 2)
                compare(image.pixel(s.x, s.y), Theme.colors.accentPrimary)
            }
        }
    }
}
