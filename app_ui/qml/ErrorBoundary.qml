import QtQuick
import Velmo.Ui

// Guards a region built from `content`: when it fails to build (its
// component cannot be made, or a view inside reports a failure through
// KitScopes.notifyBuildFailure), the boundary emits `failure` once and shows
// an empty box until `reset()`.
Item {
    id: boundary
    property Component content: null
    property bool active: true
    readonly property bool failed: state_.failed
    readonly property alias item: loader.item
    readonly property bool kitErrorBoundary: true
    signal failure(string details)

    implicitWidth: loader.item && !failed ? loader.item.implicitWidth : 0
    implicitHeight: loader.item && !failed ? loader.item.implicitHeight : 0

    // The region is taken down a turn after the failure, not inside the
    // loader's own status change.
    QtObject { id: state_; property bool failed: false; property bool hidden: false }

    Loader {
        id: loader
        width: boundary.width
        active: boundary.active && !state_.hidden
        sourceComponent: boundary.content
        onStatusChanged: if (status === Loader.Error) boundary.notifyFailure(boundary.content ? boundary.content.errorString() : "")
    }

    // Only the first failure while the region shows counts.
    function notifyFailure(details) {
        if (state_.failed) return
        state_.failed = true
        Qt.callLater(() => { state_.hidden = state_.failed })
        failure(details)
    }
    function reset() { state_.failed = false; state_.hidden = false }
}
