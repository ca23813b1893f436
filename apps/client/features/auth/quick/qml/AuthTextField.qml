import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// One labelled input: the label above, the helper or the error under it. A
// server error stands in for the validator's message and keeps the field
// invalid until an edit clears it. Read-only (not disabled) while `editable`
// is false, so focus and selection stay.
Column {
    id: field
    property string label: ""
    property string placeholder: ""
    property string helper: ""
    property string serverError: ""
    property string validationError: ""
    property bool obscured: false
    property bool editable: true
    property int hints: Qt.ImhNone
    property int maximumLength: 32767
    property var validator: null
    property alias text: input.text
    property alias input: input
    readonly property string shownError: serverError.length > 0 ? serverError : validationError
    signal edited()
    signal submitted()
    spacing: 6
    width: parent ? parent.width : 300

    function validate() {
        if (serverError.length > 0) return false
        validationError = validator ? validator(input.text) : ""
        return validationError.length === 0
    }
    function focusField() { input.forceActiveFocus() }

    AppText {
        visible: field.label.length > 0
        text: field.label
        textStyle: Theme.text.labelText
        color: Theme.colors.textSecondary
    }
    Rectangle {
        width: parent.width
        height: 36
        radius: 8
        color: Theme.colors.surfaceRaised
        border.width: input.activeFocus || field.shownError.length > 0 ? 1.5 : 1
        border.color: field.shownError.length > 0 ? Theme.colors.danger
                    : input.activeFocus ? Theme.colors.borderFocus
                    : hover.hovered ? Theme.colors.borderStrong : Theme.colors.borderDefault
        HoverHandler { id: hover }
        TextInput {
            id: input
            objectName: field.objectName + "-input"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            readOnly: !field.editable
            echoMode: field.obscured ? TextInput.Password : TextInput.Normal
            inputMethodHints: field.hints | Qt.ImhNoAutoUppercase | (field.obscured ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText) : Qt.ImhNoPredictiveText)
            maximumLength: field.maximumLength
            font: Theme.text.bodyText.font
            color: Theme.colors.textPrimary
            selectByMouse: true
            selectionColor: Theme.colors.accentPrimary
            Accessible.role: Accessible.EditableText
            Accessible.name: field.label
            Accessible.passwordEdit: field.obscured
            onTextEdited: field.edited()
            onAccepted: field.submitted()
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                visible: input.text.length === 0
                text: field.placeholder
                textStyle: Theme.text.bodyText
                color: Theme.colors.textTertiary
            }
        }
    }
    AppText {
        objectName: field.objectName + "-error"
        visible: field.shownError.length > 0
        width: parent.width
        text: field.shownError
        textStyle: Theme.text.smallText
        color: Theme.colors.danger
        wrapMode: Text.Wrap
        maximumLineCount: 3
    }
    AppText {
        visible: field.shownError.length === 0 && field.helper.length > 0
        width: parent.width
        text: field.helper
        textStyle: Theme.text.smallText
        color: Theme.colors.textTertiary
        wrapMode: Text.Wrap
    }
}
