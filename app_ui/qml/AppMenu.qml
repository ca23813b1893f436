import QtQuick
import Velmo.Ui

// A drop-down menu: the trigger (set `trigger`, or put it as the child) and a
// list of entries that opens in the window's overlay next to it.
// Entries: {key, label, icon, shortcut, submenu: [...], selected, enabled,
// onPressed} or {separator: true, key}.
Item {
    id: menu

    default property alias triggerContent: triggerSlot.data
    property var entries: []
    property string title: ""
    property string appearance: "dark"
    property bool showCheckmarks: false
    // 0 bottomStart, 1 bottomEnd, 2 topStart, 3 topEnd.
    property int alignment: 0
    property Item focusItem: null
    property bool restoreFocusOnKeyboardSelect: false
    property Item overlayParent: menu.Window.window ? menu.Window.window.contentItem : null
    // The overlay moves into a window and never back out: while a window is
    // torn down, moving items out of it would touch its focus.
    onOverlayParentChanged: if (overlayParent) layer.parent = overlayParent
    Component.onCompleted: if (overlayParent) layer.parent = overlayParent
    property InteractionCoordinator coordinator: KitScopes.coordinatorAbove(menu)
    // Context menus: open at a point of the overlay instead of next to the
    // trigger, and run an item's action after the menu has closed.
    property var anchorPoint: null
    property bool runActionAfterClose: false
    property real minimumRowWidth: 0
    // The item chosen since the menu last opened, or null.
    property var pickedEntry: null

    readonly property bool isOpen: state_.open
    readonly property alias palette: menuPalette
    readonly property alias overlayLayer: layer
    readonly property alias panel: panelItem
    readonly property Component submenuPanel: Component { AppMenuPanel {} }
    signal closed()

    implicitWidth: triggerSlot.childrenRect.width
    implicitHeight: triggerSlot.childrenRect.height

    QtObject {
        id: state_
        property bool open: false
        property bool restoreFocus: false
        property Item returnFocusItem: null
        property bool contentFailed: false
    }
    readonly property bool contentFailed: state_.contentFailed

    // A part of the panel failed to build: close, giving the focus back, and
    // leave an empty box while the panel animates out.
    function contentFailedToBuild() {
        if (state_.contentFailed || !state_.open) return
        state_.contentFailed = true
        close(true)
    }

    AppMenuPalette { id: menuPalette; appearance: menu.appearance }

    InteractionLayer {
        id: interactionLayer
        coordinator: menu.coordinator
        onDismissed: menu.close(true)
    }

    Item { id: triggerSlot; anchors.fill: parent }

    function open(focusItem) {
        state_.returnFocusItem = focusItem || menu.focusItem
        menu.pickedEntry = null
        state_.contentFailed = false
        state_.open = true
        interactionLayer.activate()
        layer.visible = true
        animation.stop()
        if (KitRules.reducedMotion) layer.progress = 1
        else { layer.progress = 0; animation.to = 1; animation.easing.bezierCurve = [0.05, 0.7, 0.1, 1.0, 1, 1]; animation.start() }
        panelItem.focusInitial()
    }

    function close(restoreFocus) {
        if (!state_.open && layer.progress === 0) return
        interactionLayer.deactivate()
        state_.restoreFocus = restoreFocus === true
        state_.open = false
        if (KitRules.reducedMotion) { animation.stop(); layer.progress = 0; hideOverlay() }
        else { animation.stop(); animation.to = 0; animation.easing.bezierCurve = [0.3, 0.0, 0.8, 0.15, 1, 1]; animation.start() }
    }

    function toggle() { if (state_.open) close(false); else open() }

    function hideOverlay() {
        layer.visible = false
        interactionLayer.deactivate()
        const node = state_.returnFocusItem || menu.focusItem
        state_.returnFocusItem = null
        const restore = state_.restoreFocus
        state_.restoreFocus = false
        if (node) {
            if (restore) node.forceActiveFocus()
            else if (node.activeFocus) node.focus = false
        }
        if (!restore && panelItem.activeFocus) panelItem.focus = false
        menu.closed()
    }

    NumberAnimation {
        id: animation
        target: layer; property: "progress"; duration: 150
        easing.type: Easing.BezierSpline
        onFinished: {
            layer.progress = to
            if (layer.progress === 0 && !state_.open) menu.hideOverlay()
        }
    }

    // The overlay: a transparent barrier, then the panel.
    FocusScope {
        id: layer
        objectName: "app-menu-overlay"
        property real progress: 0
        anchors.fill: parent
        visible: false
        z: 1000 + (menu.coordinator ? menu.coordinator.activeCount() : 0)

        MouseArea {
            objectName: "app-menu-barrier"
            anchors.fill: parent
            enabled: menu.isOpen
            acceptedButtons: Qt.AllButtons
            onPressed: mouse => { if (!interactionLayer.handleOutsideTap(1)) menu.close(true) }
            Accessible.role: Accessible.Button
            Accessible.name: "Dismiss menu"
        }

        AppMenuPanel {
            id: panelItem
            menu: menu
            entries: menu.entries
            title: menu.title
            readonly property rect anchorRect: !layer.visible ? Qt.rect(0, 0, 0, 0)
                : menu.anchorPoint ? Qt.rect(menu.anchorPoint.x, menu.anchorPoint.y - 4, 0, 0)
                : menu.mapToItem(layer, 0, 0, menu.width, menu.height)
            readonly property point place: KitRules.placeAnchored(anchorRect, Qt.size(width, height),
                                                                  Qt.size(layer.width, layer.height), menu.alignment)
            readonly property point origin: KitRules.scaleOrigin(menu.alignment)
            x: place.x
            y: place.y + (1 - layer.progress) * 4
            opacity: layer.progress
            visible: !menu.contentFailed
            // While it animates out the panel takes no pointer input. (A
            // blocker, not `enabled`, which would walk every row.)
            MouseArea {
                anchors.fill: parent
                z: 100
                visible: !menu.isOpen
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
            }
            transform: Scale {
                origin.x: panelItem.origin.x * panelItem.width
                origin.y: panelItem.origin.y * panelItem.height
                xScale: 0.96 + 0.04 * layer.progress
                yScale: xScale
            }
        }
    }

    Component.onDestruction: if (layer.visible) layer.visible = false
}
