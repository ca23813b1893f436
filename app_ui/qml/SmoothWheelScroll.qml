import QtQuick
import Velmo.Ui

// Mouse-wheel steps over the parent glide (180 ms, ease-out cubic) on
// `flickable`; trackpad deltas below 20 move it directly. Steps during a
// glide add up. Put it inside a page to route the page's wheel input to its
// main scroll view, also over the insets and gutters.
WheelHandler {
    id: wheel
    property Flickable flickable: null
    property real pendingTarget: 0
    target: null
    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad

    onWheel: event => {
        if (!flickable || !flickable.interactive) { event.accepted = false; return }
        const delta = -(event.pixelDelta.y !== 0 ? event.pixelDelta.y : event.angleDelta.y / 2)
        const maxY = Math.max(0, flickable.contentHeight - flickable.height)
        const step = KitRules.smoothScrollStep(delta, flickable.contentY, 0, maxY, pendingTarget, glide.running)
        if (step.kind === "none" || (step.kind === "jump" && step.target === flickable.contentY)) {
            event.accepted = false   // at the end: leave it to an outer view
            return
        }
        if (step.kind === "jump") {
            glide.stop()
            flickable.contentY = step.target
        } else {
            pendingTarget = step.target
            glide.stop()
            glide.to = step.target
            glide.start()
        }
    }
    property NumberAnimation glide: NumberAnimation {
        target: wheel.flickable; property: "contentY"
        duration: KitRules.reducedMotion ? 0 : 180; easing.type: Easing.OutCubic
    }
}
