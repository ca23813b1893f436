import QtQuick
import Velmo.Ui

// The kit's single-line editor for names and titles: commits on Enter
// (reason "enter") or on focus loss ("blur"); Escape puts back the text it had
// when it took the focus, commits nothing and calls `cancelled`. The text and
// selection live in `controller` when the owner gives one (then
// `initialText` is not used), else in a controller of the field's own.
FocusScope {
    id: field

    property EditableTextController controller: null
    readonly property EditableTextController textController: controller ? controller : ownController
    property string initialText: ""
    property var textStyle: Theme.text.bodyText
    property string placeholder: ""
    property var placeholderStyle: textStyle
    property bool selectAllOnFocus: true
    property bool readOnly: false
    property bool autofocus: false
    property string fieldKey: "editable-text-field"
    property string semanticsLabel: ""
    readonly property string text: textController.text
    readonly property alias input: input
    signal committed(string text, string reason)
    signal cancelled()

    implicitHeight: Math.max(input.implicitHeight, textStyle.font.pixelSize)
    implicitWidth: 120

    EditableTextSession { id: session }
    EditableTextController { id: ownController; Component.onCompleted: text = field.initialText }
    Connections {
        target: field.textController
        function onTextChanged() { field.syncInput() }
        function onSelectionChanged() {
            const c = field.textController
            if (!sync_.fromInput && c.text === input.text && (input.selectionStart !== c.selectionStart || input.selectionEnd !== c.selectionEnd))
                input.select(c.selectionStart, c.selectionEnd)
        }
    }

    TextInput {
        id: input
        objectName: field.fieldKey
        anchors.fill: parent
        focus: true
        onTextChanged: field.syncController()
        onSelectionStartChanged: field.syncController()
        onSelectionEndChanged: field.syncController()
        font: field.textStyle.font
        color: Theme.colors.textPrimary
        selectionColor: Qt.alpha(Theme.colors.textPrimary, 0.12)
        selectedTextColor: Theme.colors.textPrimary
        readOnly: field.readOnly || !field.enabled
        clip: true
        verticalAlignment: TextInput.AlignVCenter
        cursorDelegate: Rectangle {
            width: 2
            height: field.textStyle.font.pixelSize
            color: Theme.colors.textPrimary
            visible: input.cursorVisible
        }
        Accessible.role: Accessible.EditableText
        Accessible.name: field.semanticsLabel

        onActiveFocusChanged: {
            if (activeFocus) {
                session.focusGained(text)
                if (field.selectAllOnFocus) selectAll()
            } else {
                const reason = session.focusLost()
                if (reason.length > 0) field.committed(text, reason)
            }
        }
        Keys.onEscapePressed: event => {
            field.textController.setTextWithCaretAtEnd(session.escape())
            field.cancelled()
            input.focus = false
            field.focus = false
            event.accepted = true
        }
        onAccepted: {
            session.enter()
            field.committed(text, "enter")
            input.focus = false
            field.focus = false
        }
    }

    AppText {
        anchors.verticalCenter: parent.verticalCenter
        visible: input.text.length === 0 && field.placeholder.length > 0
        text: field.placeholder
        textStyle: field.placeholderStyle
        color: Theme.colors.textTertiary
        Accessible.ignored: true
    }

    MouseArea {
        anchors.fill: parent
        enabled: false
        cursorShape: field.enabled && !field.readOnly ? Qt.IBeamCursor : Qt.ArrowCursor
    }

    // A new starting text replaces the field's own text only while the user
    // is not typing.
    onInitialTextChanged: if (!controller && !input.activeFocus) ownController.text = initialText

    // The input's text first, so the selection is clamped to the new text.
    // The input reports its selection's two ends one at a time: the
    // half-moved selection must not be pushed back into it.
    QtObject { id: sync_; property bool fromInput: false }
    function syncController() {
        sync_.fromInput = true
        textController.text = input.text
        textController.select(input.selectionStart, input.selectionEnd)
        sync_.fromInput = false
    }

    // The controller's text into the input, unless it already shows it.
    function syncInput() {
        if (input.text !== textController.text) input.text = textController.text
    }
    onTextControllerChanged: syncInput()

    function clickedOutside() { if (input.activeFocus) { input.focus = false; field.focus = false } }

    Component.onCompleted: {
        syncInput()
        Qt.callLater(() => {
            if (autofocus && enabled && !readOnly) input.forceActiveFocus()
            if (selectAllOnFocus) input.selectAll()
        })
    }
}
