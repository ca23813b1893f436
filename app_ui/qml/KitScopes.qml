pragma Singleton
import QtQuick
import Velmo.Ui

// Lookups of the scopes above a view.
QtObject {
    // The coordinator of the nearest AppInteractionScope (or popover) above.
    function coordinatorAbove(item) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.kitInteractionCoordinator !== undefined && p.kitInteractionCoordinator)
                return p.kitInteractionCoordinator
        }
        return null
    }
    // Whether a view lies inside a hidden branch of a FadeIndexedStack.
    function branchVisible(item) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.kitBranchVisible !== undefined && !p.kitBranchVisible) return false
        }
        return true
    }
}
