import QtQuick
import Velmo.Ui

// A label that becomes an EditableTextField on double click (or while
// `isEditing`). Committing submits the trimmed new name, the fallback for an
// empty one, and nothing when unchanged.
Item {
    id: inline

    property string text: ""
    property var textStyle: Theme.text.bodyText
    property string placeholder: ""
    property var placeholderStyle: textStyle
    property bool isEditing: false
    property bool canEdit: true
    property string fieldKey: "inline-editable-text"
    property var editText: undefined
    property string emptyFallback: ""
    property bool editingOnItsOwn: false
    readonly property bool editing: isEditing || editingOnItsOwn
    signal submitted(string name)
    signal editingToggled(bool editing)
    signal keyboardEditingEnded()

    implicitHeight: Math.max(label.implicitHeight, 20)
    implicitWidth: shownName.advanceWidth

    // The name, selectable with the mouse. It is cut with an ellipsis by
    // hand: a selectable text input cannot elide.
    TextMetrics {
        id: shownName
        font: inline.textStyle.font
        text: inline.text
        elide: Text.ElideRight
        elideWidth: inline.width
    }
    TextInput {
        id: label
        objectName: "inline-editable-label"
        anchors.fill: parent
        visible: !inline.editing
        readOnly: true
        activeFocusOnTab: false
        text: shownName.elidedText
        font: inline.textStyle.font
        color: Theme.colors.textPrimary
        selectionColor: Qt.alpha(Theme.colors.textPrimary, 0.12)
        selectedTextColor: Theme.colors.textPrimary
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        Accessible.role: Accessible.StaticText
        Accessible.name: inline.text
    }

    // Presses and drags select the label's text (it takes the focus, as a
    // selectable text does, so the selection shows and can be copied); a
    // double click starts editing instead.
    MouseArea {
        anchors.fill: parent
        enabled: !inline.editing
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            label.forceActiveFocus(Qt.MouseFocusReason)
            label.cursorPosition = label.positionAt(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            if (pressed) label.moveCursorSelection(label.positionAt(mouse.x, mouse.y), TextInput.SelectCharacters)
        }
        onDoubleClicked: { if (inline.canEdit) inline.startEditing(); else label.selectAll() }
    }

    Loader {
        id: editor
        anchors.fill: parent
        active: inline.editing
        sourceComponent: EditableTextField {
            initialText: inline.editText !== undefined ? inline.editText : inline.text
            selectAllOnFocus: inline.editText === undefined
            placeholder: inline.placeholder
            placeholderStyle: inline.placeholderStyle
            textStyle: inline.textStyle
            fieldKey: inline.fieldKey
            enabled: inline.canEdit
            autofocus: true
            onCommitted: (value, reason) => inline.commit(value, reason)
            onCancelled: inline.cancelEditing()
        }
    }

    function startEditing() {
        if (!canEdit || isEditing || editingOnItsOwn) return
        editingOnItsOwn = true
        editingToggled(true)
    }
    function commit(value, reason) {
        const name = KitRules.inlineEditSubmission(value, text, emptyFallback)
        if (name !== undefined) submitted(name)
        endEditing()
        if (reason === "enter") Qt.callLater(() => inline.keyboardEditingEnded())
    }
    function cancelEditing() {
        endEditing()
        Qt.callLater(() => inline.keyboardEditingEnded())
    }
    function endEditing() {
        editingOnItsOwn = false
        editingToggled(false)
    }
}
