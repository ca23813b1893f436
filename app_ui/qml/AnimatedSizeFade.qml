import QtQuick
import Velmo.Ui

// A block that grows or shrinks to its content and cross-fades when the
// content is replaced (set `content` to another component).
Item {
    id: block
    property Component content: null
    property int sizeDuration: 450
    // Used when the block shrinks.
    property int sizeReverseDuration: sizeDuration
    property int fadeInDuration: 450
    property int fadeOutDuration: 450
    property int fadeOutEasing: Easing.InOutCubic
    property bool alignBottom: false

    implicitWidth: current.item ? current.item.implicitWidth : 0
    implicitHeight: current.item ? current.item.implicitHeight : 0
    Behavior on implicitHeight {
        id: sizeBehavior
        // The first content takes its size at once.
        enabled: block.completed && !KitRules.reducedMotion
        NumberAnimation {
            duration: sizeBehavior.targetValue < block.implicitHeight ? block.sizeReverseDuration : block.sizeDuration
            easing.type: Easing.OutCubic
        }
    }

    property bool useA: true
    property bool completed: false
    onContentChanged: {
        if (!completed) return
        if (KitRules.reducedMotion) {
            fadeIn.stop(); fadeOut.stop()
            a.sourceComponent = content; b.sourceComponent = null; a.opacity = 1; useA = true
            return
        }
        const incoming = useA ? b : a
        const outgoing = useA ? a : b
        incoming.sourceComponent = content
        fadeIn.target = incoming; fadeOut.target = outgoing
        incoming.opacity = 0
        fadeIn.restart(); fadeOut.restart()
        useA = !useA
    }
    readonly property Loader current: useA ? a : b
    // The first content without a fade; a binding here would also swap the
    // outgoing loader's content at the first change.
    Component.onCompleted: { a.sourceComponent = content; completed = true }
    Loader { id: a; width: block.width; anchors.bottom: block.alignBottom ? parent.bottom : undefined }
    Loader { id: b; width: block.width; anchors.bottom: block.alignBottom ? parent.bottom : undefined }
    NumberAnimation { id: fadeIn; property: "opacity"; to: 1; duration: block.fadeInDuration; easing.type: Easing.OutCubic }
    NumberAnimation { id: fadeOut; property: "opacity"; to: 0; duration: block.fadeOutDuration; easing.type: block.fadeOutEasing
        onFinished: if (target) target.sourceComponent = null }
}
