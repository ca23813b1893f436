import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Editor

// A new task's full draft: a highlighted date, a repeat chip, a tag typed
// after '#', notes with a link and a checklist. Saved as editor_form.png.
Rectangle {
    id: root
    width: 760
    height: 520
    color: Theme.colors.surfaceCanvas

    AppText {
        x: 60
        y: 24
        text: "Inbox"
        textStyle: Theme.text.headingMedium
    }

    TaskEditorHost {
        id: host
        anchors.fill: parent
        cardY: 72
        editor: editorModel
    }

    TestCase {
        name: "EditorFormScreenshot"
        when: windowShown

        function test_save_editor_form_screenshot() {
            fixture.addTag("garden")
            mouseClick(findChild(host, "task-editor-resting"))
            const input = findChild(host, "task-editor-title-input")
            tryVerify(() => input && input.activeFocus)
            for (const c of "Water the roses every week #garden ") keyClick(c)
            for (const c of "tomorrow at 7am") keyClick(c)
            tryVerify(() => findChild(host, "task-editor-repeat-chip") !== null)
            fixture.setClipboard("")
            mouseClick(findChild(host, "task-editor-action-Add notes"))
            tryVerify(() => findChild(host, "task-editor-notes").activeFocus)
            for (const c of "Use the **rain barrel** first; tips at https://example.com/roses") keyClick(c)
            mouseClick(findChild(host, "task-editor-action-Add checklist"))
            tryVerify(() => findChild(host, "task-editor-checklist-item-title-0").activeFocus)
            for (const c of "Fill the can") keyClick(c)
            keyClick(Qt.Key_Return)
            for (const c of "Check the leaves") keyClick(c)
            input.forceActiveFocus()
            input.cursorPosition = input.text.length
            wait(50)
            const image = grabImage(root)
            image.save(screenshotDir + "/editor_form.png")
            fixture.closeEditor()
        }
    }
}
