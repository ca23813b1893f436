import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 900
    height: 600
    property var log: []

    Tag { id: plain; label: "Errands" }
    Tag { id: tinted; y: 30; label: " WORK " }
    Tag { id: ghost; y: 60; label: "work"; variant: 2 }
    TagGroup { id: overflowOnly; y: 90; tags: []; overflowCount: 2 }

    IconPicker {
        id: picker
        x: 300; y: 0
        selectedKey: "list"
        onIconSelected: key => root.log.push("icon:" + key)
        onSwatchSelected: swatch => root.log.push("swatch:" + swatch)
    }

    SettingsCard { id: card; y: 300; width: 559 + 32; title: "Start at login"; description: "Open Velmo when you sign in."
        control: Component { Rectangle { width: 60; height: 20 } } }
    AppLogo { id: smallLogo; y: 450; size: 24 }
    AppLogo { id: largeLogo; x: 40; y: 450; size: 25 }

    TestCase {
        name: "Layouts"
        when: windowShown

        function findChild(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = findChild(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function init() { root.log = []; KitRules.reducedMotion = true }
        function cleanup() { appearance.set(false, false); KitRules.reducedMotion = false }

        function test_tagColoursFollowTheTheme() {
            KitRules.setTagTints({ "Work": "red" })
            for (const dark of [false, true]) {
                appearance.set(dark, false)
                compare(plain.color, Theme.colors.surfaceSunken)
                compare(plain.border.color, Theme.colors.borderSubtle)
                compare(tinted.color, Qt.rgba(0xDA / 255, 0x5B / 255, 0x76 / 255, dark ? 61 / 255 : 41 / 255))
                compare(ghost.color, Qt.rgba(0, 0, 0, 0))
                compare(ghost.border.color, Qt.rgba(0xDA / 255, 0x5B / 255, 0x76 / 255, 140 / 255))
            }
            verify(overflowOnly.visible)
            compare(findChild(overflowOnly, "tag-group-overflow").text, "+2")
        }

        function test_iconPickerKeys() {
            picker.searchField.forceActiveFocus()
            compare(picker.highlighted, -1)
            keyClick(Qt.Key_Right)
            compare(picker.highlighted, picker.results.indexOf("list") + 1)
            keyClick(Qt.Key_Return)
            compare(root.log, ["icon:" + picker.results[picker.highlighted]])
            keyClick(Qt.Key_Q); keyClick(Qt.Key_Z); keyClick(Qt.Key_X); keyClick(Qt.Key_Q)
            compare(picker.results.length, 0)
            keyClick(Qt.Key_Left)                       // the field's cursor moves instead
            compare(picker.searchField.cursorPosition, 3)
            root.log = []
            keyClick(Qt.Key_Return)
            compare(root.log, [])
            picker.searchField.text = ""
            compare(picker.highlighted, -1)
            compare(picker.results.length, 226)
            mouseClick(findChild(picker, "icon-picker-color-toggle"))
            mouseClick(findChild(picker, "icon-picker-swatch-default"))
            compare(root.log, ["swatch:"])
        }

        function test_cardStacksBelow560AndLogoPicksItsImage() {
            const control = findChild(card, "settings-card-control")
            verify(control.y > 0)                       // 559 inside: below the texts
            card.width = 560 + 32
            compare(control.y, 0)
            compare(smallLogo.imageName, "logo_square_small.svg")
            compare(largeLogo.imageName, "logo_square.svg")
            compare(largeLogo.status, Image.Ready)
        }
    }
}
