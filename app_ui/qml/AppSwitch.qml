import QtQuick
import QtQuick.Controls.Basic as Basic
import Velmo.Ui

// The kit's on/off switch: 32 × 20, tinted with the accent, framed by the
// focus ring. Without `toggleable` it is disabled.
Item {
    id: root
    property bool value: false
    property string label: ""
    property bool toggleable: true
    signal toggled(bool value)

    implicitWidth: 32
    implicitHeight: 20
    activeFocusOnTab: toggleable

    AppFocusRing {
        anchors.fill: parent
        focused: control.activeFocus
        borderRadius: 10
        Basic.Switch {
            id: control
            anchors.centerIn: parent
            enabled: root.toggleable
            checked: root.value
            focus: true
            padding: 0
            Accessible.name: root.label
            indicator: Rectangle {
                implicitWidth: 32; implicitHeight: 20
                radius: 10
                color: control.checked ? Theme.colors.accentPrimary : Theme.colors.borderDefault
                opacity: control.enabled ? 1 : 0.5
                Rectangle {
                    width: 16; height: 16; radius: 8
                    y: 2
                    x: control.checked ? parent.width - width - 2 : 2
                    color: "white"
                    Behavior on x { enabled: !KitRules.reducedMotion; NumberAnimation { duration: 120 } }
                }
            }
            onToggled: { const v = checked; checked = Qt.binding(() => root.value); root.toggled(v) }
        }
    }
}
