import QtQuick
import Velmo.Ui

// A panel of controls in the window's overlay next to its trigger. It takes
// the focus when it opens, moves it by visual rows with the arrow keys and
// gives it back to the trigger when it closes.
Item {
    id: popover

    default property alias triggerContent: triggerSlot.data
    property Component content: null
    property string title: ""
    property string appearance: "dark"
    property int alignment: 0
    property real contentWidth: 220
    property real padding: 10
    property bool animateSize: false
    property string surfaceKey: "app-popover-surface"
    property string semanticLabel: ""
    property Item focusItem: null
    property Item overlayParent: popover.Window.window ? popover.Window.window.contentItem : null
    // The overlay moves into a window and never back out: while a window is
    // torn down, moving items out of it would touch its focus.
    onOverlayParentChanged: if (overlayParent) layer.parent = overlayParent
    Component.onCompleted: if (overlayParent) layer.parent = overlayParent
    property InteractionCoordinator coordinator: KitScopes.coordinatorAbove(popover)

    readonly property bool isOpen: state_.open
    readonly property alias surface: surfaceItem
    readonly property alias focusScope: scope
    readonly property alias contentItem: contentLoader.item
    readonly property bool contentFailed: contentLoader.failed
    readonly property alias popoverCoordinator: innerScope.coordinator
    signal closed()

    implicitWidth: triggerSlot.childrenRect.width
    implicitHeight: triggerSlot.childrenRect.height

    QtObject {
        id: state_
        property bool open: false
        property bool restoreFocus: false
        property Item restoreFocusItem: null
    }

    AppMenuPalette { id: colors; appearance: popover.appearance }

    InteractionLayer {
        id: interactionLayer
        coordinator: popover.coordinator
        onDismissed: popover.close(true)
    }

    Item { id: triggerSlot; anchors.fill: parent }

    function open(restoreFocusItem) {
        state_.restoreFocusItem = restoreFocusItem || popover.focusItem
        contentLoader.reset()
        state_.open = true
        interactionLayer.activate()
        layer.visible = true
        if (!state_.open) return  // the content failed to build and closed it
        animation.stop()
        if (KitRules.reducedMotion) layer.progress = 1
        else { layer.progress = 0; animation.to = 1; animation.easing.bezierCurve = [0.05, 0.7, 0.1, 1.0, 1, 1]; animation.start() }
        Qt.callLater(() => { if (state_.open) scope.forceActiveFocus() })
    }

    function close(restoreFocus) {
        if (!state_.open && layer.progress === 0) return
        interactionLayer.deactivate()
        state_.restoreFocus = restoreFocus === true
        state_.open = false
        animation.stop()
        if (KitRules.reducedMotion) { layer.progress = 0; hideOverlay() }
        else { animation.to = 0; animation.easing.bezierCurve = [0.3, 0.0, 0.8, 0.15, 1, 1]; animation.start() }
    }

    function toggle() { if (state_.open) close(true); else open() }

    function hideOverlay() {
        layer.visible = false
        interactionLayer.deactivate()
        const node = state_.restoreFocusItem || popover.focusItem
        state_.restoreFocusItem = null
        const restore = state_.restoreFocus
        state_.restoreFocus = false
        if (node && restore) node.forceActiveFocus()
        popover.closed()
    }

    NumberAnimation {
        id: animation
        target: layer; property: "progress"; duration: 250
        easing.type: Easing.BezierSpline
        onFinished: {
            layer.progress = to
            if (layer.progress === 0 && !state_.open) popover.hideOverlay()
        }
    }

    // Focusable controls inside the panel, in focus-chain order.
    function focusableControls() {
        const found = []
        const walk = item => {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible || !child.enabled) continue
                if (child.activeFocusOnTab) found.push(child)
                walk(child)
            }
        }
        walk(contentLoader)
        return found
    }
    function focusEdge(first) {
        const controls = focusableControls()
        if (controls.length === 0) return false
        controls[first ? 0 : controls.length - 1].forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    function focusedIndex(controls) {
        for (let i = 0; i < controls.length; ++i) if (controls[i].activeFocus) return i
        return -1
    }
    function moveByRow(down) {
        const controls = focusableControls()
        const current = focusedIndex(controls)
        if (current < 0) return focusEdge(down)
        const rects = controls.map(c => c.mapToItem(scope, 0, 0, c.width, c.height))
        const next = KitRules.adjacentRowControl(rects, current, down)
        if (next >= 0) controls[next].forceActiveFocus(Qt.TabFocusReason)
        else focusEdge(down)
        return true
    }
    function moveSideways(right) {
        const controls = focusableControls()
        const current = focusedIndex(controls)
        if (current < 0) return false
        const r = controls[current].mapToItem(scope, 0, 0, controls[current].width, controls[current].height)
        let best = -1, bestDistance = 0
        for (let i = 0; i < controls.length; ++i) {
            if (i === current) continue
            const c = controls[i].mapToItem(scope, 0, 0, controls[i].width, controls[i].height)
            const overlaps = c.y < r.y + r.height && c.y + c.height > r.y
            const beyond = right ? c.x >= r.x + r.width - 0.5 : c.x + c.width <= r.x + 0.5
            if (!overlaps || !beyond) continue
            const distance = Math.abs((c.x + c.width / 2) - (r.x + r.width / 2))
            if (best < 0 || distance < bestDistance) { best = i; bestDistance = distance }
        }
        if (best < 0) return false
        controls[best].forceActiveFocus(Qt.TabFocusReason)
        return true
    }
    function moveTab(forward) {
        const controls = focusableControls()
        const current = focusedIndex(controls)
        if (current < 0) return focusEdge(forward)
        const next = current + (forward ? 1 : -1)
        if (next < 0 || next >= controls.length) return focusEdge(forward)
        controls[next].forceActiveFocus(Qt.TabFocusReason)
        return true
    }

    FocusScope {
        id: layer
        objectName: "app-popover-overlay-portal"
        property real progress: 0
        anchors.fill: parent
        visible: false
        z: 1000 + (popover.coordinator ? popover.coordinator.activeCount() : 0)

        MouseArea {
            anchors.fill: parent
            enabled: popover.isOpen
            acceptedButtons: Qt.AllButtons
            onPressed: { if (!interactionLayer.handleOutsideTap(1)) popover.close(true) }
            Accessible.role: Accessible.Button
            Accessible.name: "Dismiss popover"
        }

        AppInteractionScope {
            id: innerScope
            anchors.fill: parent
            coordinator: popover.coordinator ? popover.coordinator : ownCoordinator
            InteractionCoordinator { id: ownCoordinator }
            readonly property var kitPopover: popover

            FocusScope {
                id: scope
                objectName: "app-popover"
                readonly property rect anchorRect: layer.visible
                    ? popover.mapToItem(layer, 0, 0, popover.width, popover.height) : Qt.rect(0, 0, 0, 0)
                readonly property point place: KitRules.placeAnchored(anchorRect, Qt.size(width, height),
                                                                      Qt.size(layer.width, layer.height), popover.alignment)
                readonly property point origin: KitRules.scaleOrigin(popover.alignment)
                x: place.x
                y: place.y + (1 - layer.progress) * 4
                width: surfaceItem.width
                height: surfaceItem.height
                opacity: layer.progress
                transform: Scale {
                    origin.x: scope.origin.x * scope.width
                    origin.y: scope.origin.y * scope.height
                    xScale: 0.96 + 0.04 * layer.progress
                    yScale: xScale
                }

                Keys.onPressed: event => {
                    if (!popover.isOpen) return
                    const shift = (event.modifiers & Qt.ShiftModifier) !== 0
                    const onScope = scope.activeFocus && popover.focusedIndex(popover.focusableControls()) < 0
                    let handled = false
                    if (event.key === Qt.Key_Escape) { interactionLayer.escape(); handled = true }
                    else if (onScope) {
                        if (event.key === Qt.Key_Down || event.key === Qt.Key_Home || (event.key === Qt.Key_Tab && !shift))
                            handled = popover.focusEdge(true)
                        else if (event.key === Qt.Key_Up || event.key === Qt.Key_End || event.key === Qt.Key_Backtab
                                 || (event.key === Qt.Key_Tab && shift))
                            handled = popover.focusEdge(false)
                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                        handled = popover.moveByRow(event.key === Qt.Key_Down)
                    } else if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
                        handled = popover.moveSideways(event.key === Qt.Key_Right)
                    } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                        handled = popover.moveTab(event.key === Qt.Key_Tab && !shift)
                    }
                    event.accepted = handled
                }

                // While it animates out the panel takes no pointer input.
                MouseArea {
                    anchors.fill: surfaceItem
                    z: 100
                    visible: !popover.isOpen
                    hoverEnabled: true
                    acceptedButtons: Qt.AllButtons
                }
                Rectangle {
                    id: surfaceItem
                    objectName: popover.surfaceKey
                    width: KitRules.popoverWidth(column.implicitWidth + 2 * popover.padding, popover.contentWidth,
                                                 layer.width)
                    height: Math.min(column.implicitHeight + 2 * popover.padding, KitRules.popoverMaxHeight(layer.height))
                    radius: 12
                    color: colors.surface
                    border.width: 1
                    border.color: colors.border
                    clip: true
                    Accessible.role: popover.semanticLabel.length > 0 ? Accessible.Dialog : Accessible.NoRole
                    Accessible.name: popover.semanticLabel

                    OverlayShadow { radius: 12 }

                    Column {
                        id: column
                        x: popover.padding; y: popover.padding
                        width: surfaceItem.width - 2 * popover.padding
                        AppText {
                            objectName: "app-popover-title"
                            visible: popover.title.length > 0
                            leftPadding: 4; rightPadding: 4; topPadding: 2; bottomPadding: 6
                            text: popover.title
                            textStyle: Theme.text.eyebrowText
                            color: popover.appearance === "light" ? Theme.colors.menuLightTextTertiary
                                                                  : Theme.colors.menuDarkTextTertiary
                        }
                        Item {
                            width: popover.contentWidth
                            height: contentLoader.implicitHeight
                            Behavior on height {
                                enabled: popover.animateSize && !KitRules.reducedMotion
                                NumberAnimation { duration: 220; easing.type: Easing.InOutCubic }
                            }
                            // A content that fails to build closes the
                            // popover (focus back to the trigger) and leaves
                            // an empty box while it animates out.
                            ErrorBoundary {
                                id: contentLoader
                                objectName: "app-popover-content"
                                width: popover.contentWidth
                                active: layer.visible
                                content: popover.content
                                onFailure: popover.close(true)
                            }
                        }
                    }
                }
            }
        }
    }
}
