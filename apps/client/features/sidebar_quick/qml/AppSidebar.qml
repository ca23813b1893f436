import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// The sidebar: the Inbox, the shown built-in lists, More with the hidden
// ones, the smart lists, the tree of areas and projects with its load
// failures, and the footer with search, sync, settings and the create menu.
// `navigated` follows every row or command that leaves the page (the drawer
// closes on it); drops never raise it.
Rectangle {
    id: root
    objectName: "app-sidebar"
    property string variant: "rail"   // or "drawer"
    property DragDropController dragController: null
    signal navigated()

    color: Theme.colors.sidebarCanvas

    function leave(action) { root.navigated(); action() }

    function listMenu(list) {
        const entries = []
        if (list.index !== 0)
            entries.push({ key: "sidebar-context-menu-hide", label: "Hide from sidebar", icon: Icons.glyph("eye-off"),
                           onPressed: () => Sidebar.toggleList(list.index) })
        return entries
    }

    function moreEntries() {
        const entries = Sidebar.hiddenLists.map(list => ({
            key: "sidebar-more-item-" + list.name, label: list.title, icon: Icons.glyph(list.glyph),
            selected: Sidebar.selectedIndex === list.index,
            onPressed: () => root.leave(() => Sidebar.selectList(list.index)) }))
        const offered = Sidebar.shownSmartLists.length === 0 ? Sidebar.hiddenSmartLists : []
        if (entries.length > 0 && offered.length > 0) entries.push({ separator: true })
        for (const smart of offered)
            entries.push({ key: "sidebar-more-smart-list-" + smart.id, label: smart.title, icon: Icons.catalogGlyph(smart.iconKey),
                           onPressed: () => root.leave(() => Sidebar.selectSmartList(smart.id)) })
        return entries
    }

    SidebarDropHost {
        id: sidebarDropHost
        controller: root.dragController
    }

    Flickable {
        id: body
        objectName: "sidebar-body"
        anchors.top: parent.top
        anchors.topMargin: root.variant === "rail" ? 16 : 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.bottom: footer.top
        anchors.bottomMargin: 6
        clip: true
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: body.width

            SidebarListRow {
                rowKey: "system-list:" + Sidebar.inbox.name
                label: Sidebar.inbox.title
                glyph: Sidebar.inbox.glyph
                isActive: Sidebar.selectedIndex === 0
                acceptsDrops: Sidebar.inbox.acceptsDrops
                dropHost: sidebarDropHost
                onTapped: root.leave(() => Sidebar.selectList(0))
                onTasksDropped: ids => Sidebar.dropTasksOnList(0, ids)
            }
            // The shown lists reorder by dragging a row to its new place; the
            // arrangement shows the move at once and writes it.
            Repeater {
                model: Sidebar.shownLists
                SidebarListRow {
                    id: shownRow
                    required property var modelData
                    required property int index
                    property real dragOffset: 0
                    z: reorder.active ? 1 : 0
                    transform: Translate { y: shownRow.dragOffset }
                    DragHandler {
                        id: reorder
                        target: null
                        xAxis.enabled: false
                        onTranslationChanged: shownRow.dragOffset = translation.y
                        onActiveChanged: if (!active) {
                            const to = Math.max(0, Math.min(Sidebar.shownLists.length - 1,
                                                            shownRow.index + Math.round(shownRow.dragOffset / shownRow.height)))
                            shownRow.dragOffset = 0
                            if (to !== shownRow.index) Sidebar.moveShownList(shownRow.index, to)
                        }
                    }
                    rowKey: "system-list:" + modelData.name
                    label: modelData.title
                    glyph: modelData.glyph
                    isActive: Sidebar.selectedIndex === modelData.index
                    acceptsDrops: modelData.acceptsDrops
                    dropHost: sidebarDropHost
                    menuEntries: root.listMenu(modelData)
                    onTapped: root.leave(() => Sidebar.selectList(modelData.index))
                    onTasksDropped: ids => Sidebar.dropTasksOnList(modelData.index, ids)
                }
            }
            AppMenu {
                id: moreMenu
                width: column.width
                height: 28
                appearance: "light"
                showCheckmarks: true
                entries: root.moreEntries()
                SidebarListRow {
                    rowKey: "sidebar-more"
                    width: moreMenu.width
                    label: "More"
                    glyph: "ellipsis"
                    isActive: Sidebar.moreSelected
                    onTapped: moreMenu.toggle()
                }
            }

            Item { width: 1; height: Sidebar.shownSmartLists.length > 0 ? 16 : 0 }
            Repeater {
                model: Sidebar.shownSmartLists
                SidebarListRow {
                    required property var modelData
                    rowKey: "smart-list:" + modelData.id
                    label: modelData.title
                    iconRef: Icons.catalogGlyph(modelData.iconKey)
                    isActive: Sidebar.selectedSmartListId === modelData.id
                    menuEntries: [{ key: "sidebar-context-menu-hide", label: "Hide from sidebar", icon: Icons.glyph("eye-off"),
                                    onPressed: () => Sidebar.toggleSmartList(modelData.id) }]
                    onTapped: root.leave(() => Sidebar.selectSmartList(modelData.id))
                }
            }

            // The smart lists' own More, while some are shown and others hidden.
            AppMenu {
                id: smartMoreMenu
                visible: Sidebar.shownSmartLists.length > 0 && Sidebar.hiddenSmartLists.length > 0
                width: column.width
                height: visible ? 28 : 0
                appearance: "light"
                showCheckmarks: true
                entries: Sidebar.hiddenSmartLists.map(smart => ({
                    key: "sidebar-smart-lists-more-" + smart.id, label: smart.title, icon: Icons.catalogGlyph(smart.iconKey),
                    selected: Sidebar.selectedSmartListId === smart.id,
                    onPressed: () => root.leave(() => Sidebar.selectSmartList(smart.id)) }))
                SidebarListRow {
                    rowKey: "sidebar-smart-lists-more"
                    width: smartMoreMenu.width
                    label: "More"
                    glyph: "ellipsis"
                    isActive: Sidebar.hiddenSmartLists.some(smart => smart.id === Sidebar.selectedSmartListId)
                    onTapped: smartMoreMenu.toggle()
                }
            }

            Item {
                objectName: "sidebar-areas-projects-divider"
                visible: Sidebar.hasTree || Sidebar.projectsFailed || Sidebar.areasFailed
                width: column.width
                height: visible ? 49 : 0
                Rectangle { y: 24; width: parent.width; height: 1; color: Theme.colors.borderSubtle }
            }

            SidebarTree {
                objectName: "areas-projects-tree-surface"
                width: column.width
                visible: Sidebar.hasTree
                dropHost: sidebarDropHost
                onNavigated: root.navigated()
            }

            AppText {
                objectName: "project-sidebar-load-failure"
                visible: Sidebar.projectsFailed
                height: visible ? 28 : 0
                leftPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: "Projects unavailable"
                textStyle: Theme.text.smallText
                color: Theme.colors.textTertiary
            }
            AppText {
                objectName: "area-sidebar-load-failure"
                visible: Sidebar.areasFailed
                height: visible ? 28 : 0
                leftPadding: 8
                verticalAlignment: Text.AlignVCenter
                text: "Areas unavailable"
                textStyle: Theme.text.smallText
                color: Theme.colors.textTertiary
            }
        }
    }

    Column {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        spacing: 6
        Rectangle { width: parent.width; height: 1; color: Theme.colors.borderSubtle }
        TaskWorkspaceSidebarQuickActions {
            width: parent.width
            selectedAction: Sidebar.searchSelected ? "search" : ""
            onSearch: root.leave(() => Sidebar.openSearch())
            onSettings: root.leave(() => Sidebar.openSettings())
            syncButton: Component { SidebarSyncButton {} }
            trailing: Component {
                AppMenu {
                    id: createMenu
                    objectName: "sidebar-create-menu"
                    width: 28; height: 28
                    appearance: "light"
                    alignment: 1
                    entries: [
                        { key: "sidebar-create-new-project", label: "New Project", shortcut: "Ctrl+Alt+N",
                          onPressed: () => root.leave(() => Sidebar.runCommand("NewProjectIntent")) },
                        { key: "sidebar-create-new-area", label: "New Area",
                          onPressed: () => root.leave(() => Sidebar.runCommand("NewAreaIntent")) },
                        { key: "sidebar-create-new-smart-list", label: "New Smart List",
                          onPressed: () => root.leave(() => Sidebar.runCommand("NewSmartListIntent")) }
                    ]
                    TaskWorkspaceSidebarQuickActionButton {
                        objectName: "sidebar-create-button"
                        label: "Quick create"
                        shortcutKeys: ["N"]
                        glyphRole: "create"
                        onPressed: createMenu.toggle()
                    }
                }
            }
        }
    }
}
