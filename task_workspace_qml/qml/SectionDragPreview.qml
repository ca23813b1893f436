import QtQuick
import Velmo.Ui
import Velmo.TaskWorkspace

// A dragged section under the pointer: icon, title and its row count on a
// raised card, never wider than 400 px.
Rectangle {
    id: root

    property string title: ""
    property int taskCount: 0

    width: Math.min(400, content.implicitWidth + 24)
    height: 44
    radius: 8
    color: Theme.colors.surfaceRaised
    border.color: Theme.colors.borderSubtle

    Row {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            icon: Icons.glyph(WorkspaceRules.glyphName("section"), 600)
        }
        AppText {
            id: titleText
            objectName: "section-drag-preview-title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 400 - 24 - 24 - countPill.width - 16)
            text: root.title
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: Theme.text.bodyTextStrong
        }
        Rectangle {
            id: countPill
            anchors.verticalCenter: parent.verticalCenter
            width: countText.implicitWidth + 12
            height: 20
            radius: 10
            color: Theme.colors.surfaceSunken
            AppText {
                id: countText
                objectName: "section-drag-preview-count"
                anchors.centerIn: parent
                text: WorkspaceRules.sectionTaskCount(root.taskCount)
                textStyle: Theme.text.smallText
            }
        }
    }
}
