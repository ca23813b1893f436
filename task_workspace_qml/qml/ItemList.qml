import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// A sectioned list of rows with one selection, a keyboard cursor, section
// headers and footers, row entry and exit animations, and drags of rows and
// sections with a live gap. Only the rows in view (and the cache buffer) are
// built. The owner draws rows through `rowDelegate`, which sees `itemId`,
// `selected`, `cursor` and `dragging`.
FocusScope {
    id: root

    property alias sections: listModel.sections
    property alias dragDropController: listModel.dragDropController
    property alias frameClock: listModel.frameClock
    property alias enteringItemIds: listModel.enteringItemIds
    property alias exitingItemIds: listModel.exitingItemIds
    property alias dragEnabled: listModel.dragEnabled
    property alias deleteEnabled: listModel.deleteEnabled
    property alias membershipDrops: listModel.membershipDrops
    property alias sectionSpacing: listModel.sectionSpacing
    readonly property alias model: listModel
    readonly property alias view: list
    property Component rowDelegate: null
    property Component sectionHeaderDelegate: null
    property Component sectionFooterDelegate: null
    property Component header: null
    property real maxContentWidth: 100000

    ItemListModel {
        id: listModel
        listView: list
        onDragChanged: {
            if (ownsDrag && root.dragDropController) root.dragDropController.rowsPreviewDelegate = root.rowDelegate
        }
    }

    ListView {
        id: list
        objectName: "item-list-view"
        anchors.fill: parent
        model: listModel
        focus: true
        clip: true
        // While it drags, the list keeps more rows built, so the dragged row
        // (which holds the pointer) survives auto-scrolling.
        cacheBuffer: listModel.ownsDrag ? 2400 : 320
        interactive: !listModel.ownsDrag
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: true
        // The model moves the cursor; keys it leaves travel on to the owner.
        keyNavigationEnabled: false
        Keys.onPressed: event => { event.accepted = listModel.handleKey(event.key, event.modifiers) }

        header: Loader {
            width: list.width
            sourceComponent: root.header
        }
        footer: Item {
            objectName: "item-list-filler"
            width: list.width
            height: Math.max(48, list.height / 2)
            TapHandler { onTapped: listModel.tapEmptySpace() }
        }
        delegate: entryDelegate
    }

    Component {
        id: entryDelegate
        Item {
            id: entry
            required property int index
            required property string kind
            required property string entryId
            required property string sectionId
            required property string title
            required property bool showsHeader
            required property bool canReorder
            required property bool isPlaceholder
            required property bool inDraggedSection
            required property real gapHeight
            required property bool gapAnimates
            required property bool gapShowsPlaceholder
            required property real boxHeight
            required property bool open
            required property bool selected
            required property bool cursor
            required property string animation

            // Read by the model to measure what is laid out.
            readonly property int entryIndex: index
            readonly property real gapExtent: gap.height
            readonly property real gapTop: kind === "footer" ? body.height : 0
            readonly property real bodyTop: kind === "footer" ? 0 : gap.height
            readonly property real bodyHeight: body.height

            width: ListView.view ? ListView.view.width : 0
            height: gap.height + body.height
            opacity: inDraggedSection ? 0.3 : 1

            Item {
                id: gap
                objectName: "insertion-gap"
                y: entry.gapTop
                width: parent.width
                height: entry.gapHeight
                clip: true
                Behavior on height {
                    enabled: entry.gapAnimates && !KitRules.reducedMotion
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }
                Rectangle {
                    objectName: "insertion-placeholder"
                    anchors.fill: parent
                    anchors.margins: 2
                    visible: entry.gapShowsPlaceholder && parent.height > 4
                    radius: 8
                    color: Theme.colors.surfaceSunken
                    border.color: Theme.colors.borderSubtle
                }
            }

            Item {
                id: body
                y: entry.bodyTop
                width: parent.width
                height: {
                    switch (entry.kind) {
                    case "header": return entry.showsHeader ? headerLoader.height : 0
                    case "row": return rowDetector.height
                    case "footer": return footerLoader.item ? footerLoader.height : 0
                    case "separator":
                    case "spacer": return entry.open ? entry.boxHeight : 0
                    default: return 0
                    }
                }
                Behavior on height {
                    enabled: (entry.kind === "separator") && !KitRules.reducedMotion
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }

                Loader {
                    id: headerLoader
                    active: entry.kind === "header" && entry.showsHeader
                    width: parent.width
                    sourceComponent: PointerDragDetector {
                        objectName: "section-header:" + entry.sectionId
                        list: listModel
                        sectionId: entry.sectionId
                        dragAllowed: entry.canReorder
                        width: body.width
                        height: headerContent.height
                        Loader {
                            id: headerContent
                            width: parent.width
                            sourceComponent: root.sectionHeaderDelegate !== null ? root.sectionHeaderDelegate : defaultHeader
                            property string sectionId: entry.sectionId
                            property string title: entry.title
                            property bool isCursor: entry.cursor
                        }
                    }
                }

                PointerDragDetector {
                    id: rowDetector
                    objectName: "row:" + entry.entryId
                    // A dragged row keeps its detector (it holds the pointer) at no height.
                    visible: entry.kind === "row"
                    list: listModel
                    itemId: entry.kind === "row" ? entry.entryId : ""
                    width: parent.width
                    height: rowLoader.item && !entry.isPlaceholder ? rowLoader.height : 0
                    Accessible.role: Accessible.ListItem
                    Accessible.selected: entry.selected
                    Accessible.focused: entry.cursor
                    Accessible.onPressAction: listModel.accessibleTapRow(entry.entryId)
                    opacity: 1
                    Loader {
                        id: rowLoader
                        // Dragged rows stay built (and keep their state) while hidden.
                        active: entry.kind === "row"
                        visible: !entry.isPlaceholder
                        width: parent.width
                        sourceComponent: root.rowDelegate
                        property string itemId: entry.entryId
                        property bool selected: entry.selected
                        property bool cursor: entry.cursor
                        property bool dragging: entry.isPlaceholder
                    }
                    NumberAnimation on opacity {
                        id: entryFade
                        running: false
                        from: 0
                        to: 1
                        duration: KitRules.reducedMotion ? 0 : 240
                        easing.type: Easing.OutCubic
                        onFinished: listModel.entryAnimationFinished(entry.entryId)
                    }
                    NumberAnimation on opacity {
                        id: exitFade
                        running: false
                        to: 0
                        duration: KitRules.reducedMotion ? 0 : 120
                        easing.type: Easing.OutCubic
                        onFinished: listModel.exitAnimationFinished(entry.entryId)
                    }
                }

                Loader {
                    id: footerLoader
                    active: entry.kind === "footer" && root.sectionFooterDelegate !== null
                    width: parent.width
                    sourceComponent: root.sectionFooterDelegate
                    property string sectionId: entry.sectionId
                }

                TapHandler {
                    enabled: entry.kind === "separator" || entry.kind === "spacer"
                    onTapped: listModel.tapEmptySpace()
                }
            }

            function playAnimation() {
                if (entry.animation === "exit") exitFade.restart()
                else if (entry.animation === "entry") entryFade.restart()
            }
            onAnimationChanged: playAnimation()
            Component.onCompleted: playAnimation()
        }
    }

    Component {
        id: defaultHeader
        SectionHeader {
            width: parent ? parent.width : 0
            title: parent ? parent.title : ""
            isCursor: parent ? parent.isCursor : false
        }
    }
}
