import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Editor

// A stored task open in the floating editor with a date phrase just typed
// (highlighted, its pill shown), tags, notes and a checklist, over the
// Inbox's page. Saved as editor.png.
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
        name: "EditorScreenshot"
        when: windowShown

        function test_save_editor_screenshot() {
            fixture.addTag("errands")
            fixture.addTag("finance")
            const id = fixture.addTask("Call the bank", {
                notes: "Ask about the **savings account** and the ::new card::. Branch hours: https://example.com/branches",
                tags: ["errands", "finance"],
                checklist: ["Find the account number", "Write down questions", "Book a branch visit"]
            })
            editorModel.openEditInbox(id)
            const input = findChild(host, "task-editor-title-input")
            tryVerify(() => input && input.activeFocus)
            keyClick(Qt.Key_End)
            for (const c of " tomorrow at 9am") keyClick(c)
            tryVerify(() => findChild(host, "task-editor-title-highlight-when") !== null)
            mouseClick(findChild(host, "task-editor-checklist-completion-0"))
            input.forceActiveFocus()
            wait(50)
            const image = grabImage(root)
            image.save(screenshotDir + "/editor.png")
            fixture.closeEditor()
        }
    }
}
