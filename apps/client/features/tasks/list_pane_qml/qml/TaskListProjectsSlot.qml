import QtQuick
import Velmo.Ui

// The list's projects: a "Projects" header that folds the block (kept per
// list) and one row per project; a double click opens a project.
Column {
    id: slot
    property var projects: []
    property bool expanded: true
    signal toggled()
    signal projectOpened(string projectId)

    objectName: "task-list-pane-projects"
    spacing: 0
    bottomPadding: 20

    Item {
        id: header
        objectName: "task-list-pane-projects-header"
        width: slot.width
        height: 28
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Projects"
        Accessible.onPressAction: slot.toggled()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
                slot.toggled()
                event.accepted = true
            }
        }
        Row {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            AppText {
                text: "Projects"
                textStyle: Theme.text.smallTextStrong
                color: Theme.colors.textSecondary
            }
            VectorIcon {
                objectName: "task-list-pane-projects-arrow"
                anchors.verticalCenter: parent.verticalCenter
                icon: Icons.glyph("chevron-down", 300)
                size: 16
                color: Theme.colors.textTertiary
                rotation: slot.expanded ? 0 : -90
                Behavior on rotation {
                    enabled: !KitRules.reducedMotion
                    NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
                }
            }
        }
        TapHandler { onTapped: slot.toggled() }
    }

    Item {
        objectName: slot.expanded ? "task-list-pane-projects-expanded" : "task-list-pane-projects-collapsed"
        width: slot.width
        height: slot.expanded ? rows.implicitHeight : 0
        clip: true
        Behavior on height {
            enabled: !KitRules.reducedMotion
            NumberAnimation { duration: 160; easing.type: Easing.OutCubic }
        }
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: slot.projects
                delegate: Rectangle {
                    id: projectRow
                    required property var modelData
                    objectName: "task-list-pane-project-row:" + modelData.id
                    width: rows.width
                    height: 32
                    radius: 8
                    color: hover.hovered ? Theme.colors.surfaceHover : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: "Project, " + modelData.title
                    Accessible.onPressAction: slot.projectOpened(modelData.id)
                    Row {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        VectorIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            icon: Icons.glyph("circle-dashed", 300)
                            size: 14
                            color: Theme.colors.textSecondary
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: projectRow.modelData.title
                            textStyle: Theme.text.bodyText
                            color: Theme.colors.textPrimary
                            elide: Text.ElideRight
                        }
                    }
                    HoverHandler { id: hover }
                    TapHandler { onDoubleTapped: slot.projectOpened(projectRow.modelData.id) }
                }
            }
        }
    }
}
