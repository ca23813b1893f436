import QtQuick
import QtTest
import Velmo.Commands

Item {
    id: root
    width: 400
    height: 300

    CommandRoot {
        id: commandRoot
        anchors.fill: parent
        commands: appCommands

        TextInput {
            id: branchField
            width: 200
            height: 30
        }
    }

    TestCase {
        name: "CommandFocus"
        when: windowShown

        function init() {
            frameLog.clear()
        }

        function test_theKeysWorkWithoutAClickAfterABranchSwitch() {
            root.forceActiveFocus()  // the switch left the focus above the frame
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(frameLog.calls, [])
            commandRoot.restoreCommandFocus()
            verify(commandRoot.activeFocus)
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(frameLog.calls, ["/inbox"])
        }

        function test_aFieldTheNewBranchFocusedKeepsTheFocus() {
            branchField.forceActiveFocus()
            commandRoot.restoreCommandFocus()
            verify(branchField.activeFocus)
            keyClick(Qt.Key_2, Qt.ControlModifier)  // still reaches the commands through the root
            compare(frameLog.calls, ["/today"])
        }
    }
}
