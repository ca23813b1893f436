import QtQuick
import Velmo.Ui

// The window's content: the canvas with the app-drawn title area. The app
// shell's pages will fill the area below the title strip.
DesktopWindowChrome {
    id: root

    Rectangle {
        objectName: "canvas"
        anchors.fill: parent
        color: Theme.colors.surfaceCanvas

        Rectangle {
            id: titleArea
            objectName: "titleArea"
            anchors.left: parent.left
            anchors.right: parent.right
            height: root.controller.captionHeight
            color: Theme.colors.sidebarCanvas

            AppText {
                anchors.centerIn: parent
                text: qsTr("Velmo")
                textStyle: Theme.text.smallTextStrong
                color: Theme.colors.textSecondary
            }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.colors.borderSubtle
            }
        }

        VectorIcon {
            anchors.centerIn: parent
            icon: Icons.catalogGlyph("inbox")
            size: 96
            color: Theme.colors.surfaceWatermark
        }
    }
}
