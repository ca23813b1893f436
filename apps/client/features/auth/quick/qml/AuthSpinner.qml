import QtQuick
import Velmo.Ui
import Velmo.Features.Auth

// A 16 × 16 spinner with a 1.75 stroke; still when motion is reduced.
Item {
    id: spinner
    property color color: Theme.colors.textSecondary
    width: 16; height: 16
    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 1.75
            ctx.strokeStyle = spinner.color
            ctx.beginPath()
            ctx.arc(8, 8, 6.5, 0, Math.PI * 1.5)
            ctx.stroke()
        }
        RotationAnimator on rotation {
            running: spinner.visible && !KitRules.reducedMotion
            from: 0; to: 360; duration: 900; loops: Animation.Infinite
        }
    }
}
