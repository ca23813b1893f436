import QtQuick
import Velmo.Ui

// Draws the application's toasts as a column of cards in the top-right
// corner over the content. `toasts` is the list ([{id, tone, title, message,
// actionLabel, action, durationMs}], newest last); the host asks for a toast
// to go through `dismissRequested(id)` and never changes the list itself.
Item {
    id: host
    default property alias content: contentSlot.data
    property var toasts: []
    signal dismissRequested(string id)
    readonly property alias column: column

    Item { id: contentSlot; anchors.fill: parent }

    ToastColumnModel { id: slotsModel; onChanged: host.syncSlots() }
    // The slots as a ListModel, changed in place so kept cards keep their
    // animation and countdown (slots never change order).
    ListModel { id: slotList }
    function syncSlots() {
        const wanted = slotsModel.slots
        let w = 0
        for (let i = 0; i < slotList.count;) {
            if (w < wanted.length && slotList.get(i).toastId === wanted[w].id) {
                if (slotList.get(i).leaving !== wanted[w].leaving) slotList.setProperty(i, "leaving", wanted[w].leaving)
                ++i; ++w
            } else {
                slotList.remove(i)
            }
        }
        for (; w < wanted.length; ++w) slotList.append({ toastId: wanted[w].id, leaving: wanted[w].leaving })
    }
    property var toastById: ({})
    property bool hovered: false

    onToastsChanged: reconcile()
    Component.onCompleted: reconcile()

    function reconcile() {
        const byId = {}
        for (const toast of toasts) byId[toast.id] = toast
        toastById = byId
        slotsModel.reconcile(toasts.map(t => t.id))
    }
    function exitEnded(id) { Qt.callLater(() => { if (slotsModel.finishExit(id)) host.hovered = false }) }

    Column {
        id: column
        objectName: "velmo-toast-column"
        anchors.top: parent.top; anchors.topMargin: 16
        anchors.right: parent.right; anchors.rightMargin: 16
        width: Math.max(0, Math.min(360, host.width - 32))
        visible: repeater.count > 0

        // The column's own area is one hover region: the pointer in it pauses
        // every card. A hover handler only watches, so the cards' buttons
        // still see the pointer and show their emphasis.
        HoverHandler {
            id: columnHover
            onHoveredChanged: host.hovered = hovered
        }

        Repeater {
            id: repeater
            model: slotList
            delegate: Item {
                id: slot
                required property string toastId
                required property bool leaving
                readonly property var toast: host.toastById[toastId] || lastToast
                property var lastToast: ({})
                property real progress: KitRules.reducedMotion ? 1 : 0
                onToastChanged: if (host.toastById[toastId]) lastToast = host.toastById[toastId]
                objectName: "toast-slot-" + toastId
                width: column.width
                height: (card.height + 16) * progress
                clip: true
                enabled: !leaving

                NumberAnimation on progress {
                    id: enter
                    running: !KitRules.reducedMotion; to: 1; duration: 220; easing.type: Easing.OutCubic
                }
                NumberAnimation {
                    id: exit
                    target: slot; property: "progress"; to: 0; duration: 220; easing.type: Easing.InCubic
                    onFinished: if (slot.leaving) host.exitEnded(slot.toastId)
                }
                onLeavingChanged: {
                    if (leaving) {
                        enter.stop()
                        if (KitRules.reducedMotion) { progress = 0; host.exitEnded(toastId) } else exit.start()
                    } else { exit.stop(); if (!KitRules.reducedMotion) { enter.from = progress; enter.start() } }
                }

                AppToastCard {
                    id: card
                    objectName: "toast-card-" + slot.toastId
                    width: column.width
                    x: (1 - slot.progress) * 0.12 * width
                    opacity: slot.progress
                    toast: slot.toast
                    paused: host.hovered || slot.leaving
                    onTimedOut: host.dismissRequested(slot.toastId)
                }
            }
        }

        AppText {
            objectName: "velmo-toast-more"
            visible: slotsModel.hiddenLabel.length > 0
            width: column.width
            horizontalAlignment: Text.AlignRight
            text: slotsModel.hiddenLabel
            textStyle: Theme.text.smallText
            color: Theme.colors.textTertiary
        }
    }
}
