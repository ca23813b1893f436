import QtQuick
import Velmo.Ui

// One item row of a menu panel: pointer states, focus, keys and its submenu.
FocusScope {
    id: row

    property var item: ({})
    property var panel
    property var menu
    property int index: 0
    property bool inSubmenu: false
    property bool showCheckmarks: false
    readonly property bool enabledItem: item.enabled !== false
    readonly property bool hasSubmenu: (item.submenu || []).length > 0
    readonly property bool selectedHere: item.selected === true && !inSubmenu
    property bool hovered: false
    property bool pressed: false
    property bool submenuOpen: false
    readonly property var palette: menu.palette

    objectName: item.key !== undefined ? String(item.key) : ""
    implicitHeight: 32
    implicitWidth: Math.max(menu.minimumRowWidth, content.implicitWidth + 16)
    height: 32
    activeFocusOnTab: false

    readonly property color foreground: item.destructive === true && enabledItem ? Theme.colors.danger
                                        : selectedHere || pressed ? palette.textPrimary
                                        : enabledItem ? palette.textSecondary : palette.textDisabled

    Accessible.role: Accessible.MenuItem
    Accessible.name: item.rowBuilder ? "" : (item.label || "")
    Accessible.checked: selectedHere
    Accessible.onPressAction: activate(false)

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.pressed || row.selectedHere ? row.palette.active
               : (row.hovered || row.activeFocus) ? row.palette.hover : "transparent"
    }

    Row {
        id: content
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 16
        spacing: 0

        Item {
            visible: !row.inSubmenu && row.showCheckmarks
            width: visible ? 28 : 0; height: 16
            VectorIcon {
                visible: row.selectedHere
                objectName: "app-menu-check"
                icon: Icons.glyph("check", 200); size: 16; color: row.foreground
            }
        }
        Item {
            visible: row.item.icon !== undefined || row.item.leading !== undefined
            width: visible ? 24 : 0; height: 16
            VectorIcon {
                visible: row.item.icon !== undefined
                icon: row.item.icon; size: 16; color: row.foreground
            }
        }
        AppText {
            id: label
            width: Math.max(0, content.width - x - shortcutBox.width - chevronBox.width)
            text: row.item.label || ""
            textStyle: Theme.text.smallText
            color: row.foreground
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item {
            id: shortcutBox
            visible: !!row.item.shortcut
            width: visible ? shortcutText.implicitWidth + 16 : 0; height: 16
            AppText {
                id: shortcutText
                x: 16
                text: row.item.shortcut || ""
                textStyle: Theme.text.smallText
                color: row.palette.textTertiary
                Accessible.ignored: true
            }
        }
        Item {
            id: chevronBox
            visible: row.hasSubmenu
            width: visible ? 24 : 0; height: 16
            VectorIcon { x: 8; icon: Icons.glyph("chevron-right", 200); size: 16; color: row.palette.textTertiary }
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onPositionChanged: {
            if (row.hovered) return
            row.hovered = true
            if (row.enabledItem) {
                row.forceActiveFocus()
                if (row.hasSubmenu) row.openSubmenu()
            }
        }
        onEntered: positionChanged(null)
        onExited: { row.hovered = false; row.pressed = false; row.scheduleSubmenuClose() }
        onPressed: if (row.enabledItem && !row.pressed) row.pressed = true
        onReleased: row.pressed = false
        onCanceled: row.pressed = false
        onClicked: row.activate(false)
    }

    Keys.onPressed: event => {
        if (!row.menu.isOpen) return
        const action = KitRules.menuRowAction(event.key, row.hasSubmenu, row.inSubmenu)
        event.accepted = true
        switch (action) {
        case "close": row.menu.close(true); break
        case "next": event.accepted = row.panel.moveFocus(row.index, true); break
        case "previous": event.accepted = row.panel.moveFocus(row.index, false); break
        case "openSubmenu": row.openSubmenu(); if (row.submenuPanel) row.submenuPanel.focusInitial(); break
        case "closeLevel": { const parentRow = row.panel.parentRow; parentRow.forceActiveFocus(); parentRow.closeSubmenu(); break }
        case "activate": row.activate(true); break
        default: event.accepted = false
        }
    }

    onActiveFocusChanged: {
        if (!activeFocus) return
        panel.rowFocused(index)
        if (hasSubmenu) openSubmenu()
    }

    function activate(fromKeyboard) {
        if (!enabledItem || !menu.isOpen) return
        if (hasSubmenu) { openSubmenu(); return }
        menu.pickedEntry = item
        const action = item.onPressed
        if (menu.runActionAfterClose) {
            menu.close(fromKeyboard && menu.restoreFocusOnKeyboardSelect)
            if (action) action()
            return
        }
        if (action) action()
        menu.close(fromKeyboard && menu.restoreFocusOnKeyboardSelect)
    }

    // Submenus: one open per level, closed 160 ms after the pointer leaves.
    Timer { id: closeTimer; interval: 160; onTriggered: row.closeSubmenu() }

    Connections {
        target: row.panel
        function onOpenSubmenuRowChanged() {
            if (row.submenuOpen && row.panel.openSubmenuRow !== row)
                Qt.callLater(() => { if (row.panel.openSubmenuRow !== row) row.closeSubmenu() })
        }
    }

    function openSubmenu() {
        if (!hasSubmenu || !enabledItem || submenuOpen) return
        closeTimer.stop()
        panel.openSubmenuRow = row
        submenuOpen = true
        showSubmenuPanel()
    }
    function closeSubmenu() {
        closeTimer.stop()
        if (!submenuOpen) return
        if (panel.openSubmenuRow === row) panel.openSubmenuRow = null
        submenuOpen = false
        Qt.callLater(() => { if (!row.submenuOpen) row.hideSubmenuPanel() })
    }
    function scheduleSubmenuClose() {
        if (submenuOpen) closeTimer.restart()
    }
    function cancelSubmenuClose() { closeTimer.stop() }

    // The submenu panel, made in the overlay while open. Its type comes from
    // the menu: a row cannot name its own panel type.
    property Item submenuPanel: null

    function showSubmenuPanel() {
        if (submenuPanel) return
        const sub = menu.submenuPanel.createObject(menu.overlayLayer, {
            menu: row.menu, inSubmenu: true, parentRow: row, entries: row.item.submenu || [], z: row.panel.z + 1 })
        const place = () => KitRules.placeSubmenu(
            row.mapToItem(row.menu.overlayLayer, 0, 0, row.width, row.height),
            Qt.size(sub.width, sub.height),
            Qt.size(row.menu.overlayLayer.width, row.menu.overlayLayer.height))
        sub.x = Qt.binding(() => place().x)
        sub.y = Qt.binding(() => place().y)
        submenuPanel = sub
    }
    function hideSubmenuPanel() {
        if (!submenuPanel) return
        submenuPanel.destroy()
        submenuPanel = null
    }
    Component.onDestruction: hideSubmenuPanel()
}
