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
    implicitWidth: label.implicitWidth

    AppText {
        id: label
        anchors.fill: parent
        visible: !inline.editing
        text: inline.text
        textStyle: inline.textStyle
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
    }

    MouseArea {
        anchors.fill: parent
        enabled: !inline.editing && inline.canEdit
        onDoubleClicked: inline.startEditing()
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
