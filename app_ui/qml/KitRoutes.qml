pragma Singleton
import QtQuick

// Overlays opened as routes by a caller that has no view of them in its own
// tree. Each call returns an OverlayRoute: `route.then(result => ...)` runs
// once the overlay has closed. The overlay is made for the call and goes
// away once it has closed.
QtObject {
    // A context menu at (x, y) of `item` (keyboard users: the focused row's
    // bottom-left corner); the result is the chosen item's entry or null.
    function showContextMenu(item, entries, x, y, showCheckmarks) {
        if (!contextMenuFactory) contextMenuFactory = factory("AppContextMenu")
        const menu = contextMenuFactory.createObject(item, {
            entries: entries, showCheckmarks: showCheckmarks !== false, width: 0, height: 0 })
        const route = menu.show(x, y)
        route.then(() => menu.destroy())
        return route
    }

    // A floating panel over the window of `item`: options {content (a
    // Component), barrierLabel, maxWidth, maxHeight}. The content closes it
    // with KitScopes.closeFloatingPanel(view, result).
    function showFloatingPanel(item, options) {
        if (!floatingPanelFactory) floatingPanelFactory = factory("FloatingPanel")
        const panel = floatingPanelFactory.createObject(item, {
            content: options.content,
            barrierLabel: options.barrierLabel || "",
            maxWidth: options.maxWidth !== undefined ? options.maxWidth : 560,
            maxHeight: options.maxHeight !== undefined ? options.maxHeight : 620 })
        const route = panel.open()
        route.then(() => panel.destroy())
        return route
    }

    // Made on first use: a singleton that names the module's own views in
    // its declarations would depend on them while they load it.
    property Component contextMenuFactory: null
    property Component floatingPanelFactory: null
    function factory(name) {
        const component = Qt.createComponent(Qt.resolvedUrl(name + ".qml"))
        if (component.status === Component.Error) console.warn(component.errorString())
        return component
    }
}
