import QtQuick
import Velmo.Ui

// A centred floating panel over a dimmed window (tag manager, sidebar
// editor; the command palette with `topAligned`). The dimmed area does not
// close it: its content closes it, with `KitScopes.closeFloatingPanel(item,
// result)` from inside or `close(result)`. `open()` returns the route to wait
// on: `open().then(result => ...)` runs once the panel has closed, with the
// result it was closed with (null for none).
Item {
    id: host
    property Component content: null
    property string barrierLabel: ""
    property real maxWidth: 560
    property real maxHeight: 620
    property bool topAligned: false
    property bool closesOnBarrierClick: false
    property color barrierColor: "#42000000"
    property Item overlayParent: host.Window.window ? host.Window.window.contentItem : null
    // The overlay moves into a window and never back out: while a window is
    // torn down, moving items out of it would touch its focus.
    onOverlayParentChanged: if (overlayParent) layer.parent = overlayParent
    Component.onCompleted: if (overlayParent) layer.parent = overlayParent
    readonly property bool isOpen: layer.visible
    readonly property alias panel: panel
    signal closed()

    // The route of the opening in progress and the result it will settle with.
    property OverlayRoute pendingRoute: null
    property var closingResult: undefined

    function open() {
        if (pendingRoute && layer.visible) return pendingRoute
        if (pendingRoute) pendingRoute.dismiss()
        pendingRoute = routeFactory.createObject(null)
        closingResult = undefined
        layer.visible = true
        progress.stop()
        layer.progress = KitRules.reducedMotion ? 1 : 0
        if (!KitRules.reducedMotion) { progress.to = 1; progress.easing.type = Easing.OutCubic; progress.start() }
        Qt.callLater(() => panel.forceActiveFocus())
        return pendingRoute
    }
    function close(result) {
        if (!layer.visible) return
        closingResult = result
        if (KitRules.reducedMotion) { finishClose(); return }
        progress.stop(); progress.to = 0; progress.easing.type = Easing.InCubic; progress.start()
    }
    function finishClose() {
        layer.visible = false
        layer.progress = 0
        const route = pendingRoute
        const result = closingResult
        pendingRoute = null
        closingResult = undefined
        host.closed()
        if (!route) return
        if (result === undefined || result === null) route.dismiss()
        else route.complete(result)
    }
    Component { id: routeFactory; OverlayRoute {} }
    Component.onDestruction: if (pendingRoute) pendingRoute.dismiss()

    NumberAnimation {
        id: progress
        target: layer; property: "progress"; duration: host.topAligned ? 140 : 200
        onFinished: if (layer.progress === 0) host.finishClose()
    }

    FocusScope {
        id: layer
        property real progress: 0
        // Found by KitScopes.closeFloatingPanel from the content.
        readonly property Item kitFloatingPanel: host
        anchors.fill: parent
        visible: false
        z: 2000

        Rectangle {
            anchors.fill: parent
            color: host.barrierColor
            opacity: layer.progress
            Accessible.role: Accessible.Button
            Accessible.name: host.barrierLabel
            MouseArea { anchors.fill: parent; onClicked: if (host.closesOnBarrierClick) host.close() }
        }

        FocusScope {
            id: panel
            readonly property real limitHeight: host.topAligned ? layer.height
                                                : KitRules.floatingPanelMaxHeight(layer.height, host.maxHeight)
            width: Math.min(host.maxWidth, layer.width - 32)
            height: Math.min(loader.item ? loader.item.implicitHeight : 0, limitHeight, layer.height - 32)
            x: (layer.width - width) / 2
            y: host.topAligned ? 0.15 * layer.height : (layer.height - height) / 2
            opacity: layer.progress
            scale: (host.topAligned ? 0.98 : 0.97) + (1 - (host.topAligned ? 0.98 : 0.97)) * layer.progress
            transformOrigin: host.topAligned ? Item.Top : Item.Center

            FloatingPanelSurface {
                anchors.fill: parent
                visible: !host.topAligned
            }
            Loader {
                id: loader
                anchors.fill: parent
                focus: true
                active: layer.visible
                sourceComponent: host.content
            }
        }
    }
}
