import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// One 28 px sidebar row: leading content, label, optional trailing content,
// in one of four looks: idle, hovered, active, drop-highlighted.
Item {
    id: root

    property string label: ""
    property bool excludeLabelSemantics: false
    property Component leading: null
    property Component trailing: null
    property Component labelContent: null
    property color idleBackground: "transparent"
    property real indent: 0
    property real leadingGap: 8
    property bool isActive: false
    property bool isEditing: false
    property bool isDropHighlighted: false
    property bool isDragActive: false
    signal tapped()

    readonly property bool hovered: hover.hovered
    readonly property string visualState: WorkspaceRules.sidebarVisualState(isDropHighlighted, isActive, hovered, isDragActive)
    readonly property color foregroundColor: visualState === "dropHighlighted" ? "white" : Theme.colors.textSecondary
    readonly property color backgroundColor: {
        switch (visualState) {
        case "dropHighlighted": return Theme.colors.accentPrimary
        case "active": return Theme.colors.sidebarActive
        case "hovered": return Theme.colors.sidebarHover
        default: return idleBackground
        }
    }

    implicitHeight: 28
    implicitWidth: 200

    Rectangle {
        id: background
        objectName: "sidebar-row-background"
        anchors.fill: parent
        radius: 10
        color: root.backgroundColor
        Behavior on color {
            enabled: !KitRules.reducedMotion
            ColorAnimation {
                duration: WorkspaceRules.sidebarTransitionMs(root.visualState, root.isDragActive)
                easing.type: Easing.OutCubic
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Theme.colors.surfaceActive
            visible: tap.pressed
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: root.indent + 8
        anchors.rightMargin: 8
        spacing: root.leadingGap

        Loader {
            id: leadingLoader
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.leading
            property color foregroundColor: root.foregroundColor
            property bool rowHovered: root.hovered
        }
        Loader {
            id: labelLoader
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - leadingLoader.width - trailingLoader.width - parent.spacing
            sourceComponent: root.labelContent !== null ? root.labelContent : textLabel
        }
        Loader {
            id: trailingLoader
            anchors.verticalCenter: parent.verticalCenter
            sourceComponent: root.trailing
            property color foregroundColor: root.foregroundColor
        }
    }

    Component {
        id: textLabel
        AppText {
            objectName: "sidebar-row-label"
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: root.label
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: Theme.text.bodyText
            lineHeight: 20
            font.weight: root.isActive ? Font.Medium : Font.Normal
            color: root.foregroundColor
            Accessible.ignored: root.excludeLabelSemantics
        }
    }

    HoverHandler { id: hover }
    TapHandler {
        id: tap
        onTapped: if (!root.isEditing) root.tapped()
    }

    Accessible.role: Accessible.Button
    Accessible.name: root.label
}
