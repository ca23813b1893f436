import QtQuick
import Velmo.Ui

// The right-click menu of a view: a secondary click or a long press opens
// the entries at the pointer (light menu colours in both themes); `show(x, y)`
// opens them at a point of this view (keyboard users: the row's bottom-left).
// An item's action runs after the menu has closed.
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

    function show(x, y) {
        const p = context.mapToItem(menu.overlayLayer, x, y)
        menu.anchorPoint = Qt.point(p.x, p.y)
        menu.open()
    }

    AppMenu {
        id: menu
        anchors.fill: parent
        appearance: "light"
        entries: context.entries
        showCheckmarks: context.showCheckmarks
        runActionAfterClose: true
        minimumRowWidth: 164
    }
}
