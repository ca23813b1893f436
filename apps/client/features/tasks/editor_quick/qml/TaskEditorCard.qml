import QtQuick
import Velmo.Ui
import Velmo.Features.Editor

// The floating task editor: the title line, the repeat chips, the dates row,
// tags, Markdown notes, the checklist and the actions row.
Rectangle {
    id: card
    required property TaskEditorModel editor
    // A picker is asked for ("when", "deadline", "repeat"), anchored to the
    // pill; it answers through the model's pick… calls.
    signal pickerRequested(string kind, Item anchor)

    objectName: "task-editor-card"
    implicitHeight: content.implicitHeight + 32
    radius: 10
    color: Theme.colors.surfaceFloating
    border.color: Theme.colors.borderDefault

    function focusTitle() { title.focusAt(title.input.text.length) }
    function actionShown(name) {
        if (name === "Add notes") return !editor.showNotes
        if (name === "Add checklist") return !editor.showChecklist
        return !editor.showTags
    }
    // The action's own row appears and takes focus; the actions row rebuilds meanwhile.
    function runAction(name) {
        if (name === "Add notes") { editor.showNotesField(); notesField.beginEditing() }
        else if (name === "Add checklist") { editor.revealChecklist(); Qt.callLater(checklist.focusFirst) }
        else { editor.showTagsField(); Qt.callLater(() => tagQuery.forceActiveFocus()) }
    }
    function focusNextField() {
        if (card.editor.showNotes) notesField.beginEditing()
        else if (card.editor.showChecklist) checklist.focusFirst()
        else card.focusTitle()
    }

    // The editor's keys while it is open: the checklist, tags, and the pickers.
    Shortcut { sequence: "Ctrl+Shift+C"; onActivated: card.runAction("Add checklist") }
    Shortcut { sequence: "Ctrl+Shift+T"; onActivated: card.runAction("Add tags") }
    Shortcut { sequence: "Ctrl+S"; onActivated: card.pickerRequested("when", card) }
    Shortcut { sequence: "Ctrl+Shift+D"; onActivated: card.pickerRequested("deadline", card) }
    Shortcut { sequence: "Ctrl+Shift+R"; onActivated: card.pickerRequested("repeat", card) }

    // New task on an open draft, or a closing draft reopened: the title takes focus.
    property int focusRequests: editor.titleFocusRequests
    onFocusRequestsChanged: Qt.callLater(card.focusTitle)

    Column {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        TaskEditorTitleField {
            id: title
            width: parent.width
            editor: card.editor
            onFocusNext: card.focusNextField()
        }

        Flow {
            width: parent.width
            spacing: 6
            visible: card.editor.repeatChips.length > 0
            Repeater {
                model: card.editor.repeatChips
                TaskEditorPill {
                    required property string modelData
                    objectName: "task-editor-repeat-chip"
                    label: modelData
                    glyph: "repeat"
                    onCleared: card.editor.clearRepeat()
                    onOpened: card.pickerRequested("repeat", this)
                }
            }
        }

        Flow {
            objectName: "task-editor-dates"
            width: parent.width
            spacing: 6
            visible: card.editor.showWhen || card.editor.showDeadline
            TaskEditorPill {
                objectName: "task-editor-when"
                visible: card.editor.showWhen
                label: card.editor.whenLabel
                glyph: "calendar"
                onCleared: card.editor.clearWhen()
                onOpened: card.pickerRequested("when", this)
            }
            TaskEditorPill {
                objectName: "task-editor-deadline"
                visible: card.editor.showDeadline
                label: card.editor.deadlineLabel
                glyph: "flag"
                tone: Theme.colors.danger
                onCleared: card.editor.clearDeadline()
                onOpened: card.pickerRequested("deadline", this)
            }
        }

        Flow {
            objectName: "task-editor-tags"
            width: parent.width
            spacing: 6
            visible: card.editor.showTags
            Repeater {
                model: card.editor.tags
                Tag { required property string modelData; label: modelData }
            }
            TextInput {
                id: tagQuery
                objectName: "task-editor-tags-query"
                width: 120
                font: Theme.text.smallText.font
                color: Theme.colors.textPrimary
                AppText {
                    visible: tagQuery.text === "" && card.editor.tags.length === 0
                    text: "Tags"
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textTertiary
                }
                Keys.onReturnPressed: { card.editor.addTag(text); text = "" }
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Backspace && text === "" && cursorPosition === 0) {
                        card.editor.removeLastTag()
                        event.accepted = true
                    }
                }
            }
        }

        // Notes: the rendered preview at rest, the plain Markdown while editing.
        Item {
            id: notesField
            property bool editing: false
            width: parent.width
            height: editing ? notes.implicitHeight : Math.max(preview.implicitHeight, 20)
            visible: card.editor.showNotes
            function beginEditing() {
                editing = true
                Qt.callLater(() => notes.forceActiveFocus())
            }

            Text {
                id: preview
                objectName: "task-editor-notes-preview"
                visible: !notesField.editing
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                text: card.editor.notesPreview
                font: Theme.text.bodyText.font
                color: Theme.colors.textSecondary
                linkColor: Theme.colors.accentPrimary
                onLinkActivated: (link) => card.editor.openNotesLink(link)
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton
                    cursorShape: preview.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
                    onClicked: (mouse) => {
                        const link = preview.linkAt(mouse.x, mouse.y)
                        if (link !== "") card.editor.openNotesLink(link)
                        else notesField.beginEditing()
                    }
                }
            }

            TextEdit {
                id: notes
                objectName: "task-editor-notes"
                visible: notesField.editing
                width: parent.width
                wrapMode: TextEdit.Wrap
                font: Theme.text.bodyText.font
                color: Theme.colors.textSecondary
                selectByMouse: true
                textFormat: TextEdit.PlainText
                Component.onCompleted: text = card.editor.notes
                onTextChanged: if (activeFocus) card.editor.setNotes(text)
                onActiveFocusChanged: if (!activeFocus) notesField.editing = false
                Connections {
                    target: card.editor
                    function onChanged() { if (!notes.activeFocus && notes.text !== card.editor.notes) notes.text = card.editor.notes }
                }
                function applyEdit(edit) {
                    if (!edit.handled) return false
                    notes.text = edit.text
                    notes.select(edit.base, edit.extent)
                    card.editor.setNotes(notes.text)
                    return true
                }
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Escape) {
                        if (notes.text.trim() === "") { card.editor.cancel(); event.accepted = true; return }
                        notesField.editing = false
                        card.focusTitle()
                        event.accepted = true
                        return
                    }
                    if (event.key === Qt.Key_V && (event.modifiers & Qt.ControlModifier)) {
                        event.accepted = applyEdit(card.editor.notesPaste(notes.text, notes.selectionStart, notes.selectionEnd))
                        return
                    }
                    event.accepted = applyEdit(card.editor.notesKey(notes.text, notes.selectionStart, notes.selectionEnd,
                                                                    event.key, event.modifiers))
                }
                AppText {
                    visible: notes.text === ""
                    text: "Notes"
                    textStyle: Theme.text.bodyText
                    color: Theme.colors.textTertiary
                }
            }
        }

        TaskEditorChecklist {
            id: checklist
            width: parent.width
            visible: card.editor.showChecklist
            editor: card.editor
            onFocusTitle: card.focusTitle()
            onFocusNext: card.focusTitle()
        }

        AppText {
            objectName: "task-editor-failure"
            visible: text !== ""
            text: card.editor.failureMessage
            textStyle: Theme.text.smallText
            color: Theme.colors.danger
        }

        Row {
            objectName: "task-editor-actions"
            spacing: 4
            Rectangle {
                objectName: "task-editor-add-to-list"
                visible: card.editor.addToListLabel !== ""
                width: addLabel.implicitWidth + 16
                height: 28
                radius: 6
                color: addArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surfaceSunken
                Accessible.role: Accessible.Button
                Accessible.name: card.editor.addToListLabel
                AppText {
                    id: addLabel
                    anchors.centerIn: parent
                    text: card.editor.addToListLabel
                    textStyle: Theme.text.smallText
                    color: Theme.colors.textSecondary
                }
                MouseArea { id: addArea; anchors.fill: parent; hoverEnabled: true; onClicked: card.editor.addToVisibleList() }
            }
            Repeater {
                // A fixed model: the delegates stay while their visibility follows the draft.
                model: [
                    { name: "Add notes", glyph: "notebook-pen" },
                    { name: "Add checklist", glyph: "list-checks" },
                    { name: "Add tags", glyph: "tag" }
                ]
                Rectangle {
                    required property var modelData
                    objectName: "task-editor-action-" + modelData.name
                    visible: card.actionShown(modelData.name)
                    width: 28
                    height: 28
                    radius: 6
                    color: hover.containsMouse ? Theme.colors.surfaceHover : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    activeFocusOnTab: true
                    border.width: activeFocus ? 2 : 0
                    border.color: Theme.colors.accentPrimary
                    Keys.onSpacePressed: card.runAction(modelData.name)
                    Keys.onReturnPressed: card.runAction(modelData.name)
                    VectorIcon { anchors.centerIn: parent; size: 16; icon: Icons.glyph(parent.modelData.glyph, 300); color: Theme.colors.textTertiary }
                    MouseArea {
                        id: hover
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: card.runAction(parent.modelData.name)
                    }
                }
            }
        }
    }
}
