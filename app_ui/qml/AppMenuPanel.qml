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
    // The panel guards its rows: a row that fails to build, or a view in it
    // that reports a failure (KitScopes.notifyBuildFailure), closes the menu.
    readonly property bool kitErrorBoundary: true
    function notifyFailure(details) { menu.contentFailedToBuild() }

    objectName: inSubmenu ? "app-menu-submenu" : "app-menu-surface"
    width: KitRules.menuWidth(naturalWidth + 8, menu.overlayLayer ? menu.overlayLayer.width : 400)
    // Laid out within the overlay less 16: a longer list scrolls inside.
    readonly property real maxHeight: menu.overlayLayer ? Math.max(0, menu.overlayLayer.height - 16) : 600
    height: Math.min(titleText.height + contentExtent + 8, maxHeight)

    // Rows are built only while in view, so the panel's size comes from the
    // entries themselves: fixed row heights and the measured texts.
    readonly property real headerHeight: headerProbe.implicitHeight
    readonly property real contentExtent: {
        let total = 0
        for (const entry of menuPanel.entries)
            total += entry.separator ? 9 : entry.header !== undefined ? headerHeight : 32
        return total
    }
    readonly property real naturalWidth: {
        const checks = !inSubmenu && menu.showCheckmarks ? 28 : 0
        let widest = titleText.visible ? headerMetrics.advanceWidth(title) + 24 : 0
        for (const entry of menuPanel.entries) {
            if (entry.separator) continue
            if (entry.header !== undefined) { widest = Math.max(widest, headerMetrics.advanceWidth(entry.header) + 24); continue }
            let natural = 16 + checks + rowMetrics.advanceWidth(entry.label || "")
            if (entry.icon !== undefined || entry.leading !== undefined) natural += 24
            if (entry.shortcut) natural += rowMetrics.advanceWidth(entry.shortcut) + 16
            if ((entry.submenu || []).length > 0) natural += 24
            widest = Math.max(widest, menu.minimumRowWidth, Math.ceil(natural))
        }
        return widest
    }
    FontMetrics { id: rowMetrics; font: Theme.text.smallText.font }
    FontMetrics { id: headerMetrics; font: Theme.text.eyebrowText.font }
    AppText {
        id: headerProbe
        visible: false
        topPadding: 4; bottomPadding: 4
        text: "M"
        textStyle: Theme.text.eyebrowText
        Accessible.ignored: true
    }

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

    AppText {
        id: titleText
        objectName: "app-menu-title"
        x: 4; y: 4
        visible: menuPanel.title.length > 0 && !menuPanel.inSubmenu
        width: list.width
        leftPadding: 12; rightPadding: 12; topPadding: 4; bottomPadding: 4
        height: visible ? menuPanel.headerHeight : 0
        text: menuPanel.title
        textStyle: Theme.text.eyebrowText
        color: menuPanel.palette.textTertiary
    }

    ListView {
        id: list
        x: 4; y: 4 + titleText.height
        width: menuPanel.width - 8
        height: menuPanel.height - 8 - titleText.height
        clip: contentHeight > height
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        // Rows take the keys; the current index only keeps the focused row
        // built while it is scrolled out of view.
        keyNavigationEnabled: false
        model: menuPanel.entries
        delegate: Loader {
            id: slot
            required property var modelData
            required property int index
            width: list.width
            sourceComponent: modelData.separator ? separatorComponent
                             : modelData.header !== undefined ? headerComponent : rowComponent
            onStatusChanged: if (status === Loader.Error) menuPanel.notifyFailure("")
            Component {
                id: rowComponent
                AppMenuRow {
                    item: slot.modelData
                    index: slot.index
                    panel: menuPanel
                    menu: menuPanel.menu
                    inSubmenu: menuPanel.inSubmenu
                    showCheckmarks: menuPanel.menu.showCheckmarks
                    width: list.width
                }
            }
            Component {
                id: headerComponent
                AppText {
                    objectName: slot.modelData.key !== undefined ? String(slot.modelData.key) : ""
                    width: list.width
                    height: menuPanel.headerHeight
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

    function rowStates() {
        return menuPanel.entries.map(e => ({ enabled: !e.separator && e.header === undefined && e.enabled !== false,
                                         selected: e.selected === true, separator: !!e.separator }))
    }
    // Scrolls the row at `index` into view (building it if it was not) and
    // returns it.
    function revealRow(index) {
        list.forceLayout()
        list.positionViewAtIndex(index, ListView.Contain)
        const slot = list.itemAtIndex(index)
        return slot ? slot.item : null
    }
    function rowFocused(index) { list.currentIndex = index }
    function rowAt(index) {
        const slot = list.itemAtIndex(index)
        return slot ? slot.item : null
    }
    function focusInitial() {
        const index = KitRules.initialMenuFocus(rowStates())
        const row = index >= 0 ? revealRow(index) : null
        if (row) row.forceActiveFocus()
        else menuPanel.forceActiveFocus()
    }
    function moveFocus(current, down) {
        const next = KitRules.nextMenuFocus(rowStates(), current, down)
        if (next < 0) return false
        const row = revealRow(next)
        if (!row) return false
        row.forceActiveFocus()
        return true
    }
}
