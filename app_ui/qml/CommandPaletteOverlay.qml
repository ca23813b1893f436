import QtQuick
import Velmo.Ui

// The floating command palette over a dimmed window: `toggle()` opens it, or
// closes it when it is open. A click on the dimmed area closes it.
FloatingPanel {
    id: overlay
    barrierLabel: "Dismiss search"
    maxWidth: 640
    topAligned: true
    closesOnBarrierClick: true
    function toggle() { if (isOpen) close(); else open() }
}
