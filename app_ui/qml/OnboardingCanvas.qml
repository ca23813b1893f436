import QtQuick
import Velmo.Ui

// The frame of full-window flows: a centred column of at most 440 on the
// canvas, scrolling when taller than the window, with the footer pinned.
Rectangle {
    id: canvas
    default property alias step: holder.data
    property Component footer: null
    color: Theme.colors.surfaceCanvas

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 32
        contentWidth: width
        contentHeight: Math.max(height - (canvas.footer ? 0 : 0), holder.childrenRect.height)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Item {
            id: holder
            width: Math.min(440, scroller.width)
            x: (scroller.width - width) / 2
            y: Math.max(0, (scroller.height - childrenRect.height) / 2)
            height: childrenRect.height
        }
    }
    Loader {
        width: Math.min(440, canvas.width - 64)
        x: (canvas.width - width) / 2
        y: canvas.height - 28 - height
        sourceComponent: canvas.footer
    }
}
