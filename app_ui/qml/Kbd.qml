import QtQuick
import Velmo.Ui

// A key cap.
Rectangle {
    id: cap
    property string label: ""
    property color textColor: Theme.colors.textTertiary
    objectName: "kbd-" + label
    height: 20
    width: Math.max(20, text.implicitWidth + 8)
    radius: 4
    color: Theme.colors.surfaceSunken
    Accessible.ignored: true
    AppText {
        id: text
        anchors.centerIn: parent
        text: cap.label
        textStyle: Theme.text.smallText
        font.weight: 500
        lineHeight: 1
        lineHeightMode: Text.ProportionalHeight
        color: cap.textColor
    }
}
