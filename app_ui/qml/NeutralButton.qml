import QtQuick
import Velmo.Ui

// The neutral button of approval and retry screens, filling the width.
// variant: "outline" (light, outlined) or "inverse" (dark). Without
// `pressable` it is disabled.
Rectangle {
    id: button
    property string label: ""
    property string variant: "outline"
    property bool pressable: true
    signal pressed()

    readonly property bool inverse: variant === "inverse"
    readonly property color rest: inverse ? Theme.colors.textPrimary : Theme.colors.surfaceRaised
    readonly property color toward: inverse ? Theme.colors.surfaceRaised : Theme.colors.textPrimary
    function mix(a, b, t) { return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t) }

    implicitHeight: 40
    implicitWidth: 200
    radius: 8
    color: !pressable ? (inverse ? Theme.colors.surfaceWatermark : rest)
           : area.pressed ? mix(rest, toward, inverse ? 0.20 : 0.08)
           : area.containsMouse ? mix(rest, toward, inverse ? 0.12 : 0.05) : rest
    border.width: inverse ? 0 : 1
    border.color: area.containsMouse && pressable ? Theme.colors.borderStrong : Theme.colors.borderDefault
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (pressable) pressed()

    AppText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        text: button.label
        textStyle: Theme.text.bodyText
        font.weight: 500
        color: button.inverse ? Theme.colors.surfaceRaised : Theme.colors.textPrimary
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.pressable
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.pressed()
    }
}
