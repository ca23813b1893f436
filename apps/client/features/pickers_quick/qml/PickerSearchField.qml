import QtQuick
import Velmo.Ui

// The search line at the top of a picker: a search icon, the typed text and
// a hint while it is empty. Keys the picker wants (arrows, Enter, Escape)
// come out through `keyPressed`; an unaccepted key goes on to the host.
FocusScope {
    id: field
    property alias text: input.text
    property string hint: ""
    property alias input: input
    signal keyPressed(var event)

    implicitHeight: 32
    implicitWidth: 200

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.colors.surfaceSunken
        border.width: 1
        border.color: input.activeFocus ? Theme.colors.borderFocus : Theme.colors.borderSubtle
    }
    VectorIcon {
        id: searchIcon
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        icon: Icons.glyph("search")
        size: 14
        color: Theme.colors.textTertiary
    }
    TextInput {
        id: input
        objectName: "task-metadata-picker-search"
        focus: true
        anchors.left: searchIcon.right
        anchors.leftMargin: 6
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        font: Theme.text.bodyText.font
        color: Theme.colors.textPrimary
        selectionColor: Theme.colors.accentSubtle
        selectedTextColor: Theme.colors.textPrimary
        clip: true
        Keys.onPressed: event => field.keyPressed(event)
        Accessible.role: Accessible.EditableText
        Accessible.name: field.hint
    }
    AppText {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text.length === 0
        text: field.hint
        textStyle: Theme.text.bodyText
        color: Theme.colors.textFaint
    }
}
