import QtQuick
import QtTest
import Velmo.Core

Item {
    id: window
    width: 900
    height: 600

    QtObject {
        id: shell
        property string startupPhase: "running"
        property string startupWaitingFor: ""
        property string failureReason: ""
        property bool failureRetryable: false
        property string routeLocation: ""
        property string routePage: ""
        property string routeError: ""
        property var toasts: []
        property var menus: [
            { title: "Velmo", items: [{ label: "About Velmo", shortcut: "", enabled: true, separatorBefore: false }] },
            { title: "File", items: [{ label: "New Task", shortcut: "Ctrl+N", enabled: true, separatorBefore: false },
                                     { label: "New Project", shortcut: "Ctrl+Alt+N", enabled: false, separatorBefore: false }] }
        ]
        property var calls: []
        function record(call) { calls = calls.concat([call]) }
        function quit(status) { record("quit:" + status) }
        function retry() { record("retry") }
        function goHome() { record("goHome") }
        function dismissToast(id) { record("dismiss:" + id); toasts = toasts.filter(t => t.id !== id) }
        function runToastAction(id) { record("action:" + id) }
        function triggerMenuItem(menu, item) { record("menu:" + menu + ":" + item) }
        function windowAction(action) { record("window:" + action) }
    }

    AppRoot {
        id: root
        anchors.fill: parent
        controller: chromeController
        shell: shell
    }

    TestCase {
        name: "AppRoot"
        when: windowShown

        function init() {
            shell.startupPhase = "running"
            shell.startupWaitingFor = ""
            shell.failureReason = ""
            shell.failureRetryable = false
            shell.routePage = ""
            shell.routeError = ""
            shell.toasts = []
            shell.calls = []
        }
        function named(name) {
            const item = findChild(root, name)
            verify(item, "no " + name)
            return item
        }
        function shownText(item) { return item.text }

        function test_startupShowsTheSpinnerThenSaysWhatItWaitsFor() {
            const spinner = named("startupSpinner")
            verify(spinner.visible)
            compare(spinner.Accessible.name, "Starting Velmo")
            verify(!named("startupSlowNotice").visible)
            verify(!named("appMenuBar").visible)

            shell.startupWaitingFor = "the database to open"
            verify(named("startupSlowNotice").visible)
            mouseClick(named("startupQuit"))
            compare(shell.calls, ["quit:1"])
        }

        function test_aFailureShowsItsReasonQuitAndTryAgainWhenItHelps() {
            shell.failureReason = "file is not a database"
            shell.startupPhase = "failed"
            verify(!named("startupSpinner").visible)
            verify(named("startupFailurePage").visible)
            compare(named("startupFailureReason").text, "file is not a database")
            verify(!named("startupRetry").visible)
            mouseClick(named("startupFailureQuit"))
            shell.failureRetryable = true
            verify(named("startupRetry").visible)
            mouseClick(named("startupRetry"))
            compare(shell.calls, ["quit:1", "retry"])
        }

        function test_anUnbuiltPageNamesItselfAndLeadsBack() {
            shell.routePage = "TagResultsPage"
            shell.startupPhase = "done"
            tryVerify(() => findChild(root, "appErrorFallbackText") !== null)
            compare(named("appErrorFallbackText").text, "Page not built: TagResultsPage")
            mouseClick(named("appErrorFallbackBack"))
            compare(shell.calls, ["goHome"])
        }

        function test_aRoutingErrorShowsItsText() {
            shell.routeError = "Page not found: /nowhere"
            shell.startupPhase = "done"
            tryVerify(() => findChild(root, "routeErrorPage") !== null)
            verify(findChild(root, "appErrorFallback") === null)
        }

        function test_toastsShowOverThePageAndRunTheirAction() {
            shell.routePage = "InboxPage"
            shell.startupPhase = "done"
            shell.toasts = [{ id: "sync.change-refused", tone: "info", title: "A change couldn't be saved",
                              message: "", actionLabel: "Details", durationMs: 5000 }]
            const card = named("toast-card-sync.change-refused")
            tryVerify(() => card.opacity === 1)
            mouseClick(findChild(card, "velmo-toast-action"))
            tryVerify(() => shell.calls.indexOf("action:sync.change-refused") >= 0, 1000, JSON.stringify(shell.calls))
            verify(shell.calls.indexOf("dismiss:sync.change-refused") >= 0)
        }

        function test_theMenuBarOpensByMouseF10AndRunsControlKeys() {
            shell.routePage = "InboxPage"
            shell.startupPhase = "done"
            const bar = named("appMenuBar")
            verify(bar.visible)
            const file = named("appMenu-File")
            mouseClick(named("appMenuTitle-File"))
            tryVerify(() => file.isOpen)
            file.close(false)
            tryVerify(() => !file.isOpen)

            keyClick(Qt.Key_F10)
            tryVerify(() => named("appMenu-Velmo").isOpen)
            named("appMenu-Velmo").close(false)

            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(shell.calls, ["menu:1:0"])
            keyClick(Qt.Key_N, Qt.ControlModifier | Qt.AltModifier)  // disabled item
            compare(shell.calls, ["menu:1:0"])
        }

        function test_windowButtonsAndResizeEdges() {
            mouseClick(named("windowButton-close"))
            mouseClick(named("windowButton-minimize"))
            compare(shell.calls, ["window:close", "window:minimize"])
            const cases = [["resizeRight", Qt.SizeHorCursor], ["resizeTop", Qt.SizeVerCursor],
                           ["resizeBottomRight", Qt.SizeFDiagCursor], ["resizeTopRight", Qt.SizeBDiagCursor]]
            for (const [name, cursor] of cases) {
                const edge = named(name)
                compare(edge.cursorShape, cursor, name)
                verify(edge.width > 0 && edge.height > 0, name)
            }
            const right = named("resizeRight")
            compare(right.mapToItem(root, 0, 0).x, root.width - right.width)
        }
    }
}
