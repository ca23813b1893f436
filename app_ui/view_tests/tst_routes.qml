import QtQuick
import QtTest
import Velmo.Ui
import "tools.js" as Tools

Item {
    id: root
    width: 800
    height: 600

    property var log: []

    AppInteractionScope {
        id: scope
        anchors.fill: parent

        AppContextMenu {
            id: context
            x: 20; y: 20; width: 200; height: 40
            entries: [
                { key: "ctx-rename", label: "Rename", onPressed: () => root.log.push("action") },
                { key: "ctx-move", label: "Move", submenu: [{ key: "ctx-inbox", label: "Inbox" }] },
                { key: "ctx-off", label: "Off", enabled: false }
            ]
            Rectangle { anchors.fill: parent; color: "lightgray" }
        }

        Rectangle { id: anchorRow; x: 20; y: 300; width: 300; height: 32; color: "white" }
    }

    Component {
        id: panelContent
        Item {
            implicitHeight: 200
            Rectangle {
                objectName: "panel-save"
                width: 80; height: 30
                MouseArea { anchors.fill: parent; onClicked: KitScopes.closeFloatingPanel(parent, "saved") }
            }
            Rectangle {
                objectName: "panel-cancel"
                x: 100; width: 80; height: 30
                MouseArea { anchors.fill: parent; onClicked: KitScopes.closeFloatingPanel(parent) }
            }
        }
    }

    // Escape: an inner scope that applies only when told, inside an outer one.
    AppEscapeScope {
        id: outerEscape
        x: 400; y: 20; width: 200; height: 100
        onEscaped: root.log.push("outer")
        AppEscapeScope {
            id: innerEscape
            anchors.fill: parent
            property bool applies: true
            escapeApplies: () => applies
            onEscaped: root.log.push("inner")
            Rectangle { id: innerField; width: 50; height: 20; activeFocusOnTab: true }
        }
    }
    Rectangle { id: previousFocus; x: 400; y: 200; width: 50; height: 20; activeFocusOnTab: true }
    Component {
        id: autofocusScope
        AppEscapeScope {
            autofocus: true
            width: 100; height: 50
            onEscaped: root.log.push("autofocus")
        }
    }

    TestCase {
        name: "Routes"
        when: windowShown

        function init() { root.log = []; KitRules.reducedMotion = true }
        function cleanup() { KitRules.reducedMotion = false }

        function overlayRow(menu, key) { return Tools.findChild(menu.overlayLayer, key) }

        function test_contextMenuRouteGivesThePickAfterTheAction() {
            const route = context.show(10, 10)
            route.then(entry => root.log.push("route:" + (entry ? entry.key : "none")))
            verify(context.menu.isOpen)
            mouseClick(overlayRow(context.menu, "ctx-off"))       // disabled: nothing
            verify(context.menu.isOpen)
            mouseClick(overlayRow(context.menu, "ctx-move"))      // a submenu only opens
            verify(context.menu.isOpen)
            verify(!route.settled)
            mouseClick(overlayRow(context.menu, "ctx-rename"))
            tryVerify(() => route.settled)
            compare(root.log, ["action", "route:ctx-rename"])
            compare(route.result.key, "ctx-rename")
            route.then(entry => root.log.push("late:" + entry.key))  // after settling: at once
            compare(root.log[2], "late:ctx-rename")
        }

        function test_contextMenuRouteGivesNullWhenDismissed() {
            const route = context.show(10, 10)
            let heard = "unset"
            route.then(entry => heard = entry)
            mouseClick(root, 700, 550)                            // outside
            tryVerify(() => route.settled)
            compare(heard, null)
            compare(root.log, [])
        }

        function test_contextMenuShownAtARowByKeyboard() {
            // Keyboard users open the focused row's menu at its bottom-left.
            // The caller keeps no reference to the route: the menu does.
            let picked = null
            KitRoutes.showContextMenu(anchorRow, [
                { key: "kbd-first", label: "First", onPressed: () => root.log.push("first") },
                { key: "kbd-second", label: "Second", onPressed: () => root.log.push("second") }], 0, anchorRow.height)
                .then(entry => picked = entry.key)
            gc()
            const menu = anchorRow.children[anchorRow.children.length - 1].menu
            const panel = menu.panel
            const place = panel.mapToItem(root, 0, 0)
            compare(place.x, anchorRow.x)
            verify(place.y >= anchorRow.y + anchorRow.height)
            tryVerify(() => Tools.findChild(menu.overlayLayer, "kbd-first").activeFocus)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryVerify(() => picked !== null)
            compare(picked, "kbd-second")
            compare(root.log, ["second"])
            tryVerify(() => anchorRow.children.length === 0)      // the route's menu went away
        }

        function test_floatingPanelRouteSettlesWithTheContentsResult() {
            const cases = [{ button: "panel-save", expected: "saved" }, { button: "panel-cancel", expected: null }]
            for (const c of cases) {
                const before = root.children.length
                const route = KitRoutes.showFloatingPanel(root, { content: panelContent, barrierLabel: "Dismiss tags",
                                                                  maxWidth: 560, maxHeight: 620 })
                let heard = "unset"
                route.then(result => heard = result)
                const window = root.Window.window.contentItem
                tryVerify(() => Tools.findChild(window, c.button) !== null)
                mouseClick(window, 5, 5)                          // the dimmed area keeps it open
                verify(!route.settled)
                mouseClick(Tools.findChild(window, c.button))
                tryVerify(() => route.settled)
                compare(heard, c.expected, c.button)
                tryVerify(() => root.children.length === before)  // the panel went away
            }
        }

        function test_escapeScopeAppliesOnlyWhenItsPredicateHolds() {
            innerField.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(root.log, ["inner"])
            innerEscape.applies = false                           // the key goes on to the scope above
            keyClick(Qt.Key_Escape)
            compare(root.log, ["inner", "outer"])
            innerEscape.applies = true
        }

        function test_autofocusingEscapeScopeGivesTheFocusBack() {
            previousFocus.forceActiveFocus()
            const scopeItem = autofocusScope.createObject(root)
            tryVerify(() => scopeItem.activeFocus)
            keyClick(Qt.Key_Escape)
            compare(root.log, ["autofocus"])
            scopeItem.destroy()
            tryVerify(() => previousFocus.activeFocus)
        }
    }
}
