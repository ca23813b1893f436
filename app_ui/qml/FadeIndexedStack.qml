import QtQuick
import Velmo.Ui

// The pages of the main branches: shows the child at `index`, keeps the
// others alive, cross-fades over `fadeDuration` on a switch. Views inside a
// branch read KitScopes.branchVisible(item).
Item {
    id: stack
    property int index: 0
    property int fadeDuration: 100
    property int previousIndex: index
    property real fade: 1
    default property alias branches: holder.data

    function visibleFor(i) { return i === index || (i === previousIndex && fade < 1) }

    onIndexChanged: {
        fadeAnimation.stop()
        if (KitRules.reducedMotion) { fade = 1; return }
        fade = 0
        fadeAnimation.start()
    }
    NumberAnimation { id: fadeAnimation; target: stack; property: "fade"; from: 0; to: 1; duration: stack.fadeDuration; easing.type: Easing.OutQuad
        onFinished: stack.previousIndex = stack.index }

    Item {
        id: holder
        anchors.fill: parent
        onChildrenChanged: stack.wire()
    }
    function wire() {
        for (let i = 0; i < holder.children.length; ++i) {
            const child = holder.children[i]
            const position = i
            child.anchors.fill = holder
            child.visible = Qt.binding(() => stack.visibleFor(position))
            child.opacity = Qt.binding(() => position === stack.index ? stack.fade
                                              : position === stack.previousIndex ? 1 - stack.fade : 0)
            child.enabled = Qt.binding(() => position === stack.index)
            if (child.kitBranchVisible !== undefined)
                child.kitBranchVisible = Qt.binding(() => position === stack.index && KitScopes.branchVisible(stack))
        }
    }
}
