import QtQuick
import Velmo.Ui

// A small spinning ring (stroke 2) in the tertiary colour.
Item {
    id: ring
    property real size: 20
    width: size
    height: size

    Canvas {
        id: canvas
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.strokeStyle = Theme.colors.textTertiary
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, width / 2 - 1.5, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimation on rotation {
            running: ring.visible && !KitRules.reducedMotion
            from: 0; to: 360; duration: 900; loops: Animation.Infinite
        }
    }
}
