import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace
import Velmo.Sidebar

// The sync control of the footer: a sync icon that turns while a sync runs
// for more than a moment, with a small badge for the last settled status;
// pressing it syncs now or opens the sync settings.
Item {
    id: root
    objectName: "sidebar-sync-button"
    visible: Sidebar.syncShown
    implicitWidth: visible ? 28 : 0
    implicitHeight: 28
    readonly property string label: Sidebar.syncLabel

    Accessible.role: Accessible.Button
    Accessible.name: root.label
    // Qt 6.4 cannot announce; a name change is what assistive tools hear.
    onLabelChanged: Accessible.nameChanged()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: tap.pressed ? Theme.colors.surfaceActive : hover.hovered ? Theme.colors.sidebarHover : "transparent"
    }
    VectorIcon {
        id: icon
        anchors.centerIn: parent
        icon: Icons.glyph("refresh-cw")
        size: 16
        color: Theme.colors.textSecondary
        RotationAnimator on rotation {
            running: Sidebar.syncSpinning && !KitRules.reducedMotion
            from: 0; to: 360
            duration: 900
            loops: Animation.Infinite
            onRunningChanged: if (!running) icon.rotation = 0
        }
    }
    Rectangle {
        objectName: Sidebar.syncBadgeKey
        visible: Sidebar.syncBadgeKey.length > 0
        width: 10; height: 10; radius: 5
        x: parent.width - 10; y: parent.height - 12
        color: Theme.colors.sidebarCanvas
        VectorIcon {
            anchors.centerIn: parent
            icon: Icons.glyph(Sidebar.syncBadgeGlyph.length > 0 ? Sidebar.syncBadgeGlyph : "circle")
            size: 10
            color: {
                switch (Sidebar.syncBadgeTone) {
                case "success": return Theme.colors.success
                case "warning": return Theme.colors.warning
                case "error": return Theme.colors.danger
                default: return Theme.colors.textTertiary
                }
            }
        }
    }
    HoverHandler { id: hover }
    TapHandler { id: tap; onTapped: Sidebar.pressSync() }
}
