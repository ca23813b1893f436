import QtQuick
import Velmo.Ui

// Key caps with a caption: "↑ ↓ navigate".
Row {
    id: hint
    property var keys: []
    property string label: ""
    spacing: 6
    KbdGroup { keys: hint.keys; anchors.verticalCenter: parent.verticalCenter }
    AppText {
        anchors.verticalCenter: parent.verticalCenter
        text: hint.label
        textStyle: Theme.text.captionText
        color: Theme.colors.textTertiary
    }
}
