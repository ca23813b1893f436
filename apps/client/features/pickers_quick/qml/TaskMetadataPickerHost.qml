import QtQuick
import Velmo.Ui
import Velmo.Features.Pickers

// Shows one metadata picker at a time in the window's overlay, under a row
// or field (`open`) or at the pointer (`openAt`), clamped into the window and
// flipped above its anchor only when it fits there. Escape, or a press
// outside the picker, closes it and gives the focus back; a second picker
// replaces the first without the first's onDismissed or focus restore.
//
// Pickers never write: each `open…` call below hands the choice to the
// caller's callback, and the caller writes it (one undo step) and calls
// `close()`. The Tags picker stays open while tags are toggled; the Repeat
// picker closes itself before handing over its choice.
Item {
    id: host

    property Item overlayParent: host.Window.window ? host.Window.window.contentItem : null
    onOverlayParentChanged: if (overlayParent) layer.parent = overlayParent
    Component.onCompleted: if (overlayParent) layer.parent = overlayParent
    property InteractionCoordinator coordinator: KitScopes.coordinatorAbove(host)
    // The day pickers count from (ISO text); callers pass the app's current day.
    property string today: Qt.formatDate(new Date(), "yyyy-MM-dd")
    property var enabledSlots: ["morning", "afternoon", "evening"]

    readonly property bool isOpen: state_.current !== null
    readonly property Item picker: state_.picker
    readonly property alias surface: surfaceItem

    QtObject {
        id: state_
        property var current: null
        property Item picker: null
        property Item returnFocus: null
        property string infoTaskId: ""
    }

    InteractionLayer {
        id: interactionLayer
        coordinator: host.coordinator ? host.coordinator : ownCoordinator
        // Escape routed here by the coordinator (from the editor, say)
        // always gives the focus back; an outside press follows the policy.
        handlesEscape: true
        onDismissed: host.dismissOutside()
        onEscaped: host.close(true)
    }
    InteractionCoordinator { id: ownCoordinator }

    // ---- The API the list pane, the editor and the title areas call ----

    // Shows `component` (made with `properties`) under `anchor`. Options:
    // contentWidth (290), endAligned (true), policy "restore" | "doNotRestore"
    // (what an outside press does with the focus), onDismissed, returnFocus.
    function open(anchor, component, properties, options) {
        const o = options || {}
        show({ component: component, properties: properties || {}, anchor: anchor || null, pointer: null,
               contentWidth: o.contentWidth !== undefined ? o.contentWidth : 290,
               endAligned: o.endAligned !== undefined ? o.endAligned : true,
               policy: o.policy || "restore", onDismissed: o.onDismissed || null },
             o.returnFocus || null)
        return state_.picker
    }
    // At a pointer position in window coordinates: never flipped, and an
    // outside press leaves the focus where it went.
    function openAt(x, y, component, properties, onDismissed) {
        show({ component: component, properties: properties || {}, anchor: null, pointer: Qt.point(x, y),
               contentWidth: 260, endAligned: true, policy: "doNotRestore", onDismissed: onDismissed || null }, null)
        return state_.picker
    }
    // Closes the picker; the focus goes back unless `restoreFocus` is false.
    function close(restoreFocus) { closePicker(restoreFocus !== false, null) }

    // When: onSelected(when map), onCleared().
    function openWhen(anchor, when, onSelected, onCleared, options) {
        const picker = open(anchor, whenComponent, { when: when || {}, today: host.today, enabledSlots: host.enabledSlots },
                            options)
        picker.selected.connect(onSelected)
        if (onCleared) picker.cleared.connect(onCleared)
        return picker
    }
    // Deadline: onSelected(date), onCleared().
    function openDeadline(anchor, deadline, onSelected, onCleared, options) {
        const o = Object.assign({ contentWidth: 260 }, options || {})
        const picker = open(anchor, deadlineComponent, { deadline: deadline, today: host.today }, o)
        picker.selected.connect(onSelected)
        if (onCleared) picker.cleared.connect(onCleared)
        return picker
    }
    // Deadline at the pointer (tasks dropped on a deadline group).
    function openDeadlineAt(x, y, deadline, onSelected, onCleared, onDismissed) {
        const picker = openAt(x, y, deadlineComponent, { deadline: deadline, today: host.today }, onDismissed)
        picker.selected.connect(onSelected)
        if (onCleared) picker.cleared.connect(onCleared)
        return picker
    }
    // Repeat: onChosen(choice, summary) after the picker closed; `current`
    // is the stored repeat (a RepeatChoice from C++), or null.
    function openRepeat(anchor, current, when, onChosen, options) {
        const o = Object.assign({ contentWidth: 300 }, options || {})
        const picker = open(anchor, repeatComponent, { current: current, when: when || {}, today: host.today }, o)
        picker.chosen.connect((choice, summary) => { host.close(); onChosen(choice, summary) })
        return picker
    }
    // Tags: onSelected(id, name) for each toggle, onClear(); stays open.
    function openTags(anchor, tags, onSelected, onClear, options) {
        const t = tags || {}
        const picker = open(anchor, tagsComponent, {
            directNames: t.directNames || [], inheritedNames: t.inheritedNames || [],
            partialNames: t.partialNames || [], showClear: t.showClear === true,
            allowRemovingDirect: t.allowRemovingDirect !== false }, options)
        picker.tagChosen.connect(onSelected)
        if (onClear) picker.clearChosen.connect(onClear)
        return picker
    }
    // Move: onSelected(destination map); `current` marks the present home.
    function openMove(anchor, current, onSelected, options) {
        const o = options || {}
        const picker = open(anchor, moveComponent, {
            current: current || {}, includeInbox: o.includeInbox !== false,
            includeProjects: o.includeProjects !== false }, o)
        picker.selected.connect(onSelected)
        return picker
    }

    // "Get Info...": the task's info sheet in a floating panel; returns its
    // route (see KitRoutes).
    function openTaskInfo(taskId) {
        if (state_.current !== null) close(false)
        state_.infoTaskId = taskId
        return KitRoutes.showFloatingPanel(host, { content: infoComponent, barrierLabel: "Dismiss task info",
                                                   maxWidth: 480 })
    }

    // ---- Inside ----

    Component {
        id: infoComponent
        TaskInfoSheet {
            id: sheet
            taskId: state_.infoTaskId
            today: host.today
            onCloseRequested: KitScopes.closeFloatingPanel(sheet, null)
        }
    }

    Component { id: whenComponent; WhenPicker {} }
    Component { id: deadlineComponent; DeadlinePicker {} }
    Component { id: repeatComponent; RepeatPicker {} }
    Component { id: tagsComponent; TagsPicker {} }
    Component { id: moveComponent; MovePicker {} }

    function focusedItem() { return host.Window.window ? host.Window.window.activeFocusItem : null }

    function inside(item, container) {
        for (let p = item; p; p = p.parent) if (p === container) return true
        return false
    }

    function show(request, returnFocus) {
        let node = returnFocus || focusedItem()
        if (state_.current !== null) {
            // A replacement: the first goes without its onDismissed or a
            // focus restore; focus held inside it goes back where it came from.
            if (!returnFocus && inside(node, surfaceItem)) node = state_.returnFocus
            closePicker(false, request)
        }
        state_.returnFocus = node
        state_.current = request
        interactionLayer.activate()
        state_.picker = request.component.createObject(contentHolder, request.properties)
        layer.visible = true
        layer.place()
        Qt.callLater(() => { if (state_.picker && state_.picker.takeFocus) state_.picker.takeFocus() })
    }

    function closePicker(restoreFocus, replacement) {
        if (state_.current === null) return
        interactionLayer.deactivate()
        const closing = state_.current
        const node = state_.returnFocus
        state_.current = null
        state_.returnFocus = null
        if (state_.picker) { state_.picker.visible = false; state_.picker.destroy() }
        state_.picker = null
        if (replacement) return
        layer.visible = false
        if (closing.onDismissed) closing.onDismissed()
        if (restoreFocus && node) Qt.callLater(() => { if (node && node.visible && node.enabled) node.forceActiveFocus() })
    }

    function dismissOutside() {
        if (state_.current === null) return
        closePicker(state_.current.policy === "restore", null)
    }

    FocusScope {
        id: layer
        objectName: "task-metadata-picker-overlay"
        anchors.fill: parent
        visible: false
        z: 1000 + (host.coordinator ? host.coordinator.activeCount() : 0)

        function place() {
            const c = state_.current
            if (!c) return
            let anchorRect = Qt.rect(0, 0, 0, 0)
            if (c.anchor) anchorRect = c.anchor.mapToItem(layer, 0, 0, c.anchor.width, c.anchor.height)
            const at = PickerRules.place(anchorRect, c.anchor !== null, c.pointer || Qt.point(0, 0), c.pointer !== null,
                                         Qt.size(surfaceItem.width, surfaceItem.height), Qt.size(layer.width, layer.height),
                                         c.endAligned, Qt.application.layoutDirection === Qt.RightToLeft)
            surfaceItem.x = at.x
            surfaceItem.y = at.y
        }

        // The barrier: a press outside the picker closes it and goes no further.
        MouseArea {
            objectName: "task-metadata-picker-barrier"
            anchors.fill: parent
            enabled: host.isOpen
            acceptedButtons: Qt.AllButtons
            onPressed: { if (!interactionLayer.handleOutsideTap(1)) host.dismissOutside() }
            Accessible.role: Accessible.Button
            Accessible.name: "Dismiss picker"
        }

        FocusScope {
            id: surfaceItem
            objectName: "task-metadata-picker-surface"
            readonly property real availableWidth: layer.width
            readonly property real naturalWidth: (state_.picker ? state_.picker.preferredWidth : 0) + 20
            width: Math.max(PickerRules.surfaceMinWidth(state_.current ? state_.current.contentWidth : 290, availableWidth),
                            Math.min(naturalWidth, PickerRules.surfaceMaxWidth(availableWidth)))
            height: Math.min((state_.picker ? state_.picker.implicitHeight : 0) + 20,
                             PickerRules.surfaceMaxHeight(layer.height))
            onWidthChanged: layer.place()
            onHeightChanged: layer.place()
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Escape) { event.accepted = true; host.close(true) }
            }

            Rectangle {
                anchors.fill: parent
                radius: 18
                color: Theme.colors.surfaceFloating
                border.width: 1
                border.color: Theme.colors.borderDefault
                OverlayShadow { radius: 18 }
            }
            // Presses inside never reach the barrier.
            MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }
            Flickable {
                id: scroller
                x: 10; y: 10
                width: parent.width - 20
                height: parent.height - 20
                contentWidth: width
                contentHeight: contentHolder.height
                clip: contentHeight > height
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                Item {
                    id: contentHolder
                    width: scroller.width
                    height: state_.picker ? state_.picker.implicitHeight : 0
                    onChildrenChanged: {
                        for (let i = 0; i < children.length; ++i) children[i].width = Qt.binding(() => contentHolder.width)
                    }
                }
            }
        }
    }
}
