import QtQuick
import Velmo.Ui

// The application's seven menus in the title strip. `menus` is
// [{title, items: [{label, shortcut, enabled, separatorBefore}]}]; choosing an
// item, or pressing its Control key, asks for it through `triggered(menu, item)`.
// F10 opens the first menu. A text field with focus keeps its own editing keys.
Item {
    id: bar
    objectName: "appMenuBar"
    property var menus: []
    signal triggered(int menu, int item)
    implicitWidth: titleRow.implicitWidth
    width: implicitWidth
    height: 33

    function entriesOf(menuIndex) {
        const entries = []
        const items = bar.menus[menuIndex].items
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (item.separatorBefore && entries.length > 0) entries.push({ separator: true, key: "sep-" + i })
            const itemIndex = i
            entries.push({ key: "item-" + i, label: item.label, shortcut: item.shortcut, enabled: item.enabled,
                           onPressed: () => bar.triggered(menuIndex, itemIndex) })
        }
        return entries
    }
    function openMenu(index) {
        const menu = titles.itemAt(index)
        if (menu) menu.open()
    }

    Row {
        id: titleRow
        spacing: 2
        height: parent.height
        Repeater {
            id: titles
            model: bar.menus.length
            delegate: AppMenu {
                id: menu
                required property int index
                objectName: "appMenu-" + bar.menus[index].title
                title: bar.menus[index].title
                entries: bar.entriesOf(index)
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                Rectangle {
                    objectName: "appMenuTitle-" + menu.title
                    width: label.implicitWidth + 16
                    height: 24
                    radius: 6
                    color: menu.isOpen ? Theme.colors.surfaceActive : area.containsMouse ? Theme.colors.sidebarHover : "transparent"
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: menu.title
                    AppText {
                        id: label
                        anchors.centerIn: parent
                        text: menu.title
                        textStyle: Theme.text.smallText
                        color: Theme.colors.textSecondary
                    }
                    MouseArea { id: area; anchors.fill: parent; hoverEnabled: true; onClicked: menu.toggle() }
                }
            }
        }
    }

    Shortcut {
        sequence: "F10"
        context: Qt.WindowShortcut
        onActivated: bar.openMenu(0)
    }

    // One key per item that has one; the items' own enabled states decide.
    Repeater {
        model: {
            const keys = []
            for (let m = 0; m < bar.menus.length; ++m) {
                const items = bar.menus[m].items
                for (let i = 0; i < items.length; ++i) {
                    if (items[i].shortcut) keys.push({ menu: m, item: i, sequence: items[i].shortcut, enabled: items[i].enabled })
                }
            }
            return keys
        }
        delegate: Item {
            required property var modelData
            width: 0; height: 0
            Shortcut {
                sequence: modelData.sequence
                enabled: modelData.enabled
                context: Qt.WindowShortcut
                onActivated: bar.triggered(modelData.menu, modelData.item)
            }
        }
    }
}
