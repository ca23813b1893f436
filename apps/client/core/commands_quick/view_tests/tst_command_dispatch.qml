import QtQuick
import QtTest
import Velmo.Commands

// The window's root: keys nothing below took go to the app's commands,
// which look for the nearest enabled action from the focused item upwards.
Item {
    id: root
    width: 400
    height: 300
    focus: true

    Keys.onPressed: (event) => {
        event.accepted = appCommands.handleKey(event.key, event.modifiers, root.Window.activeFocusItem)
    }

    Item {
        id: page
        anchors.fill: parent
        property int deletes: 0
        property int newTasks: 0
        property bool deleteEnabled: true
        property bool newTaskEnabled: false

        CommandScope.actions: [
            CommandAction {
                intent: "deleteSelection"
                enabled: page.deleteEnabled
                onTriggered: page.deletes += 1
            },
            CommandAction {
                intent: "newTask"
                enabled: page.newTaskEnabled
                onTriggered: page.newTasks += 1
            }
        ]

        Item {
            id: list
            width: 200
            height: 100
            activeFocusOnTab: true
        }

        TextInput {
            id: field
            y: 150
            width: 200
            height: 30
        }
    }

    TestCase {
        name: "CommandDispatch"
        when: windowShown

        function init() {
            frameLog.clear()
            frameLog.canUndo = false
            page.deletes = 0
            page.newTasks = 0
            page.deleteEnabled = true
            page.newTaskEnabled = false
            field.text = ""
            list.forceActiveFocus()
        }

        function test_rootKeysOpenListsOnControlOnly() {
            keyClick(Qt.Key_1, Qt.ControlModifier)
            keyClick(Qt.Key_2, Qt.ControlModifier)
            keyClick(Qt.Key_1, Qt.MetaModifier)
            compare(frameLog.calls, ["/inbox", "/today"])
        }

        function test_thePageActionComesBeforeTheRootsAndADisabledOnePassesOn() {
            keyClick(Qt.Key_Delete)
            keyClick(Qt.Key_Backspace)
            compare(page.deletes, 2)
            page.deleteEnabled = false
            keyClick(Qt.Key_Delete)
            compare(page.deletes, 2)
            verify(!appCommands.canRun("deleteSelection", list))

            keyClick(Qt.Key_N, Qt.ControlModifier)  // the page's disabled: the root answers
            compare(frameLog.calls, ["newTask"])
            page.newTaskEnabled = true
            keyClick(Qt.Key_N, Qt.ControlModifier)
            compare(page.newTasks, 1)
            compare(frameLog.calls, ["newTask"])
        }

        function test_editingKeysStayWithTheFocusedTextField() {
            field.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            compare(field.selectedText, "ab")
            keyClick(Qt.Key_Delete)
            compare(field.text, "")
            compare(page.deletes, 0)
            frameLog.canUndo = true
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(field.text, "ab")
            compare(frameLog.calls, [])
            verify(appCommands.isInTextField(field))

            // The menu's Undo reaches the field's own undo, not the app's.
            verify(appCommands.canRun("undoText", field))
            appCommands.run("undoText", field)
            compare(frameLog.calls, [])

            // Keys the field does not take still reach the commands.
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(frameLog.calls, ["/inbox"])
        }

        function test_undoOutsideATextFieldIsTheAppsWhileItCanRun() {
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(frameLog.calls, [])
            frameLog.canUndo = true
            keyClick(Qt.Key_Z, Qt.ControlModifier)
            compare(frameLog.calls, ["undo"])
            verify(appCommands.canRun("undoText", list))
        }

        function test_menuKeyTextsAreTheLinuxOnes() {
            compare(appCommands.shortcutText("newProject"), "Ctrl+Alt+N")
            compare(appCommands.shortcutText("toggleSidebar"), "Ctrl+\\")
            compare(appCommands.shortcutText("globalSearch"), "Ctrl+F")
            compare(appCommands.shortcutText("newArea"), "")
        }
    }
}
