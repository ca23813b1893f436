import QtQuick
import QtQuick.Controls
import Velmo.Ui
import Velmo.TaskWorkspace

// A 28 px icon button of the sidebar's bottom strip; its tooltip names the
// shortcut with Linux keys ("Search  Ctrl+F").
Item {
    id: root

    property string label: ""
    property var shortcutKeys: []
    property string glyphRole: ""
    property bool isSelected: false
    signal pressed()

    readonly property string tooltipText: WorkspaceRules.quickActionTooltip(label, shortcutKeys)
    readonly property string backgroundTone: WorkspaceRules.quickActionBackground(tap.pressed, isSelected, hover.hovered)
    readonly property string foregroundTone: WorkspaceRules.quickActionForeground(isSelected, hover.hovered, tap.pressed, activeFocus)

    width: 28
    height: 28
    activeFocusOnTab: true

    Rectangle {
        anchors.fill: parent
        radius: 9.6
        color: {
            switch (root.backgroundTone) {
            case "pressed": return Theme.colors.surfaceActive
            case "selected": return Theme.colors.sidebarActive
            case "hovered": return Theme.colors.sidebarHover
            default: return "transparent"
            }
        }
    }
    VectorIcon {
        anchors.centerIn: parent
        size: 16
        icon: Icons.glyph(WorkspaceRules.glyphName(root.glyphRole), 300)
        color: root.foregroundTone === "primary" ? Theme.colors.textPrimary
             : root.foregroundTone === "secondary" ? Theme.colors.textSecondary : Theme.colors.textTertiary
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: root.pressed()
    }
    Keys.onSpacePressed: root.pressed()
    Keys.onReturnPressed: root.pressed()

    ToolTip.visible: hover.hovered
    ToolTip.text: tooltipText

    Accessible.role: Accessible.Button
    Accessible.name: label
}
