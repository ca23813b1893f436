import QtQuick
import Velmo.Ui
import Velmo.Features.Editor

// The title line: recognised phrases highlighted behind the text (none while
// an input method composes), Enter submits, Control+Enter submits and goes on
// to the next task, Escape cancels, Backspace on a phrase's edge drops its
// value and keeps the words, '#' offers the tags under the line.
Item {
    id: line
    required property TaskEditorModel editor
    property alias input: input
    signal focusNext()

    objectName: "task-editor-title"
    implicitHeight: input.implicitHeight + 8

    function focusAt(caret) {
        input.forceActiveFocus()
        input.cursorPosition = Math.max(0, Math.min(caret, input.text.length))
    }

    function syncFromEditor() {
        if (input.preeditText !== "" || input.text === editor.title) return
        const caret = input.cursorPosition
        input.text = editor.title
        input.cursorPosition = Math.min(caret, input.text.length)
    }

    Connections {
        target: line.editor
        function onChanged() { line.syncFromEditor() }
    }
    Component.onCompleted: { input.text = editor.title }

    Repeater {
        model: input.preeditText === "" ? line.editor.titleHighlights : []
        Rectangle {
            required property var modelData
            readonly property rect from: input.text, input.positionToRectangle(modelData.start)
            readonly property rect to: input.text, input.positionToRectangle(modelData.end)
            objectName: "task-editor-title-highlight-" + modelData.kind
            x: input.x + from.x - 2
            width: to.x - from.x + 4
            y: input.y + from.y - 1
            height: from.height + 2
            radius: 4
            color: Qt.rgba(Theme.colors.accentPrimary.r, Theme.colors.accentPrimary.g, Theme.colors.accentPrimary.b, 0.18)
        }
    }

    TextInput {
        id: input
        objectName: "task-editor-title-input"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        font: Theme.text.leadText.font
        color: Theme.colors.textPrimary
        selectByMouse: true
        clip: true
        activeFocusOnTab: true
        Accessible.name: "Title"

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text === "" && input.preeditText === ""
            text: line.editor.isCreate ? "Create task" : "Title"
            textStyle: Theme.text.leadText
            color: Theme.colors.textTertiary
        }

        onTextEdited: line.editor.setTitle(text, cursorPosition, preeditText !== "")
        onPreeditTextChanged: line.editor.setTitle(text, cursorPosition, preeditText !== "")
        onCursorPositionChanged: line.editor.setCaret(cursorPosition, activeFocus)
        onActiveFocusChanged: if (!activeFocus) line.editor.closeHashtag()

        Keys.onPressed: (event) => {
            const control = (event.modifiers & Qt.ControlModifier) !== 0
            const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
            if (line.editor.hashtagOpen && suggestions.count > 0) {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                    suggestions.move(event.key === Qt.Key_Down ? 1 : -1)
                    event.accepted = true
                    return
                }
                if (enter && !control) {
                    suggestions.chooseCurrent()
                    event.accepted = true
                    return
                }
                if (event.key === Qt.Key_Escape) {
                    line.editor.closeHashtag()
                    event.accepted = true
                    return
                }
            }
            if (control && event.key === Qt.Key_V && (event.modifiers & (Qt.ShiftModifier | Qt.AltModifier)) === 0) {
                const pasted = line.editor.pasteIntoTitle(input.text, line.editor.clipboardText(),
                                                          input.selectionStart, input.selectionEnd)
                input.text = pasted.text
                input.cursorPosition = pasted.caret
                event.accepted = true
            } else if (enter) {
                line.editor.submit(control)
                event.accepted = true
            } else if (event.key === Qt.Key_Escape) {
                line.editor.cancel()
                event.accepted = true
            } else if (event.key === Qt.Key_Backspace && event.modifiers === Qt.NoModifier
                       && input.selectionStart === input.selectionEnd) {
                event.accepted = line.editor.backspaceOnPhrase(input.cursorPosition)
            } else if (event.key === Qt.Key_Down && event.modifiers === Qt.NoModifier && input.text.trim() !== "") {
                line.focusNext()
                event.accepted = true
            }
        }
    }

    // The tags matching the hashtag being typed, under the line.
    Rectangle {
        id: suggestions
        property int current: 0
        readonly property int count: line.editor.hashtagSuggestions.length
        function move(step) { current = (current + step + count) % count }
        function chooseCurrent() {
            const caret = line.editor.chooseHashtagTag(line.editor.hashtagSuggestions[current])
            if (caret >= 0) line.focusAt(caret)
        }
        objectName: "task-editor-tags-suggestions"
        visible: line.editor.hashtagOpen && count > 0 && input.activeFocus
        onVisibleChanged: current = 0
        z: 10
        x: input.positionToRectangle(input.cursorPosition).x
        y: line.height + 4
        width: 200
        height: column.implicitHeight + 8
        radius: 8
        color: Theme.colors.surfaceFloating
        border.color: Theme.colors.borderDefault
        Column {
            id: column
            x: 4
            y: 4
            width: parent.width - 8
            Repeater {
                model: line.editor.hashtagSuggestions
                Rectangle {
                    required property string modelData
                    required property int index
                    width: column.width
                    height: 26
                    radius: 5
                    color: index === suggestions.current ? Theme.colors.surfaceActive : "transparent"
                    AppText {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: "#" + parent.modelData
                        textStyle: Theme.text.smallText
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: { suggestions.current = parent.index; suggestions.chooseCurrent() }
                    }
                }
            }
        }
    }
}
