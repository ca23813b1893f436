import QtQuick
import Velmo.Ui

// Gives the views below one interaction coordinator, so their overlays
// stack: an outside tap closes only the topmost, Escape reaches it first.
Item {
    property InteractionCoordinator coordinator: InteractionCoordinator {}
    readonly property InteractionCoordinator kitInteractionCoordinator: coordinator
}
