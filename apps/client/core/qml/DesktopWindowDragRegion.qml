import QtQuick

// One draggable area of the title strip: pressing and dragging moves the
// window, a double click zooms it. It takes every pointer hit over its area.
MouseArea {
    id: region

    signal startDragging()
    signal doubleClicked()

    property point pressPoint
    property bool dragStarted: false

    acceptedButtons: Qt.LeftButton
    Accessible.ignored: true

    onPressed: mouse => {
        pressPoint = Qt.point(mouse.x, mouse.y)
        dragStarted = false
    }
    onPositionChanged: mouse => {
        if (!pressed || dragStarted)
            return
        if (Math.abs(mouse.x - pressPoint.x) + Math.abs(mouse.y - pressPoint.y) >= Qt.styleHints.startDragDistance) {
            dragStarted = true
            region.startDragging()
        }
    }

    // Counts taps by their event times, so a double click is recognised
    // however the events arrive.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: region.doubleClicked()
    }
}
