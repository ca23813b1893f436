import QtQuick
import Velmo.Ui

// Moves from one step to the next in the direction of travel: the old step
// slides 8 away and fades out in 140 ms; the new one waits 80 ms, then drops
// in from 12 over the rest of 360 ms. Set `step` (a component) and `stepIndex`.
Item {
    id: transition
    property Component step: null
    property int stepIndex: 0
    property int lastIndex: 0
    property bool forward: true
    property bool useA: true
    implicitHeight: (useA ? a : b).item ? (useA ? a : b).item.implicitHeight : 0
    // The direction of the first change counts from the step shown first.
    Component.onCompleted: lastIndex = stepIndex

    onStepChanged: {
        if (stepIndex !== lastIndex) forward = lastIndex < stepIndex
        lastIndex = stepIndex
        const incoming = useA ? b : a
        const outgoing = useA ? a : b
        incoming.sourceComponent = step
        incoming.progress = 0; outgoing.leaving = true; incoming.leaving = false
        enter.target = incoming; leave.target = outgoing
        enter.duration = KitRules.reducedMotion ? 120 : 360
        leave.duration = KitRules.reducedMotion ? 120 : 140
        enter.restart(); leave.restart()
        useA = !useA
    }
    // Entering: nothing moves in the first 80 ms of 360, then the cubic.
    function enterCurve(v) { if (KitRules.reducedMotion) return v; const t = Math.max(0, (v - 0.2222) / (1 - 0.2222)); return bezier(t, 0.22, 1.0, 0.36, 1.0) }
    function bezier(t, x1, y1, x2, y2) {
        let lo = 0, hi = 1, s = t
        for (let i = 0; i < 20; ++i) { s = (lo + hi) / 2; const x = 3*(1-s)*(1-s)*s*x1 + 3*(1-s)*s*s*x2 + s*s*s; if (x < t) lo = s; else hi = s }
        return 3*(1-s)*(1-s)*s*y1 + 3*(1-s)*s*s*y2 + s*s*s
    }
    component Slot: Loader {
        property real progress: 1
        property bool leaving: false
        width: transition.width
        enabled: !leaving
        readonly property real t: leaving ? (KitRules.reducedMotion ? 1 - progress : transition.bezier(1 - progress, 0.4, 0.0, 1.0, 1.0))
                                          : transition.enterCurve(progress)
        opacity: leaving ? 1 - t : Math.max(0, Math.min(1, t))
        y: KitRules.reducedMotion ? 0 : leaving ? (transition.forward ? 8 : -8) * t : (transition.forward ? -12 : 12) * (1 - t)
    }
    Slot { id: a; sourceComponent: transition.step }
    Slot { id: b }
    NumberAnimation { id: enter; property: "progress"; from: 0; to: 1 }
    NumberAnimation { id: leave; property: "progress"; from: 1; to: 0; onFinished: if (target) target.sourceComponent = null }
}
