import QtQuick
import Velmo.Core

// The app-drawn title bar over the whole window: the content first, then two
// drag areas along the top edge (leaving a gap for the sidebar toggle), then
// the title-bar accessory slot, which lies above the strip, and the trailing
// slot at its right end. Last, `overlay`:
// an empty layer over everything where menus and popovers opened from the
// accessory (or anything below) appear; it takes no input itself.
Item {
    id: chrome

    required property WindowChromeController controller
    default property alias content: contentLayer.data
    property alias accessory: accessorySlot.data
    // The window buttons at the strip's right end, above the drag area.
    property alias trailing: trailingSlot.data
    readonly property alias overlay: overlayHost

    Item {
        id: contentLayer
        anchors.fill: parent
    }

    DesktopWindowDragRegion {
        objectName: "firstDragArea"
        x: 0
        y: 0
        width: chrome.controller.firstDragAreaWidth
        height: chrome.controller.captionHeight
        onStartDragging: chrome.controller.startDragging()
        onDoubleClicked: chrome.controller.toggleMaximize()
    }

    DesktopWindowDragRegion {
        objectName: "secondDragArea"
        x: chrome.controller.secondDragAreaLeft
        y: 0
        width: Math.max(0, chrome.width - x)
        height: chrome.controller.captionHeight
        onStartDragging: chrome.controller.startDragging()
        onDoubleClicked: chrome.controller.toggleMaximize()
    }

    Item {
        id: accessorySlot
        x: chrome.controller.secondDragAreaLeft
        y: 0
        width: childrenRect.width
        height: chrome.controller.accessoryHeight
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        y: 0
        width: childrenRect.width
        height: chrome.controller.captionHeight
    }

    Item {
        id: overlayHost
        anchors.fill: parent
    }
}
