import QtQuick
import Velmo.Core

// The frameless window's edges and corners: each shows its resize cursor and
// hands a press to the window system, which resizes as for a framed window.
Item {
    id: edges
    required property WindowChromeController controller
    property int band: 5
    property int corner: 12

    component Edge: MouseArea {
        required property int edgeFlags
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: mouse => { if (!edges.controller.startResize(this, edgeFlags)) mouse.accepted = false }
    }

    Edge { objectName: "resizeTop"; edgeFlags: Qt.TopEdge; cursorShape: Qt.SizeVerCursor
           x: edges.corner; width: edges.width - 2 * edges.corner; height: edges.band }
    Edge { objectName: "resizeBottom"; edgeFlags: Qt.BottomEdge; cursorShape: Qt.SizeVerCursor
           x: edges.corner; y: edges.height - edges.band; width: edges.width - 2 * edges.corner; height: edges.band }
    Edge { objectName: "resizeLeft"; edgeFlags: Qt.LeftEdge; cursorShape: Qt.SizeHorCursor
           y: edges.corner; width: edges.band; height: edges.height - 2 * edges.corner }
    Edge { objectName: "resizeRight"; edgeFlags: Qt.RightEdge; cursorShape: Qt.SizeHorCursor
           x: edges.width - edges.band; y: edges.corner; width: edges.band; height: edges.height - 2 * edges.corner }
    Edge { objectName: "resizeTopLeft"; edgeFlags: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor
           width: edges.corner; height: edges.band; }
    Edge { edgeFlags: Qt.TopEdge | Qt.LeftEdge; cursorShape: Qt.SizeFDiagCursor; width: edges.band; height: edges.corner }
    Edge { objectName: "resizeTopRight"; edgeFlags: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor
           x: edges.width - edges.corner; width: edges.corner; height: edges.band }
    Edge { edgeFlags: Qt.TopEdge | Qt.RightEdge; cursorShape: Qt.SizeBDiagCursor
           x: edges.width - edges.band; width: edges.band; height: edges.corner }
    Edge { objectName: "resizeBottomLeft"; edgeFlags: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor
           y: edges.height - edges.band; width: edges.corner; height: edges.band }
    Edge { edgeFlags: Qt.BottomEdge | Qt.LeftEdge; cursorShape: Qt.SizeBDiagCursor
           y: edges.height - edges.corner; width: edges.band; height: edges.corner }
    Edge { objectName: "resizeBottomRight"; edgeFlags: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor
           x: edges.width - edges.corner; y: edges.height - edges.band; width: edges.corner; height: edges.band }
    Edge { edgeFlags: Qt.BottomEdge | Qt.RightEdge; cursorShape: Qt.SizeFDiagCursor
           x: edges.width - edges.band; y: edges.height - edges.corner; width: edges.band; height: edges.corner }
}
