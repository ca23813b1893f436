import QtQuick
import Velmo.Ui

// The kit's single-line editor for names and titles: commits on Enter
// (reason "enter") or on focus loss ("blur"); Escape puts back the text it had
// when it took the focus, commits nothing and calls `cancelled`.
FocusScope {
    id: field

    property string initialText: ""
    property var textStyle: Theme.text.bodyText
    property string placeholder: ""
    property var placeholderStyle: textStyle
    property bool selectAllOnFocus: true
    property bool readOnly: false
    property bool autofocus: false
    property string fieldKey: "editable-text-field"
    property string semanticsLabel: ""
    readonly property alias text: input.text
    readonly property alias input: input
    signal committed(string text, string reason)
    signal cancelled()

    implicitHeight: Math.max(input.implicitHeight, textStyle.font.pixelSize)
    implicitWidth: 120

    EditableTextSession { id: session }

    TextInput {
        id: input
        objectName: field.fieldKey
        anchors.fill: parent
        focus: true
        text: field.initialText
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
            input.text = session.escape()
            input.cursorPosition = input.text.length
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

    // A new starting text replaces the text only while the user is not typing.
    onInitialTextChanged: if (!input.activeFocus) input.text = initialText

    function clickedOutside() { if (input.activeFocus) { input.focus = false; field.focus = false } }

    Component.onCompleted: Qt.callLater(() => {
        if (autofocus && enabled && !readOnly) input.forceActiveFocus()
        if (selectAllOnFocus) input.selectAll()
    })
}
