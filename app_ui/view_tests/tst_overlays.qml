import QtQuick
import QtTest
import Velmo.Ui

Item {
    id: root
    width: 800
    height: 600

    property var toastList: []
    property var log: []

    AppInteractionScope {
        anchors.fill: parent

        AppPopover {
            id: popover
            x: 20; y: 20; width: 80; height: 24
            title: "Display"
            contentWidth: 220
            focusItem: popoverTrigger
            Rectangle { id: popoverTrigger; anchors.fill: parent; activeFocusOnTab: true; color: "gray" }
            content: Component {
                Grid {
                    columns: 2; spacing: 8
                    Repeater {
                        model: 5
                        Rectangle { required property int index; objectName: "cell" + index; width: 100; height: 28; activeFocusOnTab: true; color: activeFocus ? "red" : "white" }
                    }
                }
            }
        }

        AppPopover {
            id: failingPopover
            x: 20; y: 60; width: 80; height: 24
            focusItem: failingTrigger
            property bool broken: true
            Rectangle { id: failingTrigger; anchors.fill: parent; activeFocusOnTab: true; color: "gray" }
            content: broken ? brokenContent : workingContent
            Component { id: brokenContent; Item { required property string neverGiven } }
            Component { id: workingContent; Rectangle { objectName: "working"; width: 100; height: 40 } }
        }

        AppToastHost {
            id: host
            anchors.fill: parent
            toasts: root.toastList
            onDismissRequested: id => root.toastList = root.toastList.filter(t => t.id !== id)
        }
    }

    CommandPalette {
        id: palette
        x: 100; y: 150; width: 500
        placeholder: "Search Velmo"
        onQueryChanged: text => palette.groups = [{ id: "tasks", title: "Tasks", items: [
            { id: "a", title: "Alpha " + text, onSelected: () => root.log.push("a") },
            { id: "b", title: "Beta", subtitle: "Inbox", onSelected: () => root.log.push("b") },
            { id: "c", title: "Gamma", onSelected: () => root.log.push("c") } ] }]
        beforeActivate: () => root.log.push("before")
        onAnnounced: text => root.log.push("announce:" + text)
    }

    TestCase {
        name: "Overlays"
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
        function init() {
            root.log = []
            KitRules.reducedMotion = true
            root.toastList = []
            tryVerify(() => !host.column.visible)   // the last exits have ended
            KitRules.reducedMotion = false
        }

        function test_popoverMovesFocusByRowsAndWraps() {
            popoverTrigger.forceActiveFocus()
            popover.open()
            tryVerify(() => popover.focusScope.activeFocus)
            keyClick(Qt.Key_Down)                          // scope itself: first control
            const cell = i => findChild(popover.contentItem, "cell" + i)
            verify(cell(0).activeFocus)
            keyClick(Qt.Key_Right)
            verify(cell(1).activeFocus)
            keyClick(Qt.Key_Down)                          // right column, next row
            verify(cell(3).activeFocus)
            keyClick(Qt.Key_Down)                          // last row holds only the left cell
            verify(cell(4).activeFocus)
            keyClick(Qt.Key_Down)                          // wraps to the first
            verify(cell(0).activeFocus)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !popover.isOpen)
            tryVerify(() => popoverTrigger.activeFocus)
        }

        function test_contentThatFailsToBuildClosesThePopover() {
            failingTrigger.forceActiveFocus()
            failingPopover.open()
            verify(failingPopover.contentFailed)
            verify(!failingPopover.isOpen)
            verify(!failingPopover.contentItem)         // an empty box instead of the content
            tryVerify(() => !failingPopover.focusScope.visible)
            tryVerify(() => failingTrigger.activeFocus) // the focus went back
            failingPopover.broken = false
            failingPopover.open()
            verify(!failingPopover.contentFailed)
            verify(failingPopover.isOpen)
            compare(failingPopover.contentItem.objectName, "working")
            failingPopover.close(false)
            tryVerify(() => !failingPopover.isOpen)
            failingPopover.broken = true
        }

        function test_fifthToastShowsMore() {
            KitRules.reducedMotion = true
            const list = []
            for (let i = 0; i < 5; ++i) list.push({ id: "t" + i, tone: "info", title: "Toast " + i, durationMs: 5000 })
            root.toastList = list
            const more = findChild(host.column, "velmo-toast-more")
            verify(more.visible)
            compare(more.text, "+1 more")
            verify(!findChild(host.column, "toast-slot-t0"))
            root.toastList = list.filter(t => t.id !== "t2")
            verify(!more.visible)
            tryVerify(() => !findChild(host.column, "toast-slot-t2"))
            verify(findChild(host.column, "toast-slot-t0"))  // back at the bottom
        }

        function test_hoverPausesTheCountdownAndKeepsButtonEmphasis() {
            KitRules.reducedMotion = true
            root.toastList = [{ id: "hover", tone: "warning", title: "Hold on", durationMs: 5000,
                                actionLabel: "Undo", action: () => {} }]
            const card = findChild(host.column, "toast-card-hover")
            const dismiss = findChild(card, "velmo-toast-dismiss")
            const action = findChild(card, "velmo-toast-action")
            verify(!card.countdown.paused)
            mouseMove(root, 5, 5)
            mouseMove(host.column, 10, 10)
            mouseMove(host.column, 12, 12)
            tryVerify(() => host.hovered)
            verify(card.countdown.paused)
            compare(dismiss.color, Qt.rgba(0, 0, 0, 0))      // not over a button yet
            verify(Qt.colorEqual(action.border.color, Theme.colors.borderDefault))
            // Over a button the column stays paused and the button lights up.
            mouseMove(dismiss, 12, 12)
            tryCompare(dismiss, "color", Theme.colors.surfaceHover)
            verify(card.countdown.paused)
            mouseMove(action, 10, 10)
            tryVerify(() => Qt.colorEqual(action.border.color, Theme.colors.borderStrong))
            compare(dismiss.color, Qt.rgba(0, 0, 0, 0))
            verify(card.countdown.paused)
            mouseMove(root, 10, 590)
            tryVerify(() => !host.hovered)
            verify(!card.countdown.paused)
            verify(Qt.colorEqual(action.border.color, Theme.colors.borderDefault))
            // Keyboard focus counts as emphasis too.
            dismiss.forceActiveFocus()
            compare(dismiss.color, Theme.colors.surfaceHover)
            keyClick(Qt.Key_Space)
            compare(root.toastList.length, 0)
        }

        function test_actionDismissesBeforeItsCallback() {
            KitRules.reducedMotion = true
            root.toastList = [{ id: "undo", tone: "success", title: "Deleted", actionLabel: "Undo",
                                action: () => root.log.push("action, still listed: " + root.toastList.length) }]
            const button = findChild(host.column, "velmo-toast-action")
            mouseClick(button)
            compare(root.log, ["action, still listed: 0"])
            tryVerify(() => !findChild(host.column, "toast-slot-undo"))
        }

        function test_paletteWrapsAnnouncesAndActivates() {
            palette.field.forceActiveFocus()
            keyClick(Qt.Key_X)
            compare(palette.model.itemCount, 3)
            verify(root.log.indexOf("announce:3 results") >= 0)
            keyClick(Qt.Key_Up)
            compare(palette.model.highlighted, 2)
            keyClick(Qt.Key_Down)
            compare(palette.model.highlighted, 0)
            keyClick(Qt.Key_Down, Qt.ShiftModifier)        // left to the field
            compare(palette.model.highlighted, 0)
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(palette.model.highlighted, 1)
            root.log = []
            keyClick(Qt.Key_Return)
            compare(root.log, ["before", "b"])
            palette.groups = []
            root.log = []
            keyClick(Qt.Key_Down)                          // consumed on an empty list
            compare(palette.field.text, "x")
        }
    }
}
