import QtQuick
import Velmo.Ui

// The panel of a menu level: rounded surface, optional title, rows and
// separators. Also the submenu panel (inSubmenu, parentRow).
FocusScope {
    id: menuPanel

    property var menu
    property var entries: []
    property string title: ""
    property bool inSubmenu: false
    property var parentRow: null
    property var openSubmenuRow: null
    readonly property var palette: menu.palette

    objectName: inSubmenu ? "app-menu-submenu" : "app-menu-surface"
    width: KitRules.menuWidth(column.naturalWidth + 8, menu.overlayLayer ? menu.overlayLayer.width : 400)
    // Laid out within the overlay less 16: a longer list scrolls inside.
    readonly property real maxHeight: menu.overlayLayer ? Math.max(0, menu.overlayLayer.height - 16) : 600
    height: Math.min(column.height + 8, maxHeight)

    Accessible.role: Accessible.PopupMenu
    Accessible.ignored: !menu.isOpen

    OverlayShadow { radius: 12 }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: menuPanel.palette.surface
        border.width: 1
        border.color: menuPanel.palette.border
    }

    // Pointer over a submenu keeps it open; leaving it schedules the close.
    HoverHandler {
        enabled: menuPanel.inSubmenu
        onHoveredChanged: {
            if (!menuPanel.parentRow) return
            if (hovered) menuPanel.parentRow.cancelSubmenuClose()
            else menuPanel.parentRow.scheduleSubmenuClose()
        }
    }

    Flickable {
        id: scroller
        x: 4; y: 4
        width: menuPanel.width - 8
        height: menuPanel.height - 8
        contentWidth: width
        contentHeight: column.height
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

    Column {
        id: column
        width: scroller.width
        property real naturalWidth: {
            let widest = titleText.visible ? titleText.implicitWidth + 24 : 0
            for (let i = 0; i < repeater.count; ++i) {
                const child = repeater.itemAt(i)
                if (child) widest = Math.max(widest, child.implicitWidth)
            }
            return widest
        }

        AppText {
            id: titleText
            objectName: "app-menu-title"
            visible: menuPanel.title.length > 0 && !menuPanel.inSubmenu
            width: parent.width
            leftPadding: 12; rightPadding: 12; topPadding: 4; bottomPadding: 4
            height: visible ? implicitHeight : 0
            text: menuPanel.title
            textStyle: Theme.text.eyebrowText
            color: menuPanel.palette.textTertiary
        }

        Repeater {
            id: repeater
            model: menuPanel.entries
            delegate: Loader {
                id: slot
                required property var modelData
                required property int index
                width: column.width
                sourceComponent: modelData.separator ? separatorComponent
                                 : modelData.header !== undefined ? headerComponent : rowComponent
                Component {
                    id: rowComponent
                    AppMenuRow {
                        item: slot.modelData
                        index: slot.index
                        panel: menuPanel
                        menu: menuPanel.menu
                        inSubmenu: menuPanel.inSubmenu
                        showCheckmarks: menuPanel.menu.showCheckmarks
                        width: column.width
                    }
                }
                Component {
                    id: headerComponent
                    AppText {
                        objectName: slot.modelData.key !== undefined ? String(slot.modelData.key) : ""
                        width: column.width
                        leftPadding: 12; rightPadding: 12; topPadding: 4; bottomPadding: 4
                        text: slot.modelData.header
                        textStyle: Theme.text.eyebrowText
                        color: menuPanel.palette.textTertiary
                        Accessible.role: Accessible.Heading
                    }
                }
                Component {
                    id: separatorComponent
                    Item {
                        objectName: slot.modelData.key !== undefined ? String(slot.modelData.key)
                                                                     : "app-menu-separator-" + slot.index
                        implicitWidth: 0
                        height: 9
                        Accessible.ignored: true
                        Rectangle { x: 8; y: 4; width: parent.width - 16; height: 1; color: menuPanel.palette.border }
                    }
                }
            }
        }
    }

    }

    function rowStates() {
        return menuPanel.entries.map(e => ({ enabled: !e.separator && e.header === undefined && e.enabled !== false,
                                         selected: e.selected === true, separator: !!e.separator }))
    }
    function revealRow(row) {
        const top = row.mapToItem(column, 0, 0).y
        const target = KitRules.revealRowOffset(top, top + row.height, scroller.contentY, scroller.height)
        if (target >= 0) scroller.contentY = target
    }
    function rowAt(index) {
        const slot = repeater.itemAt(index)
        return slot ? slot.item : null
    }
    function focusInitial() {
        const index = KitRules.initialMenuFocus(rowStates())
        if (index >= 0 && rowAt(index)) { rowAt(index).forceActiveFocus(); revealRow(rowAt(index)) }
        else menuPanel.forceActiveFocus()
    }
    function moveFocus(current, down) {
        const next = KitRules.nextMenuFocus(rowStates(), current, down)
        if (next < 0) return false
        rowAt(next).forceActiveFocus()
        revealRow(rowAt(next))
        return true
    }
}
