import QtQuick
import Velmo.Ui

// The right-click menu of a view: a secondary click or a long press opens
// the entries at the pointer (light menu colours in both themes); `show(x, y)`
// opens them at a point of this view (keyboard users: the row's bottom-left)
// and returns the route to wait on: `show(x, y).then(entry => ...)` runs once
// the menu has closed, with the chosen item's entry or null when it was
// dismissed. An item's own action runs after the menu has started to close.
Item {
    id: context
    default property alias content: holder.data
    property var entries: []
    property string semanticLabel: ""
    property bool showCheckmarks: false
    property bool menuEnabled: true
    readonly property alias menu: menu

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    Accessible.name: semanticLabel

    Item { id: holder; anchors.fill: parent }

    MouseArea {
        anchors.fill: parent
        enabled: context.menuEnabled
        acceptedButtons: Qt.RightButton
        onReleased: mouse => context.openAt(mouse.x, mouse.y)
    }
    TapHandler {
        enabled: context.menuEnabled
        acceptedButtons: Qt.LeftButton
        onLongPressed: context.openAt(point.position.x, point.position.y)
    }

    function openAt(x, y) { show(x, y); KitScopes.closeEnclosingMenu(context) }

    // The route of the opening in progress; a new opening dismisses it.
    property OverlayRoute pendingRoute: null

    function show(x, y) {
        if (pendingRoute) pendingRoute.dismiss()
        const route = routeFactory.createObject(null)
        pendingRoute = route
        const p = context.mapToItem(menu.overlayLayer, x, y)
        menu.anchorPoint = Qt.point(p.x, p.y)
        menu.open()
        return route
    }

    Component { id: routeFactory; OverlayRoute {} }

    AppMenu {
        id: menu
        anchors.fill: parent
        appearance: "light"
        entries: context.entries
        showCheckmarks: context.showCheckmarks
        runActionAfterClose: true
        minimumRowWidth: 164
        // Settled a turn later: a pick's own action, which runs once the
        // menu has started to close, comes first even when closing is instant.
        onClosed: {
            const route = context.pendingRoute
            const picked = menu.pickedEntry
            context.pendingRoute = null
            if (!route) return
            Qt.callLater(() => { if (picked) route.complete(picked); else route.dismiss() })
        }
    }
    Component.onDestruction: if (pendingRoute) pendingRoute.dismiss()
}
