import QtQuick
import Velmo.Ui

// The kit's on/off switch: a full-size switch shrunk to 55 % inside a 32 × 20
// box, its track in the accent while on, framed by the focus ring while it
// has keyboard focus. It shows `value` and reports a click, a drag of its
// thumb or Enter/Space through `toggled(newValue)`; the owner stores the
// value. Without `toggleable` it is disabled.
Item {
    id: root
    property bool value: false
    property string label: ""
    property bool toggleable: true
    signal toggled(bool value)

    readonly property var metrics: KitRules.switchMetrics()
    readonly property bool rightToLeft: LayoutMirroring.enabled
    // 0 off … 1 on: the value, or where the pointer drags the thumb.
    readonly property real thumbPosition: pointer.active ? pointer.thumbAt : (value ? 1 : 0)
    readonly property alias track: track

    implicitWidth: metrics.boxWidth
    implicitHeight: metrics.boxHeight
    enabled: toggleable
    activeFocusOnTab: enabled

    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: value
    Accessible.onToggleAction: root.requestValue(!root.value)
    Accessible.onPressAction: root.requestValue(!root.value)

    Keys.onPressed: event => {
        if (!KitRules.switchKeyToggles(event.key)) return
        event.accepted = true
        root.requestValue(!root.value)
    }

    function requestValue(newValue) {
        if (enabled && newValue !== value) toggled(newValue)
    }

    AppFocusRing {
        anchors.fill: parent
        focused: root.activeFocus
        borderRadius: root.metrics.ringRadius
    }

    Rectangle {
        id: track
        objectName: "app-switch-track"
        width: root.metrics.trackWidth
        height: root.metrics.trackHeight
        anchors.centerIn: parent
        scale: root.metrics.scale
        radius: height / 2
        color: root.thumbPosition >= 0.5 ? Theme.colors.accentPrimary : Theme.colors.borderDefault
        opacity: root.enabled ? 1 : 0.5

        Rectangle {
            id: thumb
            objectName: "app-switch-thumb"
            width: root.metrics.thumbDiameter
            height: width
            radius: width / 2
            y: (track.height - height) / 2
            x: KitRules.switchThumbX(root.thumbPosition, root.rightToLeft)
            color: root.thumbPosition >= 0.5 ? Theme.colors.textOnAccent : Theme.colors.surfaceRaised
            Behavior on x { enabled: !pointer.active && !KitRules.reducedMotion; NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
    }

    // A press is a click or a drag of the thumb; the rule decides which on
    // release. Focus goes to the switch, as for any pressed control.
    MouseArea {
        id: pointer
        anchors.fill: parent
        property real startX: 0
        property real dx: 0
        readonly property bool active: pressed && Math.abs(dx) >= root.metrics.dragSlop
        readonly property real thumbAt: KitRules.switchDragPosition(root.value, dx, root.rightToLeft)
        onPressed: { startX = mouseX; dx = 0; root.forceActiveFocus(Qt.MouseFocusReason) }
        onPositionChanged: dx = mouseX - startX
        onReleased: {
            dx = mouseX - startX
            const released = KitRules.switchReleasedValue(root.value, dx, root.metrics.dragSlop, root.rightToLeft)
            dx = 0
            root.requestValue(released)
        }
        onCanceled: dx = 0
        preventStealing: true
    }
}
