import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Features.TaskList

// One list page's pane: the header with the list's title, a slot for the
// view toolbar, then the list's rows and section headers, or its loading,
// error, empty or filtered-empty state. Keys the list leaves (the editing
// commands, paste) go to the pane; right click, Shift+F10 or the Menu key
// open a row's menu. Pickers are asked for with `model.pickerRequested`.
FocusScope {
    id: pane

    property alias list: paneModel.list
    property alias branchVisible: paneModel.branchVisible
    readonly property alias model: paneModel
    readonly property alias itemList: itemList
    // The list's icon in the header (a Lucide name) and its tint.
    property string icon: "inbox"
    property color iconColor: Theme.colors.info
    property Component toolbar: null
    property real maxContentWidth: 760

    TaskListPaneModel {
        id: paneModel
        itemList: itemList.model
    }

    Keys.onPressed: event => { event.accepted = paneModel.handleKey(event.key, event.modifiers) }

    Item {
        id: header
        objectName: "task-list-header"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, pane.maxContentWidth)
        height: 88
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 16
            spacing: 10
            VectorIcon {
                anchors.verticalCenter: parent.verticalCenter
                icon: Icons.glyph(pane.icon, 400)
                size: 24
                color: pane.iconColor
            }
            AppText {
                objectName: "task-list-title"
                anchors.verticalCenter: parent.verticalCenter
                text: paneModel.title
                textStyle: Theme.text.headingLarge
                color: Theme.colors.textPrimary
            }
        }
        Loader {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: pane.toolbar
        }
    }

    TaskListProjectsSlot {
        id: projectsSlot
        anchors.top: header.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, pane.maxContentWidth)
        visible: paneModel.projects.length > 0
        height: visible ? implicitHeight : 0
        projects: paneModel.projects
        expanded: paneModel.projectsExpanded
        onToggled: paneModel.toggleProjects()
        onProjectOpened: id => paneModel.openProject(id)
    }

    Item {
        id: body
        anchors.top: projectsSlot.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, pane.maxContentWidth)

        DragDropScope {
            id: dragScope
            anchors.fill: parent
            visible: paneModel.status === "ready" || paneModel.status === "empty" || paneModel.status === "filteredEmpty"

            ItemList {
                id: itemList
                objectName: "task-list-items"
                anchors.fill: parent
                focus: true
                dragDropController: dragScope.controller
                sections: paneModel.sections
                exitingItemIds: paneModel.exitingItemIds
                enteringItemIds: paneModel.enteringItemIds
                dragEnabled: paneModel.dragEnabled
                deleteEnabled: !paneModel.readOnly
                sectionSpacing: 24
                rowDelegate: TaskRow {
                    width: parent ? parent.width : 0
                    row: (paneModel.revision, paneModel.row(parent ? parent.itemId : ""))
                    selected: parent ? parent.selected : false
                    cursor: parent ? parent.cursor : false
                    checkboxEnabled: !paneModel.readOnly
                    onCompletionToggled: done => paneModel.setCompleted(row.id, done)
                    onContextMenuRequested: (x, y) => pane.openRowMenu(row.id, x, y)
                }
                sectionHeaderDelegate: TaskListSectionHeader {
                    width: parent ? parent.width : 0
                    sectionId: parent ? parent.sectionId : ""
                    title: parent ? parent.title : ""
                    isCursor: parent ? parent.isCursor : false
                    editing: sectionId.length > 0 && paneModel.editingSectionId === sectionId
                    menuEntries: pane.sectionMenu(sectionId, paneModel.revision)
                    onRenamed: text => paneModel.renameSection(sectionId, text)
                    onEditingFinished: paneModel.setSectionEditing(sectionId, false)
                }
            }
        }

        Connections {
            target: itemList.model
            function onContextMenuRequested(itemId) { pane.openRowMenuFromKeyboard(itemId) }
        }

        TaskListLoadingState {
            objectName: "task-list-loading"
            anchors.fill: parent
            visible: paneModel.status === "loading" || paneModel.status === "unavailable"
        }

        AppErrorState {
            objectName: "task-list-error"
            visible: paneModel.status === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            message: paneModel.errorMessage
            onRetry: paneModel.retry()
        }

        Column {
            objectName: "task-list-empty"
            visible: paneModel.status === "empty" || paneModel.status === "filteredEmpty"
            anchors.centerIn: parent
            spacing: 8
            VectorIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                icon: Icons.glyph(paneModel.status === "filteredEmpty" ? "filter" : pane.icon, 300)
                size: 40
                color: Theme.colors.textFaint
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: paneModel.status === "filteredEmpty" ? "No tasks match the view's filters" : paneModel.emptyLabel
                textStyle: Theme.text.bodyText
                color: Theme.colors.textTertiary
            }
        }
    }

    // A project section's header menu: rename and delete, as the page allows.
    function sectionMenu(sectionId) {
        if (!paneModel.isProjectSection(sectionId)) return []
        const entries = []
        if (paneModel.canRenameSections)
            entries.push({ key: "section-menu-rename", label: "Rename Section", icon: Icons.glyph("pencil", 300),
                           onPressed: () => paneModel.setSectionEditing(sectionId, true) })
        if (paneModel.canDeleteSections)
            entries.push({ key: "section-menu-delete", label: "Delete Section", icon: Icons.glyph("trash-2", 300),
                           destructive: true, onPressed: () => paneModel.deleteSection(sectionId) })
        return entries
    }

    // The row's menu at a window point; pickers chosen from it open there.
    function openRowMenu(taskId, globalX, globalY) {
        const entries = menuValues(paneModel.menuEntries(taskId), taskId, globalX, globalY)
        if (entries.length === 0) return null
        const local = pane.mapFromGlobal(globalX, globalY)
        return KitRoutes.showContextMenu(pane, entries, local.x, local.y, false)
    }

    // From the keyboard: a quarter across and half down the row.
    function openRowMenuFromKeyboard(taskId) {
        const delegates = itemList.view.contentItem.children
        for (let i = 0; i < delegates.length; ++i) {
            const row = findRow(delegates[i], "task-row:" + taskId)
            if (!row || !delegates[i].visible) continue
            const p = row.mapToGlobal(row.width / 4, row.height / 2)
            return openRowMenu(taskId, p.x, p.y)
        }
        return null
    }

    function findRow(item, name) {
        if (item.objectName === name) return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findRow(item.children[i], name)
            if (found) return found
        }
        return null
    }

    function menuValues(values, taskId, globalX, globalY) {
        return values.map(value => {
            if (value.separator) return { separator: true }
            if (value.header !== undefined) return { header: value.header, key: value.key }
            const entry = {
                key: value.key, label: value.label, enabled: value.enabled, destructive: value.destructive,
                shortcut: value.trailing
            }
            if (value.iconName) entry.icon = Icons.glyph(value.iconName, 300)
            if (value.submenu) entry.submenu = menuValues(value.submenu, taskId, globalX, globalY)
            else entry.onPressed = () => paneModel.runMenuEntry(taskId, value.key, globalX, globalY, true)
            return entry
        })
    }
}
