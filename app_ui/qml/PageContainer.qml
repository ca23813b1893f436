import QtQuick
import Velmo.Ui

// A page's canvas, responsive insets (by the window's width) and a centred
// content column of at most 1152. mode: "constrained",
// "singleChildScrollable" or "fullWidthScrollable". With `reportsGutters`,
// presses in the empty side gutters emit `gutterPressed`. Views inside read
// the mode, the insets and the column's limit as PageContainerScope.mode,
// .horizontalInset, .verticalInset and .maxContentWidth.
Rectangle {
    id: page
    default property alias content: column.data
    property string mode: "constrained"
    property bool reportsGutters: false
    // The page's main scroll view: wheel input anywhere over the page
    // (insets and gutters too) scrolls it, gliding for wheel steps.
    property Flickable scrollView: mode === "singleChildScrollable" ? scroller : null
    property real windowWidth: page.Window.width > 0 ? page.Window.width : width
    readonly property var insets: KitRules.pageInsets(windowWidth)
    readonly property real maxContentWidth: 1152
    readonly property real gutter: KitRules.pageGutter(width, windowWidth)
    readonly property bool kitPageContainer: true
    signal gutterPressed()

    PageContainerScopeSource {
        mode: page.mode
        horizontalInset: page.insets.horizontal
        verticalInset: page.insets.vertical
    }

    color: Theme.colors.surfaceCanvas

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.leftMargin: page.mode === "fullWidthScrollable" ? 0 : page.insets.horizontal
        anchors.rightMargin: anchors.leftMargin
        anchors.topMargin: page.mode === "fullWidthScrollable" ? 0 : page.insets.vertical
        anchors.bottomMargin: anchors.topMargin
        interactive: page.mode === "singleChildScrollable"
        clip: page.mode === "singleChildScrollable"
        contentWidth: width
        contentHeight: page.mode === "singleChildScrollable" ? Math.max(height, column.childrenRect.height) : height
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: column
            width: page.mode === "fullWidthScrollable" ? scroller.width : Math.min(scroller.width, page.maxContentWidth)
            x: (scroller.width - width) / 2
            height: page.mode === "singleChildScrollable" ? Math.max(scroller.height, childrenRect.height) : scroller.height
        }
    }

    Repeater {
        model: page.reportsGutters && page.mode !== "fullWidthScrollable" && page.gutter > 0 ? 2 : 0
        MouseArea {
            required property int index
            objectName: index === 0 ? "page-gutter-left" : "page-gutter-right"
            x: index === 0 ? 0 : page.width - page.gutter
            width: page.gutter
            height: page.height
            onPressed: page.gutterPressed()
        }
    }
    SmoothWheelScroll { flickable: page.scrollView }

    TapHandler {
        enabled: page.reportsGutters && page.mode === "fullWidthScrollable"
        gesturePolicy: TapHandler.DragThreshold
        grabPermissions: PointerHandler.ApprovesTakeOverByAnything
        onPressedChanged: if (pressed && (point.position.x < page.gutter || point.position.x > page.width - page.gutter)) page.gutterPressed()
    }
}
