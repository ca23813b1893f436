import QtQuick
import QtTest
import Velmo.Ui
import Velmo.Features.Editor

// The floating editor with real keys and mouse over a real database.
Rectangle {
    id: root
    width: 720
    height: 560
    color: Theme.colors.surfaceCanvas

    TaskEditorHost {
        id: host
        anchors.fill: parent
        editor: editorModel
    }

    TestCase {
        name: "TaskEditor"
        when: windowShown

        SignalSpy { id: createdSpy; target: editorModel; signalName: "created" }
        SignalSpy { id: pickerSpy; target: host; signalName: "pickerRequested" }

        function named(name) { return findChild(host, name) }
        function titleInput() { return named("task-editor-title-input") }
        function typeText(text) { for (const c of text) keyClick(c) }

        function init() { fixture.closeEditor(); wait(0) }

        function openCreate() {
            mouseClick(named("task-editor-resting"))
            tryVerify(() => titleInput() && titleInput().activeFocus)
        }

        function test_enter_creates_the_typed_task_with_its_phrases() {
            fixture.addTag("errands")
            openCreate()
            typeText("Call the bank tomorrow #errands")
            tryVerify(() => named("task-editor-title-highlight-when") !== null)
            verify(named("task-editor-when").visible)
            compare(named("task-editor-when").label, "Tomorrow")
            createdSpy.clear()
            keyClick(Qt.Key_Return)  // takes the offered tag
            compare(createdSpy.count, 0)
            keyClick(Qt.Key_Return)
            compare(createdSpy.count, 1)
            const created = fixture.task(createdSpy.signalArguments[0][0])
            compare(created.title, "Call the bank")
            compare(created.when, 1)
            compare(created.tags, ["errands"])
            compare(fixture.undoLabels()[fixture.undoLabels().length - 1], "New Task")
            verify(!editorModel.isOpen)
        }

        function test_control_enter_goes_on_to_the_next_task() {
            openCreate()
            typeText("First of two")
            keyClick(Qt.Key_Return, Qt.ControlModifier)
            verify(editorModel.isOpen)
            tryCompare(titleInput(), "text", "")
            typeText("Second of two")
            keyClick(Qt.Key_Return)
            const titles = fixture.inboxTitles()
            compare(titles.indexOf("Second of two"), titles.indexOf("First of two") + 1)
        }

        function test_escape_cancels_and_writes_nothing() {
            const before = fixture.inboxTitles().length
            openCreate()
            typeText("Never saved")
            keyClick(Qt.Key_Escape)
            verify(!editorModel.isOpen)
            compare(fixture.inboxTitles().length, before)
        }

        function test_a_click_outside_saves_an_edit() {
            const id = fixture.addTask("Water plants")
            editorModel.openEditInbox(id)
            tryVerify(() => titleInput() && titleInput().activeFocus)
            keyClick(Qt.Key_End)
            typeText(" today")
            mouseClick(host, 10, host.height - 10)
            compare(fixture.task(id).title, "Water plants")
            compare(fixture.task(id).when, 0)
            compare(fixture.undoLabels()[fixture.undoLabels().length - 1], "Edit Task")
        }

        function test_backspace_after_a_phrase_keeps_the_word_and_drops_the_date() {
            openCreate()
            typeText("Plan tomorrow")
            tryVerify(() => named("task-editor-when").visible)
            keyClick(Qt.Key_Backspace)
            compare(titleInput().text, "Plan tomorrow")
            verify(!named("task-editor-when").visible)
        }

        function test_hash_after_a_blank_offers_tags_and_a_choice_completes_it() {
            fixture.addTag("shopping")
            openCreate()
            typeText("Buy a#")
            verify(!editorModel.hashtagOpen)
            keyClick(Qt.Key_Backspace)
            typeText(" #sh")
            tryVerify(() => named("task-editor-tags-suggestions").visible)
            keyClick(Qt.Key_Return)
            compare(titleInput().text, "Buy a #shopping ")
            compare(editorModel.tags, ["shopping"])
            verify(!named("task-editor-tags-suggestions").visible)
        }

        function test_the_checklist_types_like_an_outline() {
            openCreate()
            typeText("Pack")
            mouseClick(named("task-editor-action-Add checklist"))
            tryVerify(() => named("task-editor-checklist-item-title-0") && named("task-editor-checklist-item-title-0").activeFocus)
            typeText("Socks")
            keyClick(Qt.Key_Return)
            tryVerify(() => named("task-editor-checklist-item-title-1") && named("task-editor-checklist-item-title-1").activeFocus)
            typeText("Shoes")
            keyClick(Qt.Key_Return)
            tryVerify(() => named("task-editor-checklist-item-title-2") && named("task-editor-checklist-item-title-2").activeFocus)
            // Backspace in the empty third row: the caret goes to the end of the second.
            keyClick(Qt.Key_Backspace)
            tryVerify(() => named("task-editor-checklist-item-title-1").activeFocus)
            compare(named("task-editor-checklist-item-title-1").cursorPosition, 5)
            // Control+Up moves the row.
            keyClick(Qt.Key_Up, Qt.ControlModifier)
            tryCompare(named("task-editor-checklist-item-title-0"), "text", "Shoes")
            tryVerify(() => named("task-editor-checklist-item-title-0").activeFocus)
            keyClick(Qt.Key_Up)
            tryVerify(() => titleInput().activeFocus)
            createdSpy.clear()
            keyClick(Qt.Key_Return)
            compare(createdSpy.count, 1)
            compare(fixture.task(createdSpy.signalArguments[0][0]).checklist, ["Shoes", "Socks"])
        }

        function test_a_picked_when_survives_the_titles_phrase() {
            openCreate()
            typeText("Pay rent")
            editorModel.pickWhenDate("2026-02-03")
            typeText(" tomorrow")
            compare(named("task-editor-when").label, "Tue, Feb 3")
            createdSpy.clear()
            keyClick(Qt.Key_Return)
            const created = fixture.task(createdSpy.signalArguments[0][0])
            compare(created.title, "Pay rent")
            compare(created.when, 3)
        }

        function test_notes_preview_is_inert_and_click_edits() {
            const id = fixture.addTask("Read", { notes: "<b>x</b> ![m](https://example.com/m.png) [site](https://example.com)" })
            editorModel.openEditInbox(id)
            tryVerify(() => named("task-editor-notes-preview") !== null)
            const preview = named("task-editor-notes-preview")
            verify(preview.text.indexOf("&lt;b&gt;x&lt;/b&gt;") >= 0, preview.text)
            verify(preview.text.indexOf("<img") < 0)
            verify(preview.text.indexOf("<a href=\"https://example.com\">site</a>") >= 0, preview.text)
            mouseClick(preview, 2, 2)
            tryVerify(() => named("task-editor-notes").activeFocus)
            keyClick(Qt.Key_End)
            typeText(" more")
            keyClick(Qt.Key_Escape)
            tryVerify(() => titleInput().activeFocus)
            keyClick(Qt.Key_Return)
            verify(fixture.task(id).notes.endsWith(" more"))
        }

        function test_pasted_lines_split_into_title_and_notes_and_checklist_rows() {
            openCreate()
            fixture.setClipboard("Buy paint\r\nwhite, two litres\nbrushes")
            keyClick(Qt.Key_V, Qt.ControlModifier)
            compare(titleInput().text, "Buy paint")
            compare(editorModel.notes, "white, two litres\nbrushes")
            mouseClick(named("task-editor-action-Add checklist"))
            tryVerify(() => named("task-editor-checklist-item-title-0") && named("task-editor-checklist-item-title-0").activeFocus)
            fixture.setClipboard("Roller\n\nTape\n  ")
            keyClick(Qt.Key_V, Qt.ControlModifier)
            tryVerify(() => named("task-editor-checklist-item-title-2") && named("task-editor-checklist-item-title-2").activeFocus)
            compare(named("task-editor-checklist-item-title-0").text, "Roller")
            compare(named("task-editor-checklist-item-title-1").text, "Tape")
            createdSpy.clear()
            titleInput().forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(fixture.task(createdSpy.signalArguments[0][0]).checklist, ["Roller", "Tape"])
        }

        function test_editor_keys_reveal_fields_and_ask_for_pickers() {
            openCreate()
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            tryVerify(() => named("task-editor-checklist-item-title-0") && named("task-editor-checklist-item-title-0").activeFocus)
            pickerSpy.clear()
            keyClick(Qt.Key_D, Qt.ControlModifier | Qt.ShiftModifier)
            keyClick(Qt.Key_S, Qt.ControlModifier)
            compare(pickerSpy.count, 2)
            compare(pickerSpy.signalArguments[0][0], "deadline")
            compare(pickerSpy.signalArguments[1][0], "when")
        }

        function test_a_row_of_spaces_is_blank_for_enter_but_not_empty_for_backspace() {
            openCreate()
            typeText("Spaces")
            keyClick(Qt.Key_C, Qt.ControlModifier | Qt.ShiftModifier)
            tryVerify(() => named("task-editor-checklist-item-title-0") && named("task-editor-checklist-item-title-0").activeFocus)
            typeText("One")
            keyClick(Qt.Key_Return)
            tryVerify(() => named("task-editor-checklist-item-title-1") && named("task-editor-checklist-item-title-1").activeFocus)
            typeText("  ")
            keyClick(Qt.Key_Backspace)  // deletes a space, the row stays
            compare(named("task-editor-checklist-item-title-1").text, " ")
            keyClick(Qt.Key_Return)     // blank: the row goes, focus leaves the list
            tryVerify(() => titleInput().activeFocus)
            tryVerify(() => named("task-editor-checklist-item-title-1") === null)
            compare(named("task-editor-checklist-item-title-0").text, "One")
        }

        function test_tab_away_closes_the_hashtag_tags() {
            fixture.addTag("home")
            openCreate()
            typeText("Clean #ho")
            tryVerify(() => named("task-editor-tags-suggestions").visible)
            keyClick(Qt.Key_Tab)
            tryVerify(() => !editorModel.hashtagOpen)
            verify(!named("task-editor-tags-suggestions").visible)
        }

        function test_notes_keys_make_markdown() {
            openCreate()
            typeText("Shop")
            mouseClick(named("task-editor-action-Add notes"))
            const notes = named("task-editor-notes")
            tryVerify(() => notes.activeFocus)
            typeText("- milk")
            keyClick(Qt.Key_Return)
            typeText("eggs")
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)  // an empty item ends the list
            typeText("Plan")
            keyClick(Qt.Key_1, Qt.ControlModifier)
            compare(notes.text, "- milk\n- eggs\n# Plan")
            keyClick(Qt.Key_L, Qt.ControlModifier)
            compare(notes.text, "- milk\n- eggs\n- [ ] # Plan")
            compare(editorModel.notes, notes.text)
        }

        function test_a_click_on_a_circle_ticks_it() {
            const id = fixture.addTask("Trip", { checklist: ["Passport"] })
            editorModel.openEditInbox(id)
            tryVerify(() => named("task-editor-checklist-completion-0") !== null)
            const circle = named("task-editor-checklist-completion-0")
            mouseClick(circle)
            compare(circle.border.width, 1)
            mouseClick(host, 10, host.height - 10)
            compare(fixture.task(id).checklist, ["Passport"])
        }
    }
}
