import QtQuick
import QtQuick.Controls
import Velmo.Ui
import Velmo.TaskWorkspace

// A project's progress: a ring with a wedge growing clockwise from twelve
// o'clock. Count changes move the wedge on the frame clock.
Item {
    id: root

    property int completed: 0
    property int total: 0
    property color color: Theme.colors.textSecondary
    property real size: 14
    property var onTap: null
    property alias frameClock: pieState.frameClock
    readonly property alias shownFraction: pieState.shownFraction
    readonly property alias animating: pieState.animating

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    ProgressPieState {
        id: pieState
        completed: root.completed
        total: root.total
        reducedMotion: KitRules.reducedMotion
    }

    Canvas {
        id: paint
        objectName: "project-progress-pie-paint"
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        property real fraction: pieState.shownFraction
        property color tint: root.color
        onFractionChanged: requestPaint()
        onTintChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const side = Math.min(width, height)
            const u = side / 22
            const cx = width / 2
            const cy = height / 2
            ctx.strokeStyle = tint
            ctx.fillStyle = tint
            ctx.lineWidth = 2 * u
            ctx.beginPath()
            ctx.arc(cx, cy, 10 * u, 0, 2 * Math.PI)
            ctx.stroke()
            if (fraction > 0) {
                const start = -Math.PI / 2
                ctx.beginPath()
                ctx.moveTo(cx, cy)
                ctx.arc(cx, cy, 7 * u, start, start + fraction * 2 * Math.PI)
                ctx.closePath()
                ctx.fill()
            }
        }
    }

    TapHandler {
        enabled: root.onTap !== null
        onTapped: root.onTap()
    }

    ToolTip.visible: hover.hovered
    ToolTip.text: WorkspaceRules.progressTooltip(root.completed, root.total)
    HoverHandler { id: hover }

    Accessible.role: root.onTap !== null ? Accessible.Button : Accessible.Graphic
    Accessible.name: WorkspaceRules.progressSemanticText(root.completed, root.total)
    Accessible.description: root.onTap !== null ? "Complete Project" : ""
    objectName: "project-progress-pie-semantics"
}
