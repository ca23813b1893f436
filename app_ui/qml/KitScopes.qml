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
    // Closes the menu whose row holds `item` (without giving the focus back);
    // false when `item` is not inside an open menu.
    function closeEnclosingMenu(item) {
        for (let p = item; p; p = p.parent) {
            if (p.objectName === "app-menu-surface" || p.objectName === "app-menu-submenu") {
                if (p.menu && p.menu.isOpen) { p.menu.close(false); return true }
                return false
            }
        }
        return false
    }
    // Closes the floating panel that holds `item` with `result`; false when
    // `item` is not inside an open one.
    function closeFloatingPanel(item, result) {
        for (let p = item; p; p = p.parent) {
            if (p.kitFloatingPanel !== undefined && p.kitFloatingPanel) {
                if (!p.kitFloatingPanel.isOpen) return false
                p.kitFloatingPanel.close(result)
                return true
            }
        }
        return false
    }
    // Tells the nearest ErrorBoundary above `item` that it failed to build;
    // false when there is none.
    function notifyBuildFailure(item, details) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.kitErrorBoundary === true) { p.notifyFailure(details || ""); return true }
        }
        return false
    }
    // Whether a view lies inside a hidden branch of a FadeIndexedStack.
    function branchVisible(item) {
        for (let p = item ? item.parent : null; p; p = p.parent) {
            if (p.kitBranchVisible !== undefined && !p.kitBranchVisible) return false
        }
        return true
    }
}
