import QtQuick
import Velmo.Ui
import Velmo.Features.Editor

// The checklist, typed like an outline: Enter adds a row below (or, on a
// blank row, leaves the list), Backspace in an empty row removes it and goes
// to the end of the row above, Up and Down walk the rows, Control+Up/Down
// move the row, Control+V splits pasted lines into rows.
Column {
    id: checklist
    required property TaskEditorModel editor
    signal focusTitle()
    signal focusNext()

    objectName: "task-editor-checklist"

    function rowAt(index) { return rows.itemAt(index) }
    function focusRow(localId, caret) {
        Qt.callLater(() => {
            const row = rowAt(editor.checklist.indexOf(localId))
            if (row) row.focusAt(caret)
        })
    }
    function focusFirst() { const row = rowAt(0); if (row) row.focusAt(0) }
    function hasTitledRow() {
        for (let i = 0; i < rows.count; ++i) if (rowAt(i) && rowAt(i).text.trim() !== "") return true
        return false
    }

    Repeater {
        id: rows
        model: checklist.editor.checklist
        Item {
            id: row
            required property string localId
            required property string title
            required property bool completed
            required property int index
            property alias text: field.text
            function hasFocus() { return field.activeFocus || circle.activeFocus }
            function focusAt(caret) {
                field.forceActiveFocus()
                field.cursorPosition = Math.max(0, Math.min(caret, field.text.length))
            }

            objectName: "task-editor-checklist-row-" + index
            width: checklist.width
            height: 30

            Rectangle {
                id: circle
                objectName: "task-editor-checklist-completion-" + row.index
                width: 14
                height: 14
                radius: 7
                anchors.verticalCenter: parent.verticalCenter
                color: row.completed ? Theme.colors.accentPrimary : "transparent"
                border.color: row.completed ? Theme.colors.accentPrimary : Theme.colors.borderStrong
                activeFocusOnTab: true
                Accessible.role: Accessible.CheckBox
                Accessible.checked: row.completed
                // A ring only for the keyboard: a click ticks without one.
                border.width: activeFocus && !clickArea.pressed ? 2 : 1
                Keys.onSpacePressed: checklist.editor.setChecklistRowCompleted(row.localId, !row.completed)
                MouseArea {
                    id: clickArea
                    anchors.fill: parent
                    onClicked: checklist.editor.setChecklistRowCompleted(row.localId, !row.completed)
                }
            }

            TextInput {
                id: field
                objectName: "task-editor-checklist-item-title-" + row.index
                anchors.left: circle.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                font.family: Theme.text.bodyText.font.family
                font.pixelSize: Theme.text.bodyText.font.pixelSize
                font.strikeout: row.completed
                color: row.completed ? Theme.colors.textTertiary : Theme.colors.textPrimary
                selectByMouse: true
                Component.onCompleted: text = row.title
                onTextEdited: checklist.editor.setChecklistRowTitle(row.localId, text)
                Connections {
                    target: row
                    function onTitleChanged() { if (field.text !== row.title) field.text = row.title }
                }
                onActiveFocusChanged: {
                    // An empty new row leaves when the caret leaves it.
                    if (activeFocus || field.text.trim() !== "") return
                    const list = checklist
                    const localId = row.localId
                    Qt.callLater(() => {
                        const index = list.editor.checklist.indexOf(localId)
                        const item = list.rowAt(index)
                        if (index < 0 || (item && item.hasFocus())) return
                        list.editor.removeChecklistRow(localId)
                        if (!list.hasTitledRow()) list.editor.hideUnusedChecklistRows()
                    })
                }

                Keys.onPressed: (event) => {
                    // Removing this row destroys this delegate: keep what is needed after.
                    const list = checklist
                    const control = (event.modifiers & Qt.ControlModifier) !== 0
                    const plain = (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) === 0
                    if (control && event.key === Qt.Key_V) {
                        const placed = checklist.editor.pasteIntoChecklistRow(row.localId, field.text,
                            checklist.editor.clipboardText(), field.selectionStart, field.selectionEnd)
                        if (placed.localId === row.localId) field.text = placed.text
                        checklist.focusRow(placed.localId, placed.caret)
                        event.accepted = true
                    } else if (control && (event.key === Qt.Key_Up || event.key === Qt.Key_Down)) {
                        const to = row.index + (event.key === Qt.Key_Up ? -1 : 1)
                        checklist.editor.moveChecklistRow(row.index, to)
                        checklist.focusRow(row.localId, field.cursorPosition)
                        event.accepted = true
                    } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && plain
                               && (event.modifiers & Qt.ShiftModifier) === 0) {
                        if (field.text.trim() !== "") {
                            checklist.focusRow(checklist.editor.addChecklistRowAfter(row.localId), 0)
                        } else {
                            list.editor.removeChecklistRow(row.localId)
                            if (!list.hasTitledRow()) list.editor.hideUnusedChecklistRows()
                            list.focusNext()
                        }
                        event.accepted = true
                    } else if (event.key === Qt.Key_Backspace && field.text === ""
                               && field.selectionStart === 0 && field.selectionEnd === 0) {
                        const above = row.index > 0 ? checklist.rowAt(row.index - 1) : null
                        const aboveId = above ? above.localId : ""
                        const aboveEnd = above ? above.text.length : 0
                        list.editor.removeChecklistRow(row.localId)
                        if (aboveId === "") {
                            if (!list.hasTitledRow()) list.editor.hideUnusedChecklistRows()
                            list.focusTitle()
                        } else {
                            list.focusRow(aboveId, aboveEnd)
                        }
                        event.accepted = true
                    } else if ((event.key === Qt.Key_Up || event.key === Qt.Key_Down)
                               && (event.modifiers & (Qt.ControlModifier | Qt.AltModifier)) === 0) {
                        const target = row.index + (event.key === Qt.Key_Up ? -1 : 1)
                        if (target < 0) checklist.focusTitle()
                        else if (target >= rows.count) checklist.focusNext()
                        else checklist.rowAt(target).focusAt(field.cursorPosition)
                        event.accepted = true
                    } else if (event.key === Qt.Key_Escape) {
                        checklist.focusTitle()
                        event.accepted = true
                    }
                }
            }
        }
    }
}
