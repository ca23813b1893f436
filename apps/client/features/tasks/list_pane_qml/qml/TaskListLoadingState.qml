import QtQuick
import Velmo.Ui

// Rows still loading: placeholder bars under a sheen that sweeps across,
// still when the desktop asks for reduced motion.
Item {
    id: loading
    clip: true
    Column {
        x: 16
        y: 12
        spacing: 18
        Repeater {
            model: 6
            delegate: Row {
                required property int index
                spacing: 10
                Rectangle { width: 18; height: 18; radius: 9; color: Theme.colors.surfaceSunken }
                Rectangle {
                    width: Math.max(120, loading.width * (0.65 - (index % 3) * 0.12))
                    height: 14
                    radius: 7
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.colors.surfaceSunken
                }
            }
        }
    }
    Rectangle {
        id: sheen
        width: loading.width / 3
        height: loading.height
        opacity: 0.5
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: Theme.colors.surfaceRaised }
            GradientStop { position: 1; color: "transparent" }
        }
        NumberAnimation on x {
            from: -sheen.width
            to: loading.width
            duration: 1400
            loops: Animation.Infinite
            running: loading.visible && !KitRules.reducedMotion
        }
    }
}
