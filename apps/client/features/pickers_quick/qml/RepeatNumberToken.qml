import QtQuick
import Velmo.Ui

// A small digits-only field of a repeat editor: the danger outline while its
// text is no valid value and it is not focused.
Rectangle {
    id: token
    property alias text: input.text
    property bool valid: true
    property string label: ""
    property alias input: input
    signal edited(string text)
    signal submitted()

    width: 44; height: 28; radius: 6
    color: Theme.colors.surfaceSunken
    border.width: 1
    border.color: input.activeFocus ? Theme.colors.borderFocus
                : token.valid ? Theme.colors.borderDefault : Theme.colors.danger
    TextInput {
        id: input
        objectName: token.objectName + "-input"
        anchors.fill: parent
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,3}/ }
        onTextEdited: token.edited(text)
        font: Theme.text.bodyText.font
        color: Theme.colors.textPrimary
        Accessible.name: token.label
        Keys.onReturnPressed: token.submitted()
    }
}
