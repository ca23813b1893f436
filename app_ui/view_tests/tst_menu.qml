import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 600
    height: 400

    property string picked: ""

    AppInteractionScope {
        anchors.fill: parent

        AppMenu {
            id: menu
            x: 20; y: 20
            width: 80; height: 24
            focusItem: trigger
            showCheckmarks: true
            entries: [
                { key: "open", label: "Open", onPressed: () => root.picked += "open;" },
                { key: "off", label: "Disabled", enabled: false },
                { separator: true },
                { key: "rename", label: "Rename", selected: true, shortcut: "⌘R", onPressed: () => root.picked += "rename;" },
                { key: "more", label: "Move to", submenu: [
                    { key: "inbox", label: "Inbox", onPressed: () => root.picked += "inbox;" },
                    { key: "later", label: "Later" } ] }
            ]
            Rectangle { id: trigger; anchors.fill: parent; activeFocusOnTab: true; color: "gray" }
        }

        AppMenu {
            id: lowMenu
            x: 300; y: 360
            width: 80; height: 24
            entries: [ { label: "A" }, { label: "B" }, { label: "C" } ]
        }

        AppMenu {
            id: longMenu
            x: 200; y: 20
            width: 80; height: 24
            // Row 450, never built at open, holds the widest label.
            entries: Array.from({ length: 500 }, (_, i) => ({
                key: "row" + i, label: i === 450 ? "A much longer label than any other row has" : "Row " + i }))
        }
    }

    TestCase {
        name: "Menu"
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

        function init() { root.picked = ""; trigger.forceActiveFocus() }
        function cleanup() {
            menu.close(false); lowMenu.close(false); longMenu.close(false)
            tryVerify(() => !menu.overlayLayer.visible && !lowMenu.overlayLayer.visible && !longMenu.overlayLayer.visible)
        }

        function test_aRowThatFailsToBuildClosesTheMenu() {
            menu.open()
            const rename = findChild(menu.panel, "rename")
            tryVerify(() => rename.activeFocus)
            // A view inside a row reports that it could not be built.
            verify(KitScopes.notifyBuildFailure(findChild(rename, "app-menu-check"), "boom"))
            verify(menu.contentFailed)
            verify(!menu.isOpen)
            verify(!menu.panel.visible)                 // an empty box while it animates out
            tryVerify(() => !menu.overlayLayer.visible)
            verify(trigger.activeFocus)                 // the focus went back
            menu.open()                                 // the next opening starts afresh
            verify(!menu.contentFailed)
            verify(menu.panel.visible)
            verify(!KitScopes.notifyBuildFailure(trigger, "outside any boundary"))
        }

        function test_opensWithTheSelectedRowFocused() {
            menu.open()
            tryCompare(menu.overlayLayer, "progress", 1)
            const rename = findChild(menu.panel, "rename")
            verify(rename.activeFocus)
            verify(findChild(rename, "app-menu-check").visible)
            compare(menu.panel.width, 180)           // short labels: still 180
            fuzzyCompare(menu.panel.y, 20 + 24 + 4, 0.01)  // below the trigger
            keyClick(Qt.Key_Up)                      // skips the separator and the disabled row
            verify(findChild(menu.panel, "open").activeFocus)
            keyClick(Qt.Key_Up)                      // no wrap at the top
            verify(findChild(menu.panel, "open").activeFocus)
        }

        function test_escapeGivesTheFocusBack() {
            menu.open()
            keyClick(Qt.Key_Escape)
            tryVerify(() => !menu.overlayLayer.visible)
            verify(trigger.activeFocus)
        }

        function test_pointerPickDoesNotGiveTheFocusBack() {
            menu.open()
            tryCompare(menu.overlayLayer, "progress", 1)
            mouseClick(findChild(menu.panel, "open"))
            compare(root.picked, "open;")
            tryVerify(() => !menu.overlayLayer.visible)
            verify(!trigger.activeFocus)
        }

        function test_submenuOpensWithRightAndClosesWithLeft() {
            menu.open()
            keyClick(Qt.Key_Down)
            const more = findChild(menu.panel, "more")
            verify(more.activeFocus)
            verify(more.submenuOpen)              // focus opens it
            keyClick(Qt.Key_Right)
            const inbox = findChild(menu.overlayLayer, "inbox")
            verify(inbox.activeFocus)
            keyClick(Qt.Key_Left)
            verify(more.activeFocus)
            verify(!more.submenuOpen)
            keyClick(Qt.Key_Return)               // Enter on a submenu row opens it
            verify(more.submenuOpen)
            compare(root.picked, "")
        }

        function test_pointerMovesIntoTheSubmenuAndOutAgain() {
            menu.open()
            tryCompare(menu.overlayLayer, "progress", 1)
            const more = findChild(menu.panel, "more")
            mouseMove(more, 20, 16)
            mouseMove(more, 22, 16)
            verify(more.submenuOpen)
            const inbox = findChild(menu.overlayLayer, "inbox")
            mouseMove(inbox, 10, 10)             // row left, submenu entered in time
            mouseMove(inbox, 12, 10)
            tryVerify(() => more.submenuPanel && more.submenuOpen, 500)
            mouseMove(root, 590, 390)             // outside both: closes after 160 ms
            tryVerify(() => !more.submenuOpen, 1000)
        }

        function test_nearTheBottomItOpensAbove() {
            lowMenu.open()
            tryCompare(lowMenu.overlayLayer, "progress", 1)
            verify(lowMenu.panel.y + lowMenu.panel.height <= 360 - 4 + 0.5)
        }

        function test_longMenuBuildsOnlyTheRowsInView() {
            longMenu.open()
            tryCompare(longMenu.overlayLayer, "progress", 1)
            verify(findChild(longMenu.panel, "row0").activeFocus)
            compare(findChild(longMenu.panel, "row400"), null)
            verify(longMenu.panel.height <= 400 - 16)
            verify(longMenu.panel.width > 250)             // sized by row 450's label
            for (let i = 0; i < 400; ++i) keyClick(Qt.Key_Down)
            const row = findChild(longMenu.panel, "row400")
            verify(row.activeFocus)
            const top = row.mapToItem(longMenu.panel, 0, 0).y
            verify(top >= 0 && top + row.height <= longMenu.panel.height)
            for (let i = 0; i < 150; ++i) keyClick(Qt.Key_Down)
            verify(findChild(longMenu.panel, "row499").activeFocus)  // no wrap at the end
        }

        function test_outsideClickClosesOnlyTheTopmost() {
            menu.open()
            lowMenu.open()
            mouseClick(root, 500, 100)
            tryVerify(() => !lowMenu.overlayLayer.visible)
            verify(menu.isOpen)
            mouseClick(root, 500, 100)
            tryVerify(() => !menu.isOpen)
        }
    }
}
